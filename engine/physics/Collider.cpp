/*
 * Holds the settings of the box, sphere and capsule colliders and signals each change to the
 * physics worlds. Setters store a checked value and move counters on; the shape in the world stays
 * as it was until Physics compares those counters in its next sync. Enabling a collider joins it
 * to its scene's world, disabling or destroying it takes it out.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace Engine {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void RequireLength(float value, const char* what) {
    // Written as a negated "is valid" test, so NaN is refused along with negatives and infinity; 0
    // passes.
    if (!(std::isfinite(value) && value >= 0.0f)) {
        throw EngineError(std::string("a collider's ") + what +
                          " must be a finite number of 0 or more, not " + std::to_string(value));
    }
}

std::string CheckNonNegative(glm::vec3 v, const char* field) {
    return v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f
               ? std::string()
               : std::string("\"") + field + "\" must not be negative";
}

}  // namespace

// version_ and link_ keep their defaults: with a copied link_, destroying the copy would detach
// the original from its world.
Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), trigger_(other.trigger_) {}

Collider::~Collider() {
    // Does nothing after OnDisable, which has already cleared link_. Otherwise the link goes
    // without ending its contacts, so no world keeps a pointer to a dead collider.
    Physics::Forget(*this);
}

namespace {

// Main thread only, like the scene.
std::uint64_t colliderSettingsClock = 0;

}  // namespace

// One clock serves all scenes. A world whose sync finds it unchanged skips comparing settings, so
// a setter that left it alone could go unnoticed.
std::uint64_t Collider::SettingsClock() {
    return colliderSettingsClock;
}

void Collider::ShapeChanged() {
    // The version tells Physics which collider to rebuild, the clock that it must look at all.
    ++version_;
    ++colliderSettingsClock;
}

void Collider::SetTrigger(bool trigger) {
    if (trigger != trigger_) {
        trigger_ = trigger;
        ShapeChanged();
    }
}

void Collider::SetCenter(glm::vec3 center) {
    if (!Finite(center)) {
        throw EngineError("a collider's centre must be finite");
    }
    // Only the clock moves, not version_: a new centre lets Physics shift the existing shape
    // instead of rebuilding it.
    if (center != center_) {
        center_ = center;
        ++colliderSettingsClock;
    }
}

Ref<RigidBody> Collider::AttachedRigidBody() const {
    // Starts at the collider's own object, so a body there wins over one on a parent. A disabled
    // body is passed over and the search goes on upwards.
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        for (const Ref<RigidBody>& body : t->Object().GetComponents<RigidBody>()) {
            if (body->IsActiveAndEnabled()) {
                return body;
            }
        }
    }
    return {};
}

void Collider::OnEnable() {
    // This only registers the collider; its shape is built in the world's next sync.
    Physics::Of(GetScene()).Join(*this);
}

void Collider::OnDisable() {
    Physics::Leave(*this);
}

void Collider::DescribeFields(Fields<Collider>& fields) {
    fields.Field("isTrigger", &Collider::trigger_).Optional();
    fields.Field("center", &Collider::center_).Optional();
}

void BoxCollider::SetSize(glm::vec3 size) {
    RequireLength(size.x, "size");
    RequireLength(size.y, "size");
    RequireLength(size.z, "size");
    size_ = size;
    // Runs even when the size is the same as before, so each call costs a rebuild.
    ShapeChanged();
}

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape shape;
    shape.Form = ColliderShape::Kind::Box;
    shape.Center = Center();
    shape.Size = size_;
    return shape;
}

void BoxCollider::DescribeFields(Fields<BoxCollider>& fields) {
    fields.Include<Collider>();
    fields.Field("size", &BoxCollider::size_).Optional();
    // The check reports an empty string for a valid size, including one with a zero edge.
    fields.Check([](const BoxCollider& box) { return CheckNonNegative(box.size_, "size"); });
}

void SphereCollider::SetRadius(float radius) {
    RequireLength(radius, "radius");
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape shape;
    shape.Form = ColliderShape::Kind::Sphere;
    shape.Center = Center();
    shape.Radius = radius_;
    return shape;
}

void SphereCollider::DescribeFields(Fields<SphereCollider>& fields) {
    fields.Include<Collider>();
    fields.Field("radius", &SphereCollider::radius_).Optional().Range(0.0f, 1.0e6f);
}

void CapsuleCollider::SetRadius(float radius) {
    RequireLength(radius, "radius");
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    RequireLength(height, "height");
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    axis_ = static_cast<int>(axis);
    ShapeChanged();
}

ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape shape;
    shape.Form = ColliderShape::Kind::Capsule;
    shape.Center = Center();
    shape.Radius = radius_;
    shape.Height = height_;
    // The cast relies on axis_ being 0, 1 or 2, which the range in DescribeFields keeps for
    // content.
    shape.Along = static_cast<Axis>(axis_);
    return shape;
}

void CapsuleCollider::DescribeFields(Fields<CapsuleCollider>& fields) {
    fields.Include<Collider>();
    fields.Field("radius", &CapsuleCollider::radius_).Optional().Range(0.0f, 1.0e6f);
    fields.Field("height", &CapsuleCollider::height_).Optional().Range(0.0f, 1.0e6f);
    fields.Field("axis", &CapsuleCollider::axis_).Optional().Range(0, 2);
}

}  // namespace Engine

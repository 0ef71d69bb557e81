/*
 * Keeps a rigid body's settings and velocities on the component and ties it to a physics world
 * while it is enabled. Changed settings are not pushed from here; they raise counters that show
 * something is out of date. Velocities do go straight to the world while link_ is set, and link_
 * also decides where they are read from.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>
#include <string>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace Engine {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Velocities are read through the accessors, so copying a linked body takes its live values rather
// than the stored ones. link_ and version_ are not copied and start at null and 0.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      kinematic_(other.kinematic_),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      freezeRotationX_(other.freezeRotationX_),
      freezeRotationY_(other.freezeRotationY_),
      freezeRotationZ_(other.freezeRotationZ_),
      velocity_(other.Velocity()),
      angularVelocity_(other.AngularVelocity()) {}

RigidBody::~RigidBody() {
    Physics::Forget(*this);
}

// Setting the same value again does not count as a change here, whereas SetMass and
// SetRotationFrozen raise the counters on every successful call.
void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic != kinematic_) {
        kinematic_ = kinematic;
        SettingsChanged();
    }
}

void RigidBody::SetMass(float mass) {
    // Both tests are needed, as infinity is above zero. A refused mass leaves the old one in
    // place.
    if (!(std::isfinite(mass) && mass > 0.0f)) {
        throw EngineError("a rigid body's mass must be positive and finite, not " +
                          std::to_string(mass));
    }
    mass_ = mass;
    SettingsChanged();
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (useGravity != useGravity_) {
        useGravity_ = useGravity;
        SettingsChanged();
    }
}

bool RigidBody::IsRotationFrozen(Axis axis) const {
    switch (axis) {
        case Axis::X:
            return freezeRotationX_;
        case Axis::Y:
            return freezeRotationY_;
        case Axis::Z:
            return freezeRotationZ_;
    }
    // Reached only by a value that is none of the three enumerators.
    return false;
}

void RigidBody::SetRotationFrozen(Axis axis, bool frozen) {
    switch (axis) {
        case Axis::X:
            freezeRotationX_ = frozen;
            break;
        case Axis::Y:
            freezeRotationY_ = frozen;
            break;
        case Axis::Z:
            freezeRotationZ_ = frozen;
            break;
    }
    SettingsChanged();
}

// While linked, the world's value is the current one, and velocity_ may lag behind it.
glm::vec3 RigidBody::Velocity() const {
    return link_ != nullptr ? Physics::VelocityOf(*link_) : velocity_;
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
    if (!Finite(velocity)) {
        throw EngineError("a rigid body's velocity must be finite");
    }
    velocity_ = velocity;
    if (link_ != nullptr) {
        Physics::SetVelocityOf(*link_, velocity);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    return link_ != nullptr ? Physics::AngularVelocityOf(*link_) : angularVelocity_;
}

// Checks before storing, so a refused value changes nothing. The value is passed on in degrees; no
// conversion happens here.
void RigidBody::SetAngularVelocity(glm::vec3 degreesPerSecond) {
    if (!Finite(degreesPerSecond)) {
        throw EngineError("a rigid body's angular velocity must be finite");
    }
    angularVelocity_ = degreesPerSecond;
    if (link_ != nullptr) {
        Physics::SetAngularVelocityOf(*link_, degreesPerSecond);
    }
}

namespace {

// Main thread only, like the scene.
std::uint64_t bodySettingsClock = 0;

}  // namespace

std::uint64_t RigidBody::SettingsClock() {
    return bodySettingsClock;
}

// version_ marks this body as changed, while the clock shows with one comparison that some body
// did. Two changes on one body and one on another leave versions 2 and 1 and move the clock on by
// 3.
void RigidBody::SettingsChanged() {
    ++version_;
    ++bodySettingsClock;
}

void RigidBody::OnEnable() {
    Physics::Of(GetScene()).Join(*this);
}

void RigidBody::OnDisable() {
    Physics::Leave(*this);
}

// The velocities are not described as fields; only the copy constructor carries them over.
void RigidBody::DescribeFields(Fields<RigidBody>& fields) {
    fields.Field("isKinematic", &RigidBody::kinematic_).Optional();
    fields.Field("mass", &RigidBody::mass_).Optional().Range(1.0e-6f, 1.0e9f);
    fields.Field("useGravity", &RigidBody::useGravity_).Optional();
    fields.Field("freezeRotationX", &RigidBody::freezeRotationX_).Optional();
    fields.Field("freezeRotationY", &RigidBody::freezeRotationY_).Optional();
    fields.Field("freezeRotationZ", &RigidBody::freezeRotationZ_).Optional();
}

}  // namespace Engine

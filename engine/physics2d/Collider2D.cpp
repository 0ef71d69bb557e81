/*
 * Ties a collider component to the 2D world of its scene. Enabling it joins that world, which sets
 * link_; disabling or destroying it leaves again, which clears link_. The setters only check and
 * store: the world reads offset, trigger flag and density afresh in each of its steps, so a change
 * shows from the next step on.
 */
#include "engine/physics2d/Collider2D.h"

#include <cmath>
#include <string>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"

namespace Engine {

// link_ is left out and so starts null: a copy has to join a world by itself.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      offset_(other.offset_),
      trigger_(other.trigger_),
      density_(other.density_) {}

Collider2D::~Collider2D() {
    // Only a collider that went without OnDisable is still in a world here.
    if (link_ != nullptr) {
        link_->World->Detach(*this);
    }
}

void Collider2D::SetOffset(glm::vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        throw EngineError("the offset of the " + Describe() + " must be finite");
    }
    offset_ = offset;
}

void Collider2D::SetDensity(float density) {
    if (!(density >= 0.0f) || !std::isfinite(density)) {
        throw EngineError("the density of the " + Describe() +
                          " must be 0 or more and finite, not " + std::to_string(density));
    }
    density_ = density;
}

// Walks up from the collider's own object, so the nearest level wins. It looks at the live
// hierarchy, not at link_, and can answer before the world has caught up.
Ref<RigidBody2D> Collider2D::AttachedRigidBody() const {
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        for (const Ref<RigidBody2D>& body : t->Object().GetComponents<RigidBody2D>()) {
            if (body->IsActiveAndEnabled()) {
                return body;
            }
        }
    }
    return {};
}

void Collider2D::OnEnable() {
    Physics2D* physics = Physics2D::Find(GetRuntime());
    if (physics == nullptr) {
        throw EngineError("the " + Describe() +
                          " takes no part in 2D physics: its runtime has none (create an "
                          "Engine::Physics2D for the runtime before enabling 2D colliders)");
    }
    physics->WorldOf(GetScene()).Join(*this);
}

void Collider2D::OnDisable() {
    // Null when the world went first: its destructor clears the link of every collider still in
    // it.
    if (link_ != nullptr) {
        link_->World->Leave(*this);
    }
}

void Collider2D::DescribeFields(Fields<Collider2D>& fields) {
    fields.Field("offset", &Collider2D::offset_).Optional();
    fields.Field("isTrigger", &Collider2D::trigger_).Optional();
    fields.Field("density", &Collider2D::density_).Optional().Range(0.0f, 1e6f);
}

}  // namespace Engine

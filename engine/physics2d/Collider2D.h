#pragma once

#include <glm/vec2.hpp>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace Engine {

class RigidBody2D;
namespace Detail {
struct ColliderLink2D;
class PhysicsWorld2D;
class ContactTracker2D;
}  // namespace Detail

// The outline of a 2D collider in its object's own units, before the
// transform's scale: a box of Size or a circle of Radius around Center.
struct Shape2D {
    enum class Kind { Box, Circle };
    Kind Form = Kind::Box;
    glm::vec2 Center{0.0f};
    glm::vec2 Size{1.0f};
    float Radius = 0.5f;
};

// A shape in the 2D physics world: the transform's x and y are the plane, z is
// ignored and the rotation about z turns the shape. The transform's scale
// scales it (a circle by the larger of x and y).
//
// A collider belongs to the nearest enabled RigidBody2D on its object or an
// ancestor and moves with it; without one it is static and follows its
// transform. It takes part while it is enabled on an active object: disabling
// it ends its contacts at once, and the other parties hear about it right away.
//
// Contacts reach every enabled ContactHandler2D component of the collider's
// object (see Physics2D).
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    // A trigger reports overlaps (trigger contacts) and pushes nothing.
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger) { trigger_ = trigger; }
    // Where the shape's centre sits in the object's own units. EngineError for a
    // value that is not finite.
    glm::vec2 Offset() const { return offset_; }
    void SetOffset(glm::vec2 offset);
    // Mass per unit of area, for a rigid body that takes its mass from its
    // colliders; triggers weigh nothing. EngineError below 0 or not finite.
    float Density() const { return density_; }
    void SetDensity(float density);

    // The rigid body it moves with, as the rule above picks it; empty for a
    // static collider.
    Ref<RigidBody2D> AttachedRigidBody() const;

    virtual Shape2D LocalShape() const = 0;

    static void DescribeFields(Fields<Collider2D>& fields);

  protected:
    Collider2D() = default;
    // A copy has the settings and none of the physics state.
    Collider2D(const Collider2D& other);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Detail::PhysicsWorld2D;
    friend class Detail::ContactTracker2D;

    glm::vec2 offset_{0.0f};
    bool trigger_ = false;
    float density_ = 1.0f;
    Detail::ColliderLink2D* link_ = nullptr;
};

}  // namespace Engine

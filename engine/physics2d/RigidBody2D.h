#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Component.h"

namespace Engine {

namespace Detail {
struct BodyLink2D;
class PhysicsWorld2D;
}  // namespace Detail

enum class BodyType2D {
    // Moved by gravity, velocity and contacts.
    Dynamic,
    // Moved only by its velocity (or its transform); pushes dynamic bodies and
    // is not pushed.
    Kinematic,
    // Does not move by itself; only code moving its transform moves it.
    Static,
};

// Makes its object a body of the 2D physics world: the colliders on the
// object and its descendants move with it (see Collider2D). Before each
// physics step the body takes the transform's pose if code changed it (a jump,
// with no velocity from it); after the step the transform takes the body's.
class RigidBody2D final : public Component {
  public:
    RigidBody2D() = default;
    // A copy has the settings and the current velocities, none of the physics
    // state.
    RigidBody2D(const RigidBody2D& other);
    ~RigidBody2D() override;

    BodyType2D BodyType() const;
    void SetBodyType(BodyType2D type);

    // The mass the body moves with: the set one, or with automatic mass its
    // solid colliders' density times their area (1 when that is 0). The
    // automatic mass is known once the body is in the world; until then this
    // is the set mass.
    float Mass() const;
    // EngineError unless positive and finite.
    void SetMass(float mass);
    bool UseAutoMass() const { return autoMass_; }
    void SetUseAutoMass(bool useAutoMass);

    // 1 falls with the world's gravity, 0 floats. EngineError when not finite.
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);

    // A body with fixed rotation never turns.
    bool FixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool fixed);

    // Units per second in the plane; EngineError when not finite.
    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 velocity);
    // Degrees per second about z, positive turning x towards y.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    static void DescribeFields(Fields<RigidBody2D>& fields);

  private:
    friend class Detail::PhysicsWorld2D;

    void OnEnable() override;
    void OnDisable() override;

    BodyType2D type_ = BodyType2D::Dynamic;
    // The type as content names it, until code sets one.
    std::string typeName_;
    float mass_ = 1.0f;
    bool autoMass_ = false;
    float gravityScale_ = 1.0f;
    bool fixedRotation_ = false;
    // Kept here while the body is not in a world.
    glm::vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    Detail::BodyLink2D* link_ = nullptr;
};

}  // namespace Engine

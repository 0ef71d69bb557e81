#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/base/Axis.h"
#include "engine/core/Component.h"

namespace Engine {

class Physics;
namespace Detail {
struct BodyLink;
}

// Makes its object a body of the 3D physics world: the colliders on the
// object and on descendants without a body of their own move with it (see
// Collider). Before each physics step the body takes the transform's pose
// if code changed it (a dynamic body keeps its velocity through such a jump);
// after the step a dynamic body hands its new pose to the transform.
//
// A dynamic body moves under gravity, its velocity and its contacts. A
// kinematic one moves only where code puts its transform, pushes dynamic
// bodies out of its way over the step and is never pushed itself.
//
// Removing the body (destroying or disabling it, or deactivating its object)
// leaves its colliders static, or hands them to a body further up.
//
// A body turns about its object's origin, wherever its colliders sit.
class RigidBody final : public Component {
  public:
    RigidBody() = default;
    // A copy has the settings and the current velocities, none of the physics
    // state.
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // What a dynamic body weighs. EngineError unless positive and finite.
    float Mass() const { return mass_; }
    void SetMass(float mass);

    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    // A frozen axis is one the body never turns about (world axes).
    bool IsRotationFrozen(Axis axis) const;
    void SetRotationFrozen(Axis axis, bool frozen);

    // Units per second. A kinematic body's is the motion its transform made
    // over the last step; setting it does not move the body. EngineError when
    // not finite.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    // Degrees per second about each world axis. EngineError when not finite.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 degreesPerSecond);

    static void DescribeFields(Fields<RigidBody>& fields);

  private:
    friend class Physics;

    void OnEnable() override;
    void OnDisable() override;
    void SettingsChanged();
    // Moves on whenever any body's settings change.
    static std::uint64_t SettingsClock();

    bool kinematic_ = false;
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool freezeRotationX_ = false;
    bool freezeRotationY_ = false;
    bool freezeRotationZ_ = false;
    // Kept here while the body is not in a world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    unsigned version_ = 0;
    Detail::BodyLink* link_ = nullptr;
};

}  // namespace Engine

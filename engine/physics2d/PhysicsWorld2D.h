#pragma once

#include <box2d/b2_world.h>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ContactTracker2D.h"

namespace Engine {

class RigidBody2D;

namespace Detail {

class PhysicsWorld2D;

// Where an object stands in the plane.
struct Pose2D {
    glm::vec2 Position{0.0f};
    float Angle = 0.0f;  // radians
    bool operator==(const Pose2D&) const = default;
};

// A collider's shape as it sits on the Box2D body that holds it.
struct Placement2D {
    Shape2D::Kind Form = Shape2D::Kind::Box;
    glm::vec2 Center{0.0f};
    float Angle = 0.0f;
    glm::vec2 HalfSize{0.5f};
    float Radius = 0.5f;
    float Density = 1.0f;
    bool Sensor = false;
};

struct BodyLink2D {
    RigidBody2D* Component = nullptr;
    PhysicsWorld2D* World = nullptr;
    b2Body* Body = nullptr;
    // The transform's pose as last handed to the body or taken from it.
    Pose2D Synced;
    // The body's pose when the step began, to tell what the step moved.
    b2Vec2 StepPosition{0.0f, 0.0f};
    float StepAngle = 0.0f;
    bool WarnedInvalid = false;
};

struct ColliderLink2D {
    Collider2D* Component = nullptr;
    PhysicsWorld2D* World = nullptr;
    // Join order: the lower one is side A of its pairs, so contacts are told
    // in the same order every run.
    std::uint64_t Sequence = 0;
    b2Fixture* Fixture = nullptr;
    // The rigid body it is attached to, or null for a static collider, which
    // has a static Box2D body of its own.
    BodyLink2D* Owner = nullptr;
    b2Body* OwnBody = nullptr;
    Pose2D OwnPose;
    Placement2D Placement;
    bool WarnedInvalid = false;
};

// The Box2D world of one scene, kept in step with its enabled 2D colliders and
// rigid bodies.
class PhysicsWorld2D {
  public:
    explicit PhysicsWorld2D(glm::vec2 gravity);
    // Every component still in the world is left without physics state.
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    void SetGravity(glm::vec2 gravity);
    bool IsEmpty() const { return colliders_.empty() && bodies_.empty(); }

    void Join(Collider2D& collider);
    // Ends the collider's contacts and tells both parties now.
    void Leave(Collider2D& collider);
    // As Leave, telling nobody: for a collider that goes without OnDisable.
    void Detach(Collider2D& collider);
    void Join(RigidBody2D& body);
    // Its colliders become static (or join an outer body) in the next step.
    void Leave(RigidBody2D& body);

    // The settings of a rigid body changed.
    void ApplyType(BodyLink2D& link);
    void ApplyMass(BodyLink2D& link);

    void Step(float seconds);

  private:
    void CreateBody(BodyLink2D& link);
    void SyncBody(BodyLink2D& link);
    void SyncCollider(ColliderLink2D& link);
    BodyLink2D* FindOwner(const Collider2D& collider) const;
    std::optional<Placement2D> PlacementOf(const Collider2D& collider,
                                           const BodyLink2D* owner) const;
    void CreateFixture(ColliderLink2D& link, b2Body& holder);
    void Reshape(ColliderLink2D& link);
    void RemoveFixture(ColliderLink2D& link);
    void RemoveOwnBody(ColliderLink2D& link);
    void Teleport(b2Body& body, const Pose2D& pose);
    void WriteBack(BodyLink2D& link);
    void FindKinematicOverlaps();
    void WakeAround(b2Body& body);
    void Unlink(Collider2D& collider);

    // Destroyed after the world, which calls it.
    ContactTracker2D contacts_;
    b2World world_;
    // Join order.
    std::vector<std::unique_ptr<ColliderLink2D>> colliders_;
    std::vector<std::unique_ptr<BodyLink2D>> bodies_;
    std::uint64_t nextSequence_ = 1;
};

}  // namespace Detail
}  // namespace Engine

#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/RaycastHit.h"

class btCollisionShape;

namespace Engine {

class Collider;
class PhysicsSettings;
class RigidBody;
class Scene;
class TypeRegistry;
namespace Detail {
class ParentFrame;
struct BodyLink;
struct BulletWorld;
struct ColliderLink;
struct Pose;
class ContactTracker;
class PhysicsWorlds;
}  // namespace Detail

// The 3D physics world of one scene, on Bullet. A component reaches it with
// Physics::Of(GetScene()); the world is made on first use. While the scene is
// the runtime's active one, the frame loop advances it once per fixed step
// (Time::FixedDeltaTime, at most Runtime::MaxFixedStepsPerFrame a frame); once
// it is not and nothing takes part in the world any more, the world is let go
// at the next fixed step (with any settings code gave it).
//
// A step: bodies and colliders take the transforms that code changed, Bullet
// advances 0.02 s, dynamic bodies hand their new poses to their transforms, and
// then the contacts are delivered to the ContactHandler components of both
// objects of each pair, each told about the other party:
//   Enter  after the step in which the two begin to touch,
//   Stay   after every later step while they touch,
//   Exit   after the step in which they part. A collider that leaves the world
//          while touching (disabled, its object deactivated, its body changed
//          so that the pair no longer counts) ends its contacts, and the Exit
//          is delivered after the next step, never from inside the call that
//          made it leave. A destroyed collider is gone by then and nobody can
//          be told about it: its contacts end without an Exit.
// A pair counts only when at least one of its colliders moves with a rigid
// body (dynamic or kinematic) and their layers meet. If either collider is a
// trigger the pair reports trigger contacts; otherwise, when at least one body
// is dynamic, collision contacts. Their Impulse is the normal impulse the step
// applied to the told object, summed over the touching points; their
// RelativeVelocity is the other body's linear velocity minus this one's (zero
// for a static collider): as the step began for Enter, after it for Stay and
// Exit. Within one step, Exits come first, then Enters and Stays, each in the
// order in which the colliders joined the world.
//
// Handlers may do anything, destroying either object included: each call is
// made only while both colliders and the handler are still alive, and an
// exception from one is logged and delivery goes on.
//
// Every body is kept awake: code moves bodies and static colliders (rafts)
// every frame, and a sleeping body would let them pass through it.
//
// Colliders that move with a body share its layer for what they hit; a
// trigger keeps its own object's layer.
class Physics {
  public:
    static constexpr glm::vec3 DefaultGravity{0.0f, -9.81f, 0.0f};
    // The longest ray a query follows; longer distances are cut to it.
    static constexpr float MaxRayDistance = 1.0e6f;

    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The world of scene, made on first use.
    static Physics& Of(Scene& scene);
    Scene& GetScene() const { return *scene_; }

    // "Engine.BoxCollider", "Engine.SphereCollider", "Engine.CapsuleCollider",
    // "Engine.RigidBody", "Engine.PhysicsSetup" and the asset
    // "Engine.PhysicsSettings".
    static void RegisterTypes(TypeRegistry& types);

    glm::vec3 Gravity() const { return gravity_; }
    // EngineError when not finite.
    void SetGravity(glm::vec3 gravity);

    // Whether objects of the two layers meet. EngineError outside
    // [0, SceneObject::LayerCount).
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // One bit for each layer that layer meets.
    std::uint32_t LayerCollisionMask(int layer) const;

    // Whether ray queries hit triggers (they do unless told otherwise).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // Gravity, layer pairs and trigger queries as the settings say; layers not
    // named in them meet again.
    void Apply(const PhysicsSettings& settings);

    // Ray queries along ray.Direction (any length but zero) from ray.Origin,
    // as far as distance (cut to MaxRayDistance), against the colliders on
    // the layers of layerMask. Transforms that code moved are taken first. A
    // ray that starts inside a collider does not hit it; a direction or
    // origin that is not finite, or a distance that is not positive, hits
    // nothing.
    //
    // The closest hit; on a miss hit is reset to an empty record.
    bool Raycast(const Ray& ray, float distance, std::uint32_t layerMask, RaycastHit& hit);
    // Whether anything is hit, with no record.
    bool RaycastTest(const Ray& ray, float distance, std::uint32_t layerMask);
    // Every hit, in Bullet's order, written to the front of hits; those beyond
    // its length are dropped. Returns how many were written. Allocates nothing.
    int RaycastAll(const Ray& ray, float distance, std::uint32_t layerMask,
                   std::span<RaycastHit> hits);

    // Hands the transforms that code changed to the bodies and colliders now
    // (steps and queries do it themselves).
    void SyncTransforms();
    // One fixed step now, with its contacts. The frame loop calls it; calling
    // it from inside a step (a contact handler) is an EngineError.
    void Step();
    // Steps taken so far.
    std::uint64_t StepCount() const { return stepCount_; }

    // No collider or rigid body takes part.
    bool IsEmpty() const {
        return colliders_.size() == colliderHoles_ && bodies_.size() == bodyHoles_;
    }

  private:
    friend class Collider;
    friend class RigidBody;
    friend class Detail::ContactTracker;
    friend class Detail::PhysicsWorlds;

    explicit Physics(Scene& scene);

    void Join(Collider& collider);
    void Join(RigidBody& body);
    // From OnDisable: the collider's contacts end (told after the next step).
    static void Leave(Collider& collider);
    static void Leave(RigidBody& body);
    // From a destructor that ran without OnDisable.
    static void Forget(Collider& collider);
    static void Forget(RigidBody& body);

    static glm::vec3 VelocityOf(const Detail::BodyLink& link);
    static void SetVelocityOf(Detail::BodyLink& link, glm::vec3 velocity);
    static glm::vec3 AngularVelocityOf(const Detail::BodyLink& link);
    static void SetAngularVelocityOf(Detail::BodyLink& link, glm::vec3 degreesPerSecond);

    void Detach(Detail::ColliderLink& link, bool endContacts);
    void Detach(Detail::BodyLink& link);
    Detail::BodyLink* FindOwner(const Collider& collider) const;
    // bounds: place the objects' bounds in the broadphase too, for a query;
    // a step places every object's bounds itself.
    void Sync(bool bounds);
    void CloseUpLists();
    // quiet: no collider's or body's settings and no object's layer changed
    // since the last sync, so neither need be looked at.
    void SyncCollider(Detail::ColliderLink& link, bool bounds, bool quiet);
    void Build(Detail::ColliderLink& link, Detail::BodyLink* owner);
    void Unbuild(Detail::ColliderLink& link);
    void Place(Detail::ColliderLink& link, bool bounds);
    bool ChooseDirect(const Detail::BodyLink& link, Detail::Pose& offset) const;
    void RebuildShape(Detail::BodyLink& link);
    void ApplyBody(Detail::BodyLink& link);
    void PlaceBody(Detail::BodyLink& link, bool bounds, Detail::ParentFrame& frame);
    void PlaceRiders(Detail::BodyLink& link, bool bounds);
    void WriteBack(Detail::BodyLink& link, Detail::ParentFrame& frame);
    void Retire(std::shared_ptr<btCollisionShape> shape);
    void RefreshPairs();
    void PromoteWaitingBody(const SceneObject& object);
    std::uint32_t GroupOf(int layer) const { return 1u << layer; }

    Scene* scene_;
    glm::vec3 gravity_ = DefaultGravity;
    std::array<std::uint32_t, SceneObject::LayerCount> layerMasks_;
    bool queriesHitTriggers_ = true;
    bool stepping_ = false;
    std::uint64_t stepCount_ = 0;
    std::uint64_t nextSequence_ = 1;

    // Shapes a compound may still point to until its body is rebuilt; kept
    // until the end of the next sync. Destroyed after the Bullet world.
    std::vector<std::shared_ptr<btCollisionShape>> retired_;
    std::unique_ptr<Detail::BulletWorld> bullet_;
    std::unique_ptr<Detail::ContactTracker> contacts_;
    // Join order, which the syncs keep, so Bullet is handed its objects the
    // same way every run. One that leaves leaves a hole (null), each link
    // knowing its slot; the holes are closed up once they are half the list.
    std::vector<std::unique_ptr<Detail::ColliderLink>> colliders_;
    std::vector<std::unique_ptr<Detail::BodyLink>> bodies_;
    std::size_t colliderHoles_ = 0;
    std::size_t bodyHoles_ = 0;
    // The body that owns the colliders of each object; a second body on the
    // same object waits, in join order, until the first one goes.
    std::unordered_map<const SceneObject*, Detail::BodyLink*> bodyByObject_;
    std::unordered_map<const SceneObject*, std::vector<Detail::BodyLink*>> waitingByObject_;
    // Changes whenever bodyByObject_ does: until then no collider's owner can.
    std::uint64_t bodiesVersion_ = 0;
    // The colliders', bodies' and layers' clocks at the last sync.
    struct SettingsClocks {
        std::uint64_t Colliders = ~std::uint64_t{0};
        std::uint64_t Bodies = ~std::uint64_t{0};
        std::uint64_t Layers = ~std::uint64_t{0};
        bool operator==(const SettingsClocks&) const = default;
    };
    SettingsClocks seenClocks_;
};

}  // namespace Engine

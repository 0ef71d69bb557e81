#pragma once

#include "bridge/PhysicsEvents.h"
#include "bridge/SceneBridge.h"
#include "engine/core/ContactHandler.h"

namespace Pellorin::SceneBridge {

// Turns 3D physics contacts of tracked objects into event entities, one per
// callback: no filtering, merging or deduplication.
class PhysicsBridge final : public SceneBridge {
  public:
    // The object its creation system makes for it.
    static constexpr const char* ObjectName = "[PhysicsBridge]";

    // Called by the trackers. Each makes one entity with the event named after
    // it in the bridge's world (Sender = sender, OtherCollider = other, or the
    // collision's collider); nothing once the bridge has no world.

    void TriggerEnter(Engine::SceneObject& sender, Engine::Collider& other);
    void TriggerExit(Engine::SceneObject& sender, Engine::Collider& other);
    void TriggerStay(Engine::SceneObject& sender, Engine::Collider& other);
    void CollisionEnter(Engine::SceneObject& sender, const Engine::Collision& collision);
    void CollisionExit(Engine::SceneObject& sender, const Engine::Collision& collision);
    void CollisionStay(Engine::SceneObject& sender, const Engine::Collision& collision);
};

// Each tracker handles one callback of its object and forwards it with the
// object as the sender and the engine's argument unchanged, from the time it
// has started: callbacks before that, or after a failed lookup, are dropped.

class TriggerEnterTracker final : public SceneBridgeTracker<PhysicsBridge>,
                                  public Engine::ContactHandler {
  public:
    void OnTriggerEnter(Engine::Collider& other) override {
        Forward(&PhysicsBridge::TriggerEnter, other);
    }
};
class TriggerExitTracker final : public SceneBridgeTracker<PhysicsBridge>,
                                 public Engine::ContactHandler {
  public:
    void OnTriggerExit(Engine::Collider& other) override {
        Forward(&PhysicsBridge::TriggerExit, other);
    }
};
class TriggerStayTracker final : public SceneBridgeTracker<PhysicsBridge>,
                                 public Engine::ContactHandler {
  public:
    void OnTriggerStay(Engine::Collider& other) override {
        Forward(&PhysicsBridge::TriggerStay, other);
    }
};
class CollisionEnterTracker final : public SceneBridgeTracker<PhysicsBridge>,
                                    public Engine::ContactHandler {
  public:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        Forward(&PhysicsBridge::CollisionEnter, collision);
    }
};
class CollisionExitTracker final : public SceneBridgeTracker<PhysicsBridge>,
                                   public Engine::ContactHandler {
  public:
    void OnCollisionExit(const Engine::Collision& collision) override {
        Forward(&PhysicsBridge::CollisionExit, collision);
    }
};
class CollisionStayTracker final : public SceneBridgeTracker<PhysicsBridge>,
                                   public Engine::ContactHandler {
  public:
    void OnCollisionStay(const Engine::Collision& collision) override {
        Forward(&PhysicsBridge::CollisionStay, collision);
    }
};

}  // namespace Pellorin::SceneBridge

#pragma once

#include <glm/vec3.hpp>

#include "bridge/SceneBridge.h"
#include "engine/base/Ref.h"
#include "engine/core/ContactHandler.h"
#include "engine/core/SceneObject.h"

namespace Pellorin::SceneBridge {

// As the 3D events: one entity each, Sender the tracked object, OtherCollider
// the other party's 2D collider.

struct CollisionEnter2dEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider2D> OtherCollider;
    glm::vec3 RelativeVelocity{0.0f};  // x and y of the 2D velocity; z is always 0
};
struct CollisionExit2dEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider2D> OtherCollider;
};
struct CollisionStay2dEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider2D> OtherCollider;
};
struct TriggerEnter2dEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider2D> OtherCollider;
};
struct TriggerExit2dEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider2D> OtherCollider;
};
struct TriggerStay2dEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider2D> OtherCollider;
};

class Physics2dBridge final : public SceneBridge {
  public:
    // The object its creation system makes for it (note the capital D).
    static constexpr const char* ObjectName = "[Physics2DBridge]";

    // Called by the trackers. Each makes one entity with the event named after
    // it in the bridge's world; nothing once the bridge has no world.

    void CollisionEnter2d(Engine::SceneObject& sender, const Engine::Collision2D& collision);
    void CollisionExit2d(Engine::SceneObject& sender, const Engine::Collision2D& collision);
    void CollisionStay2d(Engine::SceneObject& sender, const Engine::Collision2D& collision);
    void TriggerEnter2d(Engine::SceneObject& sender, Engine::Collider2D& other);
    void TriggerExit2d(Engine::SceneObject& sender, Engine::Collider2D& other);
    void TriggerStay2d(Engine::SceneObject& sender, Engine::Collider2D& other);
};

// Each tracker handles one callback of its object and forwards it with the
// object as the sender and the engine's argument unchanged, from the time it
// has started.

class CollisionEnter2dTracker final : public SceneBridgeTracker<Physics2dBridge>,
                                      public Engine::ContactHandler2D {
  public:
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override {
        Forward(&Physics2dBridge::CollisionEnter2d, collision);
    }
};
class CollisionExit2dTracker final : public SceneBridgeTracker<Physics2dBridge>,
                                     public Engine::ContactHandler2D {
  public:
    void OnCollisionExit2D(const Engine::Collision2D& collision) override {
        Forward(&Physics2dBridge::CollisionExit2d, collision);
    }
};
class CollisionStay2dTracker final : public SceneBridgeTracker<Physics2dBridge>,
                                     public Engine::ContactHandler2D {
  public:
    void OnCollisionStay2D(const Engine::Collision2D& collision) override {
        Forward(&Physics2dBridge::CollisionStay2d, collision);
    }
};
class TriggerEnter2dTracker final : public SceneBridgeTracker<Physics2dBridge>,
                                    public Engine::ContactHandler2D {
  public:
    void OnTriggerEnter2D(Engine::Collider2D& other) override {
        Forward(&Physics2dBridge::TriggerEnter2d, other);
    }
};
class TriggerExit2dTracker final : public SceneBridgeTracker<Physics2dBridge>,
                                   public Engine::ContactHandler2D {
  public:
    void OnTriggerExit2D(Engine::Collider2D& other) override {
        Forward(&Physics2dBridge::TriggerExit2d, other);
    }
};
class TriggerStay2dTracker final : public SceneBridgeTracker<Physics2dBridge>,
                                   public Engine::ContactHandler2D {
  public:
    void OnTriggerStay2D(Engine::Collider2D& other) override {
        Forward(&Physics2dBridge::TriggerStay2d, other);
    }
};

}  // namespace Pellorin::SceneBridge

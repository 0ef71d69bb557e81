/*
 * Turns 2D contact callbacks into events: each method packs the tracked object and the other
 * collider into its own event struct and passes that to Emit.
 */
#include "bridge/Physics2dBridge.h"

#include "engine/physics2d/Collider2D.h"

namespace Pellorin::SceneBridge {

void Physics2dBridge::CollisionEnter2d(Engine::SceneObject& sender,
                                       const Engine::Collision2D& collision) {
    // Widened to three components for the event's vec3 field: a 2D velocity of (3, -2) becomes (3,
    // -2, 0).
    const glm::vec3 velocity{collision.RelativeVelocity.x, collision.RelativeVelocity.y, 0.0f};
    Emit(CollisionEnter2dEvent{sender, collision.Other, velocity});
}
void Physics2dBridge::CollisionExit2d(Engine::SceneObject& sender,
                                      const Engine::Collision2D& collision) {
    // Of the collision record only the other collider is kept; the exit event has no velocity
    // field.
    Emit(CollisionExit2dEvent{sender, collision.Other});
}
void Physics2dBridge::CollisionStay2d(Engine::SceneObject& sender,
                                      const Engine::Collision2D& collision) {
    Emit(CollisionStay2dEvent{sender, collision.Other});
}
// Triggers arrive with the collider itself instead of a collision record, so there is nothing to
// unpack.
void Physics2dBridge::TriggerEnter2d(Engine::SceneObject& sender, Engine::Collider2D& other) {
    Emit(TriggerEnter2dEvent{sender, other});
}
void Physics2dBridge::TriggerExit2d(Engine::SceneObject& sender, Engine::Collider2D& other) {
    Emit(TriggerExit2dEvent{sender, other});
}
void Physics2dBridge::TriggerStay2d(Engine::SceneObject& sender, Engine::Collider2D& other) {
    Emit(TriggerStay2dEvent{sender, other});
}

}  // namespace Pellorin::SceneBridge

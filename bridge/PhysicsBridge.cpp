/*
 * Packs the arguments of a tracker's Forward call into an event value, which Emit moves onto a new
 * entity in the bridge's world, or drops after DetachWorld.
 */
#include "bridge/PhysicsBridge.h"

#include "engine/physics/Collider.h"

namespace Pellorin::SceneBridge {

void PhysicsBridge::TriggerEnter(Engine::SceneObject& sender, Engine::Collider& other) {
    Emit(TriggerEnterEvent{sender, other});
}
void PhysicsBridge::TriggerExit(Engine::SceneObject& sender, Engine::Collider& other) {
    Emit(TriggerExitEvent{sender, other});
}
void PhysicsBridge::TriggerStay(Engine::SceneObject& sender, Engine::Collider& other) {
    Emit(TriggerStayEvent{sender, other});
}
void PhysicsBridge::CollisionEnter(Engine::SceneObject& sender,
                                   const Engine::Collision& collision) {
    // The collider and impulse are read out here because the event keeps nothing of the collision
    // itself; exit and stay events have no impulse field to fill.
    Emit(CollisionEnterEvent{sender, collision.Other, collision.Impulse});
}
void PhysicsBridge::CollisionExit(Engine::SceneObject& sender, const Engine::Collision& collision) {
    Emit(CollisionExitEvent{sender, collision.Other});
}
void PhysicsBridge::CollisionStay(Engine::SceneObject& sender, const Engine::Collision& collision) {
    Emit(CollisionStayEvent{sender, collision.Other});
}

}  // namespace Pellorin::SceneBridge

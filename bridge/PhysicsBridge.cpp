#include "bridge/PhysicsBridge.h"

#include "bridge/WorldExtensions.h"
#include "engine/Collider.h"

namespace Pellorin::SceneBridge {

using WorldExtensions::NewEntityWith;

void PhysicsBridge::TriggerEnter(Engine::SceneObject& sender, Engine::Collider& other) {
    NewEntityWith(*World, TriggerEnterEvent{sender, other});
}
void PhysicsBridge::TriggerExit(Engine::SceneObject& sender, Engine::Collider& other) {
    NewEntityWith(*World, TriggerExitEvent{sender, other});
}
void PhysicsBridge::TriggerStay(Engine::SceneObject& sender, Engine::Collider& other) {
    NewEntityWith(*World, TriggerStayEvent{sender, other});
}
void PhysicsBridge::CollisionEnter(Engine::SceneObject& sender,
                                   const Engine::Collision& collision) {
    NewEntityWith(*World, CollisionEnterEvent{sender, collision.Other, collision.Impulse});
}
void PhysicsBridge::CollisionExit(Engine::SceneObject& sender, const Engine::Collision& collision) {
    NewEntityWith(*World, CollisionExitEvent{sender, collision.Other});
}
void PhysicsBridge::CollisionStay(Engine::SceneObject& sender, const Engine::Collision& collision) {
    NewEntityWith(*World, CollisionStayEvent{sender, collision.Other});
}

}  // namespace Pellorin::SceneBridge

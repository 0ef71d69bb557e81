#pragma once

#include <glm/vec3.hpp>

#include "engine/base/Ref.h"
#include "engine/core/ContactHandler.h"
#include "engine/core/SceneObject.h"

namespace Pellorin::SceneBridge {

// Each event lives on an entity of its own that carries nothing else, from the
// engine's callback to the group's one-frame removal. Sender is the object that
// carries the tracker; OtherCollider is the other party's collider (for a
// collision, the collider of the object that was hit). Both are references
// that test dead once their object is gone.

struct TriggerEnterEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider> OtherCollider;
};
struct TriggerExitEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider> OtherCollider;
};
struct TriggerStayEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider> OtherCollider;
};
struct CollisionEnterEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider> OtherCollider;
    // The impulse that resolved the contact in the step it began; only the
    // beginning of a collision carries one.
    glm::vec3 Impulse{0.0f};
};
struct CollisionExitEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider> OtherCollider;
};
struct CollisionStayEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    Engine::Ref<Engine::Collider> OtherCollider;
};

}  // namespace Pellorin::SceneBridge

/*
 * Gives a group's object a sphere collider that works as a trigger, so it reports contact without
 * blocking; each call adds another one.
 */
#include "game/GroupFormation.h"

#include "engine/physics/Collider.h"

namespace Quellbank::GroupFormation {

void AddTriggerSphere(Engine::SceneObject& group, float radius) {
    const Engine::Ref<Engine::SphereCollider> sphere = group.AddComponent<Engine::SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetCenter({0.0f, 1.0f, 0.0f});
    sphere->SetRadius(radius);
}

}  // namespace Quellbank::GroupFormation

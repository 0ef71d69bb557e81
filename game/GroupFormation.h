#pragma once

#include <glm/vec3.hpp>

#include "bridge/WorldExtensions.h"
#include "ecs/World.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/RingLayout.h"

// The agents of an ally or enemy group, stood in the ring formation around the
// group's object when the level is set up, each with an entity of its own.
namespace Quellbank::GroupFormation {

// How far an agent may stand off its slot, on x and on z.
inline constexpr float SlotJitter = 0.3f;
// Group agents stand a little above the ground and settle onto it.
inline constexpr float AgentHeight = 0.1f;

// Copies agentTemplate under container for the first count - deductible slots
// of a ring of count slots at radius, and gives each copy an entity with
// AgentComponent{its View}. The template's root must carry a View.
template <class View, class AgentComponent>
void SpawnRing(Ecs::World& world, const Engine::Template& agentTemplate,
               Engine::Transform& container, float radius, int count, int deductible) {
    const int agents = count - deductible;
    if (agents <= 0) {
        return;
    }
    Engine::Random& random = container.GetRandom();
    Engine::Scene& scene = container.GetScene();
    for (int i = 0; i < agents; ++i) {
        const float jitterX = random.Range(-SlotJitter, SlotJitter);
        const glm::vec2 slot = RingLayout::SlotPoint(radius, i, count);
        const Engine::Ref<Engine::SceneObject> agent = scene.Instantiate(agentTemplate, &container);
        const float jitterZ = random.Range(-SlotJitter, SlotJitter);
        agent->GetTransform().SetLocalPosition({jitterX + slot.x, AgentHeight, slot.y + jitterZ});
        const Engine::Ref<View> view = agent->GetComponent<View>();
        view->Entity = Pellorin::WorldExtensions::NewEntityWith(world, AgentComponent{view});
    }
}

// The trigger that tells the crowd it has reached the group: a sphere around
// the group's object, its centre a unit above the ground.
void AddTriggerSphere(Engine::SceneObject& group, float radius);

}  // namespace Quellbank::GroupFormation

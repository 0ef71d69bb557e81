/*
 * Goes through the scene's Allies objects once, at Init, and builds a formation for each.
 * RingLayout::Lay calls back for each ring to spawn its agents, then returns the radius that sizes
 * the trigger sphere.
 */
#include "game/CreateAllyAgentsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "game/GroupFormation.h"
#include "game/LevelComponents.h"
#include "game/ViewScripts.h"

namespace Quellbank {

void CreateAllyAgentsSystem::CreateAllies() {
    const Engine::Scene& scene = Engine::Runtime::Current().ActiveScene();
    for (const Engine::Ref<Allies>& allies : scene.FindObjectsOfType<Allies>()) {
        ChangeAgentsCount(allies->AgentsCount, allies->GetTransform());
        Pellorin::WorldExtensions::NewEntityWith(*_world,
                                                 AlliesComponent{allies, allies->AgentsCount});
    }
}

void CreateAllyAgentsSystem::ChangeAgentsCount(int newAgentsCount, Engine::Transform& container) {
    const float radius = RingLayout::Lay(newAgentsCount, [&](float r, int count, int deductible) {
        SpawnAgentsByCircle(container, r, count, deductible);
    });
    // Comes after the rings because the radius is Lay's result; it is used unscaled here.
    GroupFormation::AddTriggerSphere(container.Object(), radius);
}

// count is the ring's slots and deductible those left empty: 12 and 5 mean 7 agents.
void CreateAllyAgentsSystem::SpawnAgentsByCircle(Engine::Transform& container, float radius,
                                                 int count, int deductible) {
    GroupFormation::SpawnRing<AllyAgent, AllyAgentComponent>(
        *_world, *_settings->AllyAgentTemplate(), container, radius, count, deductible);
}

}  // namespace Quellbank

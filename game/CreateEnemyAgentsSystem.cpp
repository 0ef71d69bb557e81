/*
 * Goes through the scene's Enemies objects once, at Init, giving each its rings of agents, a
 * trigger sphere and an entity. The layout's radius feeds the sphere, so the rings are laid first.
 */
#include "game/CreateEnemyAgentsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "game/GroupFormation.h"
#include "game/LevelComponents.h"
#include "game/ViewScripts.h"

namespace Quellbank {

namespace {
// A formation of radius 4 gets a sphere of radius 6.
constexpr float TriggerSphereScale = 1.5f;
}

void CreateEnemyAgentsSystem::CreateEnemies() {
    const Engine::Scene& scene = Engine::Runtime::Current().ActiveScene();
    for (const Engine::Ref<Enemies>& enemies : scene.FindObjectsOfType<Enemies>()) {
        ChangeAgentsCount(enemies->AgentsCount, enemies->GetTransform());
        Pellorin::WorldExtensions::NewEntityWith(*_world,
                                                 EnemiesComponent{enemies, enemies->AgentsCount});
    }
}

void CreateEnemyAgentsSystem::ChangeAgentsCount(int newAgentsCount, Engine::Transform& container) {
    const float radius = RingLayout::Lay(newAgentsCount, [&](float r, int count, int deductible) {
        SpawnAgentsByCircle(container, r, count, deductible);
    });
    // Scales the sphere alone; the agents keep the ring radii that Lay handed out.
    GroupFormation::AddTriggerSphere(container.Object(), TriggerSphereScale * radius);
}

void CreateEnemyAgentsSystem::SpawnAgentsByCircle(Engine::Transform& container, float radius,
                                                  int count, int deductible) {
    // The agent type, component type and template are what make this ring an enemy one; the rest
    // is shared with the allies through GroupFormation.
    GroupFormation::SpawnRing<EnemyAgent, EnemyAgentComponent>(
        *_world, *_settings->EnemyAgentTemplate(), container, radius, count, deductible);
}

}  // namespace Quellbank

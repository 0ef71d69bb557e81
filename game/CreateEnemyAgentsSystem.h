#pragma once

#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/core/Transform.h"
#include "game/Settings.h"

namespace Quellbank {

// Stands the agents of every enemy group of the active platform set in rings
// around the group, with the trigger sphere that starts the fight, and gives
// the group an entity for its counter label.
class CreateEnemyAgentsSystem final : public Ecs::System {
  public:
    void Init() { CreateEnemies(); }

    // A formation of newAgentsCount under container (at least its centre
    // agent, whatever the count) and a trigger sphere half as large again as
    // the formation, so the crowd turns towards the group before it is there.
    void ChangeAgentsCount(int newAgentsCount, Engine::Transform& container);
    void SpawnAgentsByCircle(Engine::Transform& container, float radius, int count, int deductible);

  private:
    void CreateEnemies();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Settings> _settings{this};
};

}  // namespace Quellbank

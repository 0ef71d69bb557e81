#pragma once

#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/core/Transform.h"
#include "game/Settings.h"

namespace Quellbank {

// Stands the agents of every ally group of the active platform set in rings
// around the group, with the trigger sphere the crowd runs into, and gives the
// group an entity for its counter label.
class CreateAllyAgentsSystem final : public Ecs::System {
  public:
    void Init() { CreateAllies(); }

    // A formation of newAgentsCount under container (at least its centre
    // agent, whatever the count) and a trigger sphere that encloses it.
    void ChangeAgentsCount(int newAgentsCount, Engine::Transform& container);
    void SpawnAgentsByCircle(Engine::Transform& container, float radius, int count, int deductible);

  private:
    void CreateAllies();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Settings> _settings{this};
};

}  // namespace Quellbank

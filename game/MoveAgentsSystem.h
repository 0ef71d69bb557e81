#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/Settings.h"

namespace Quellbank {

// Runs the crowd forward, carries it with the raft it rides, draws every agent
// towards its place in the formation, and loses the game once the crowd is
// empty. Everything stops once the game is over.
class MoveAgentsSystem final : public Ecs::System {
  public:
    // Fraction of the gap to its place an agent closes per second.
    static constexpr float ApproachRate = 2.0f;

    void Run();

  private:
    void CheckAgentsCount();
    void MoveAgentsContainer();
    void MoveContainerWithRaft();
    void ValidateAgentsLocalPositions();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _agentsFilter{this};
    Ecs::Injected<Ecs::Filter<AgentsLandedOnRaftComponent>> _agentsLandedOnRaftFilter{this};
    Ecs::Injected<Ecs::Filter<SpeedMultiplierComponent>> _speedMultiplierFilter{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Ecs::Filter<DisallowValidatePositionsTag>> _disallowValidatePositionsFilter{this};
    Ecs::Injected<Settings> _settings{this};
    Ecs::Injected<Environment> _environment{this};
};

}  // namespace Quellbank

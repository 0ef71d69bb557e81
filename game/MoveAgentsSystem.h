#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/core/Runtime.h"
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

    void Init();
    void Run();
    // The run's sounds end with its world, as on a restart.
    void Destroy();

  private:
    void CheckAgentsCount();
    void MoveAgentsContainer();
    void MoveContainerWithRaft();
    void ValidateAgentsLocalPositions();
    // The patter of feet while the crowd runs: not once the run is over, the
    // crowd is empty or a tent holds it still.
    void PlaySteps(bool running);

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _agentsFilter{this};
    Ecs::Injected<Ecs::Filter<AgentsLandedOnRaftComponent>> _agentsLandedOnRaftFilter{this};
    Ecs::Injected<Ecs::Filter<SpeedMultiplierComponent>> _speedMultiplierFilter{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Ecs::Filter<DisallowValidatePositionsTag>> _disallowValidatePositionsFilter{this};
    Ecs::Injected<Settings> _settings{this};
    Ecs::Injected<Environment> _environment{this};
    // Kept from the init phase: the loop is switched off when the group goes,
    // which may be after the scene objects it was given.
    Engine::Runtime* _runtime = nullptr;
};

}  // namespace Quellbank

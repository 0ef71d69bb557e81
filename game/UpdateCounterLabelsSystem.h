#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "game/CounterLabelComponents.h"
#include "game/CrowdComponents.h"

namespace Quellbank {

// Keeps every floating number over its place and up to date, and removes the
// label, with its entity, once its place has been destroyed. It runs to the
// end of the run, game over or not.
class UpdateCounterLabelsSystem final : public Ecs::System {
  public:
    void Run();

  private:
    void UpdatePlacePosition();
    void UpdateCounterLabelsPositions();
    void UpdateCounterText();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<CounterLabelComponent>> _counterLabelsFilter{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _agentsFilter{this};
};

}  // namespace Quellbank

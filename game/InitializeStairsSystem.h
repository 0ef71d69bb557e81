#pragma once

#include "ecs/System.h"
#include "ecs/World.h"
#include "game/Environment.h"

namespace Quellbank {

// Numbers the steps of the active platform set's staircase (x1.0, x1.2, ...)
// and lets their trigger contacts reach the world, where the march to the
// stairs reads them.
class InitializeStairsSystem final : public Ecs::System {
  public:
    void Init() { InitializeStairs(); }

  private:
    void InitializeStairs();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Environment> _environment{this};
};

}  // namespace Quellbank

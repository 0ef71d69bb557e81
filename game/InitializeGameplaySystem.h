#pragma once

#include "ecs/System.h"
#include "ecs/World.h"

namespace Quellbank {

// The crowd starts with one agent, spawned in the first run phase.
class InitializeGameplaySystem final : public Ecs::System {
  public:
    void Init();

  private:
    Ecs::Injected<Ecs::World> _world{this};
};

}  // namespace Quellbank

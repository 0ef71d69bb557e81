#pragma once

#include "ecs/System.h"
#include "ecs/World.h"

namespace Quellbank {

// Every raft of the active platform set gets an entity, so the steering can
// slide it and a crowd that lands on it can ride it.
class InitializeRaftsSystem final : public Ecs::System {
  public:
    void Init() { InitializeRafts(); }

  private:
    void InitializeRafts();

    Ecs::Injected<Ecs::World> _world{this};
};

}  // namespace Quellbank

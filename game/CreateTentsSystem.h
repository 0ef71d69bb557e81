#pragma once

#include "ecs/System.h"
#include "ecs/World.h"

namespace Quellbank {

// Every tent of the active platform set gets an entity that carries its
// multiplier, for its counter label.
class CreateTentsSystem final : public Ecs::System {
  public:
    void Init() { CreateTentsComponents(); }

  private:
    void CreateTentsComponents();

    Ecs::Injected<Ecs::World> _world{this};
};

}  // namespace Quellbank

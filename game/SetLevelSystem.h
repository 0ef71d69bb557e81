#pragma once

#include "ecs/System.h"
#include "game/Environment.h"

namespace Quellbank {

// Shows the platform set the stored level picks and hides the other two.
class SetLevelSystem final : public Ecs::System {
  public:
    void Init();

  private:
    Ecs::Injected<Environment> _environment{this};
};

}  // namespace Quellbank

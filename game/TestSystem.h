#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "game/FlowComponents.h"
#include "game/TestSettings.h"

namespace Quellbank {

// Tab asks for a crowd of the configured size, once per key press.
class TestSystem final : public Ecs::System {
  public:
    void Run();

  private:
    void SendRequestToChangeCount();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<TestSettings> _testSettings{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
};

}  // namespace Quellbank

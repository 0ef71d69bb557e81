#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "engine/base/Ref.h"
#include "game/GameplayRoot.h"

namespace Quellbank {

struct StartGameRequest;

// Hands over to the gameplay root once the start button asked for it. The
// request is left to the menu's one-frame removal that follows.
class StartGameSystem final : public Ecs::System {
  public:
    explicit StartGameSystem(GameplayRoot& gameplayRoot) : _gameplayRoot(gameplayRoot) {}

    void Run();

  private:
    Ecs::Injected<Ecs::Filter<StartGameRequest>> _startGameFilter{this};
    // Tested for life when used: a root destroyed meanwhile is an error, not a crash.
    Engine::Ref<GameplayRoot> _gameplayRoot;
};

}  // namespace Quellbank

#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/WinLoseScreen.h"

namespace Quellbank {

// Ends the run a finish request asks for: marks the game as over, shows the
// result screen with the animation of a win or a loss, and tells the
// publisher. The stored level is not touched here; the stairs raised it
// already, so a restart after a win plays the next level. A win also shows
// the step the tower reached and the coins its factor earns; the publisher
// still gets no score.
class FinishGameSystem final : public Ecs::System {
  public:
    void Run() { ResolveFinishGame(); }

  private:
    void ResolveFinishGame();
    // Turns the authored win screen into the loss screen.
    static void ShowLevelFailed(const WinLoseScreen& screen);
    // reached is null for a loss and for a tower that touched no step.
    static void ShowTowerReward(const WinLoseScreen& screen, const StairsReachedComponent* reached);
    static void PlayResultAnimation(const WinLoseScreen& screen, FinishGameVariant variant);

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<FinishGameRequest>> _finishGameRequestFilter{this};
    Ecs::Injected<Ecs::Filter<StairsReachedComponent>> _stairsReachedFilter{this};
    Ecs::Injected<Environment> _environment{this};
};

}  // namespace Quellbank

#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "engine/base/Ref.h"
#include "engine/core/Transform.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/Settings.h"

namespace Quellbank {

// The level number and the progress bar of the gameplay screen. The bar's
// first eighth is full from the start, the next three quarters follow the
// crowd towards the finish line, and the last eighth, the star, fills once
// the crowd has crossed it. The bar stops following the crowd at game over.
class ProcessGameplayScreenSystem final : public Ecs::System {
  public:
    void Init();
    void Run() {
        FillProgress();
        FillStar();
    }

  private:
    void FillProgress();
    void FillStar();
    // From the agents container to the finish line, in all three axes.
    float GetMagnitude() const;

    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Ecs::Filter<EnterStairsEvent>> _enterStairsEventFilter{this};
    Ecs::Injected<Environment> _environment{this};
    Ecs::Injected<Settings> _settings{this};
    Engine::Ref<Engine::Transform> _finishEffector;
    // The distance at the start of the run.
    float _fullPath = 0.0f;
};

}  // namespace Quellbank

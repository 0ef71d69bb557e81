#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/Settings.h"

namespace Quellbank {

// Keeps the camera at the offset from the crowd it was authored with, easing
// after it and, while the run lasts, never further sideways than the course's
// band.
class CameraBehaviourSystem final : public Ecs::System {
  public:
    // Share of the way to its place the camera goes each frame.
    static constexpr float FollowFactor = 0.2f;

    void Init();
    void Run() { CameraFollow(); }

  private:
    void CameraFollow();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<CameraOffsetComponent>> _offsetFilter{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Environment> _environment{this};
    Ecs::Injected<Settings> _settings{this};
};

}  // namespace Quellbank

#pragma once

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "game/CrowdComponents.h"
#include "game/FlowComponents.h"
#include "game/LevelComponents.h"
#include "game/Settings.h"

namespace Quellbank {

// Slides every raft sideways by the frame's steering, wrapping a raft that
// leaves the lane round to its other side, and bobs them all on one swell.
// Each raft's slide of the frame is kept for the crowd riding it. The rafts
// freeze once the game is over.
class MoveRaftsSystem final : public Ecs::System {
  public:
    // A raft's local x stays within [-LaneHalfWidth, LaneHalfWidth].
    static constexpr float LaneHalfWidth = 40.0f;
    static constexpr float LaneWidth = 2.0f * LaneHalfWidth;

    void Run();

  private:
    void MoveRafts();
    void RaftSwinging();

    Ecs::Injected<Ecs::Filter<RaftComponent>> _raftsFilter{this};
    Ecs::Injected<Ecs::Filter<InputComponent>> _inputFilter{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Settings> _settings{this};
};

}  // namespace Quellbank

#pragma once

#include "engine/base/Ref.h"

// Requests, events and markers that carry a run from the start button to its end.
namespace Quellbank {

class StairStep;

// Menu world only: the start button was pressed.
struct StartGameRequest {};

enum class FinishGameVariant : int { Lose = 0, Win = 1 };

// A request made without a value is a loss.
struct FinishGameRequest {
    Quellbank::FinishGameVariant FinishGameVariant = Quellbank::FinishGameVariant::Lose;
};

// Never removed: once present, everything that moves stops for the rest of the run.
struct GameOverTag {};

// The crowd touched the finish line in this run phase.
struct EnterStairsEvent {};

// Stays while the tower marches; its consumer destroys it when the run is won.
struct MoveAgentsToStairsRequest {};

// The highest stair step an agent of the tower has touched, on one entity
// made at the first step contact: what the tower earned, for the result
// screen and the step's highlight.
struct StairsReachedComponent {
    Engine::Ref<StairStep> Step;
    // 1 for the first step.
    int StepNumber = 0;
    float Multiplier = 0.0f;
};

// The crowd size wanted, as an absolute number of player agents. Requests wait
// in the world and are carried out one per run phase.
struct ChangeAgentsCountRequest {
    int NewAgentsCount = 0;
    // Only to lay the crowd out in rings again: the size is the crowd's when
    // the request is carried out, as agents may die while it waits, and none
    // of them may come back.
    bool Relayout = false;
};

}  // namespace Quellbank

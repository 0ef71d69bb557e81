#pragma once

// Requests, events and markers that carry a run from the start button to its end.
namespace Quellbank {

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

// The crowd size wanted, as an absolute number of player agents. Requests wait
// in the world and are carried out one per run phase.
struct ChangeAgentsCountRequest {
    int NewAgentsCount = 0;
};

}  // namespace Quellbank

#pragma once

#include <cstddef>
#include <string>

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "game/Components.h"
#include "game/Environment.h"
#include "game/Settings.h"

namespace Quellbank {

// At the finish line: the set's confetti, the stored level one up, the march
// onto the stairs begun, the crowd's own label hidden, and the survivors
// stacked into a tower of centred rows, widest at the bottom, so that higher
// rows reach higher steps.
class CreateStairsPyramidSystem final : public Ecs::System {
  public:
    // How many rows of each width the tower has.
    struct Pyramid {
        int X1 = 0;
        int X3 = 0;
        int X5 = 0;
        int X7 = 0;
        int X9 = 0;
        int X11 = 0;

        // One line per width, narrowest first: "X1 2\nX3 1\n...".
        std::string ToString() const;
        bool operator==(const Pyramid&) const = default;
    };

    // Where the rows stand in the agents container: the bottom one this high,
    // each next one a step's rise higher, so that row k walks into step k.
    static constexpr float BottomRowHeight = 1.0f;
    static constexpr float RowSpacing = 2.5f;
    // The tower takes this long per row shared out over the crowd: a large
    // crowd stacks quickly, a lone agent rises slowly.
    static constexpr float TowerSeconds = 12.0f;

    void Run() { RunWhenEnterStairs(); }
    void RunWhenEnterStairs();

    // The rows for count agents: one agent is always kept for the top, then
    // rows as wide as what is left allows, and leftovers too few for a row of
    // 3 become single-agent rows. The rows hold exactly count agents for any
    // count of 1 or more; an empty crowd still gets its top row.
    static Pyramid BuildPyramid(int count);

    // Lays the agents of filter indexes [fromIndex, toIndex) as one row at
    // local height nextYPosition, centred on the container's axis with a
    // spacing of 1, and appends their moves, one after another, to sequence.
    void SetAgentsLine(std::size_t fromIndex, std::size_t toIndex, float nextYPosition,
                       Engine::Sequence& sequence);

  private:
    Engine::Routine PlayConfetti();
    void AdvanceStoredLevel();
    void HideCrowdLabel();
    void StackTower();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<EnterStairsEvent>> _enterStairsFilter{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _agentsFilter{this};
    Ecs::Injected<Ecs::Filter<CounterLabelComponent>> _counterLabelFilter{this};
    Ecs::Injected<Environment> _environment{this};
    Ecs::Injected<Settings> _settings{this};
};

}  // namespace Quellbank

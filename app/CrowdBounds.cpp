#include "app/CrowdBounds.h"

#include "game/RingLayout.h"

namespace Quellbank::Host::CrowdBounds {

float CrowdWidth(int agents, float agentRadius) {
    const float rings = static_cast<float>(RingLayout::RingsFor(agents));
    return 2.0f * (rings * RingLayout::RingSpacing + SlotJitter + agentRadius);
}

// One agent is kept for the top; each pass lays at most one row of each
// width, widest first, and what is too few for a row of 3 ends up as rows of
// one.
int TowerRows(int agents) {
    int rows = 1;
    int remaining = agents - 1;
    while (remaining > 0) {
        for (const int width : {11, 9, 7, 5, 3}) {
            if (remaining >= width) {
                ++rows;
                remaining -= width;
            }
        }
        if (remaining <= 2) {
            rows += remaining;
            break;
        }
    }
    return rows;
}

}  // namespace Quellbank::Host::CrowdBounds

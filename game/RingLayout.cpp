/*
 * Spaces slots evenly round a circle and counts rings by running Lay itself, so the count follows
 * any change to the layout rule.
 */
#include "game/RingLayout.h"

#include <cmath>

namespace Quellbank::RingLayout {

float SlotAngle(int index, int count) {
    constexpr float Pi = 3.1415927f;
    return 2.0f * Pi * static_cast<float>(index) / static_cast<float>(count);
}

glm::vec2 SlotPoint(float radius, int index, int count) {
    const float angle = SlotAngle(index, count);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

int RingsFor(int agentsCount) {
    int rings = 0;
    Lay(agentsCount, [&](float radius, int, int) {
        // The centre arrives with radius 0 and is skipped: 10 agents give 2 rings.
        if (radius > 0.0f) {
            ++rings;
        }
    });
    return rings;
}

}  // namespace Quellbank::RingLayout

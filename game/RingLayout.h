#pragma once

#include <algorithm>
#include <glm/vec2.hpp>

// The formation of every group of agents, the crowd's and the groups' on the
// course alike: one agent in the centre, then ring k with 8k slots at radius k.
// All rings but the last are full; the last holds what is left, in its first
// slots.
namespace Quellbank::RingLayout {

inline constexpr int FirstRingSlots = 8;
inline constexpr float RingSpacing = 1.0f;

// The angle of slot index of a ring of count slots, in radians: from the
// local +x axis towards +z, worked out in single precision as the game
// always has, so that a formation lands on exactly the same points.
float SlotAngle(int index, int count);

// Where slot index of a ring lies, as (x, z) from the formation's centre.
glm::vec2 SlotPoint(float radius, int index, int count);

// Calls ring(radius, count, deductible) for the centre (radius 0, one slot,
// always, whatever the size asked for) and then for each ring the size needs:
// count slots of which the last deductible stay empty. Returns the radius the
// next ring would have, 1 + the number of rings laid: the size the formation's
// trigger sphere is measured from.
template <class RingAction>
float Lay(int newAgentsCount, RingAction&& ring) {
    ring(0.0f, 1, 0);
    int remaining = newAgentsCount - 1;
    int ringCount = FirstRingSlots;
    float radius = RingSpacing;
    while (remaining > 0) {
        ring(radius, ringCount, std::max(0, ringCount - remaining));
        remaining -= ringCount;
        ringCount += FirstRingSlots;
        radius += RingSpacing;
    }
    return radius;
}

// How many rings a formation of agentsCount needs besides its centre.
int RingsFor(int agentsCount);

}  // namespace Quellbank::RingLayout

#include "app/CrowdBounds.h"

#include "game/CreateStairsPyramidSystem.h"
#include "game/RingLayout.h"

namespace Quellbank::Host::CrowdBounds {

float CrowdWidth(int agents, float agentRadius) {
    const float rings = static_cast<float>(RingLayout::RingsFor(agents));
    return 2.0f * (rings * RingLayout::RingSpacing + SlotJitter + agentRadius);
}

// The tower the finish stacks: as many rows as its plan has, whatever their width.
int TowerRows(int agents) {
    const CreateStairsPyramidSystem::Pyramid plan = CreateStairsPyramidSystem::BuildPyramid(agents);
    return plan.X1 + plan.X3 + plan.X5 + plan.X7 + plan.X9 + plan.X11;
}

float TowerSeconds(int agents) {
    return agents <= 0 ? 0.0f
                       : CreateStairsPyramidSystem::TowerSeconds *
                             static_cast<float>(TowerRows(agents)) / static_cast<float>(agents);
}

}  // namespace Quellbank::Host::CrowdBounds

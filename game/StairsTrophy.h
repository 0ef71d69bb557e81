#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"

namespace Quellbank {

class StairStep;

// The cup the tower climbs for. It waits on the first step and hops up to
// each higher step the tower reaches, so it stays beside the top of the tower
// wherever the climb ends.
class StairsTrophy final : public Engine::Component {
  public:
    StairsTrophy() = default;
    // A copy starts without a hop of its own.
    StairsTrophy(const StairsTrophy& other)
        : Engine::Component(other), spot(other.spot), hopSeconds(other.hopSeconds) {}

    // Where it stands on a step: x across the staircase from the step's middle,
    // y above the step's top, z from the step's front edge.
    glm::vec3 Spot() const { return spot; }

    // Hops onto step; a trophy already there stays put.
    void HopOnto(const StairStep& step);
    // Where it stands on step, in world space.
    glm::vec3 PlaceOn(const StairStep& step) const;

    static void DescribeFields(Engine::Fields<StairsTrophy>& fields);

  private:
    glm::vec3 spot{0.0f};
    float hopSeconds = 0.3f;
    Engine::Tween hop_;
};

}  // namespace Quellbank

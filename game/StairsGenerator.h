#pragma once

#include <glm/vec3.hpp>

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"

namespace Quellbank {

// A level-building aid that also marks the root of a platform set's staircase:
// each press of the 1 key of the main row builds stairsLength more steps under
// it, each a copy of stairStepTemplate (a block of unit depth, its pivot in its
// centre) reaching from its own front edge to the back of the staircase.
//
// The steps rise and run from the world origin, not from the generator: a
// staircase is built at the origin and then moved into its level with the
// generator. The running offsets carry over from one press to the next.
class StairsGenerator final : public Engine::Behaviour {
  public:
    static constexpr int MaximumStairsLength = 1000;

    StairsGenerator() = default;
    StairsGenerator(const StairsGenerator&) = default;

    const Engine::Ref<Engine::Template>& StairStepTemplate() const { return stairStepTemplate; }
    int StairsLength() const { return stairsLength; }
    // x and y: the width and height scale of every step; z is not used.
    glm::vec3 Scale() const { return scale; }
    // The rise and the run from one step to the next, world units.
    float YOffset() const { return yOffset; }
    float ZOffset() const { return zOffset; }

    static void DescribeFields(Engine::Fields<StairsGenerator>& fields);

  protected:
    void OnUpdate() override;

  private:
    void BuildStairs();
    void BuildStep();

    Engine::Ref<Engine::Template> stairStepTemplate;
    int stairsLength = 0;
    glm::vec3 scale{1.0f};
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    float _nextY = 0.0f;
    float _nextZ = 0.0f;
};

}  // namespace Quellbank

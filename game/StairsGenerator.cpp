#include "game/StairsGenerator.h"

#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Quellbank {

void StairsGenerator::OnUpdate() {
    if (GetInput().GetKeyDown(Engine::Key::Digit1) && stairsLength > 0) {
        BuildStairs();
    }
}

void StairsGenerator::BuildStairs() {
    for (int i = 0; i < stairsLength; ++i) {
        BuildStep();
    }
}

// Past the last step of a press the depth formula gives 0 and then negative
// depths: later presses add flat and then mirrored blocks, as they always have.
void StairsGenerator::BuildStep() {
    Engine::Scene& scene = GetScene();
    const Engine::Ref<Engine::SceneObject> holder = scene.CreateObject("Stair Step");
    Engine::Transform& holderTransform = holder->GetTransform();
    const Engine::Ref<Engine::SceneObject> step =
        scene.Instantiate(*stairStepTemplate, &holderTransform);
    holderTransform.SetParent(&GetTransform(), true);
    holderTransform.SetPosition(holderTransform.Position() + glm::vec3(0.0f, _nextY, _nextZ));

    Engine::Transform& stepTransform = step->GetTransform();
    stepTransform.SetLocalScale(
        {scale.x, scale.y, zOffset * static_cast<float>(stairsLength) - _nextZ});
    const glm::vec3 at = stepTransform.Position();
    stepTransform.SetPosition({at.x, at.y, at.z + stepTransform.LocalScale().z * 0.5f});

    _nextY += yOffset;
    _nextZ += zOffset;
}

void StairsGenerator::DescribeFields(Engine::Fields<StairsGenerator>& fields) {
    fields.Field("stairStepTemplate", &StairsGenerator::stairStepTemplate);
    // A slip of the keyboard in a level file must not build a million blocks
    // at one key press; 0 or less builds nothing.
    fields.Field("stairsLength", &StairsGenerator::stairsLength)
        .Range(std::numeric_limits<int>::min(), MaximumStairsLength);
    fields.Field("scale", &StairsGenerator::scale);
    fields.Field("yOffset", &StairsGenerator::yOffset);
    fields.Field("zOffset", &StairsGenerator::zOffset);
}

}  // namespace Quellbank

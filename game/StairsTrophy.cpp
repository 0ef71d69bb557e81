#include "game/StairsTrophy.h"

#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/StairStep.h"

namespace Quellbank {

glm::vec3 StairsTrophy::PlaceOn(const StairStep& step) const {
    // A step is a block with its pivot in its centre, reaching from its front
    // edge to the back of the staircase.
    const Engine::Transform& block = step.GetTransform();
    const glm::vec3 centre = block.Position();
    const glm::vec3 size = block.LossyScale();
    return {centre.x + spot.x, centre.y + size.y * 0.5f + spot.y,
            centre.z - size.z * 0.5f + spot.z};
}

void StairsTrophy::HopOnto(const StairStep& step) {
    Engine::Transform& transform = GetTransform();
    const glm::vec3 target = PlaceOn(step);
    if (target == transform.Position()) {
        return;
    }
    // Two steps reached in quick succession: the hop to the higher one starts
    // from wherever the first has got to.
    hop_.Kill();
    hop_ = Engine::Tween::Move(transform, target, hopSeconds).SetEase(Engine::Ease::OutBack);
}

void StairsTrophy::DescribeFields(Engine::Fields<StairsTrophy>& fields) {
    fields.Field("spot", &StairsTrophy::spot);
    fields.Field("hopSeconds", &StairsTrophy::hopSeconds).Optional().Range(0.0f, 5.0f);
}

}  // namespace Quellbank

/*
 * Works out the combined effect of the canvas groups on an object and above it. The three static
 * queries share one walk from the object up to its root and fold each enabled group into a neutral
 * starting value, so an object under no group gets alpha 1 and true for both flags.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// One object may carry several groups, and each enabled one is visited.
template <class Visit>
void ForEachGroup(const SceneObject& object, Visit&& visit) {
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        for (const auto& group : t->Object().GetComponents<CanvasGroup>()) {
            if (group->Enabled()) {
                visit(*group);
            }
        }
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    // std::clamp would let NaN through, and it would then spoil every product in AlphaAt.
    alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1.0f;
    // Groups at 0.5 and 0.4 give 0.2.
    ForEachGroup(object, [&](const CanvasGroup& group) { alpha *= group.alpha_; });
    return alpha;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object,
                 [&](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts_; });
    return blocks;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        interactable = interactable && group.interactable_;
    });
    return interactable;
}

void CanvasGroup::DescribeFields(Fields<CanvasGroup>& fields) {
    fields.Field("alpha", &CanvasGroup::alpha_).Optional().Range(0.0f, 1.0f);
    fields.Field("interactable", &CanvasGroup::interactable_).Optional();
    fields.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_).Optional();
}

}  // namespace Engine

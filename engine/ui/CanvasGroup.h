#pragma once

#include "engine/core/Component.h"

namespace Engine {

class SceneObject;

// Fades and gates a whole branch of the UI: every widget on the group's object
// and below it is drawn with its alpha multiplied by the group's (and by every
// enclosing group's). A widget under a group at alpha 0 is invisible and takes
// no pointer events; one under a group that does not block raycasts is drawn
// but passed through; one under a group that is not interactable still blocks
// the pointer but its buttons do not click. A disabled group has no effect.
class CanvasGroup final : public Component {
  public:
    float Alpha() const { return alpha_; }
    // Clamped to [0, 1]; a value that is not a number counts as 0.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // The product of the alphas of the enabled groups on object and its ancestors.
    static float AlphaAt(const SceneObject& object);
    // No enabled group on object or above it turns these off.
    static bool BlocksRaycastsAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);

    static void DescribeFields(Fields<CanvasGroup>& fields);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace Engine

/*
 * Each frame the touches are checked first: a finger that moved sideways switches the whole hint
 * off. Otherwise the first child is placed on a sine wave around its remembered home.
 */
#include "game/DragHint.h"

#include <cmath>
#include <numbers>

#include "engine/base/Time.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"

namespace Quellbank {

void DragHint::OnUpdate() {
    const Engine::Input& input = GetInput();
    for (int i = 0; i < input.GetTouchCount(); ++i) {
        // A tap on the start button is no drag; a finger that slides is.
        if (input.GetTouch(i).DeltaPosition.x != 0.0f) {
            Object().SetActive(false);
            return;
        }
    }
    const Engine::Transform& transform = GetTransform();
    if (transform.ChildCount() == 0) {
        return;
    }
    const Engine::Ref<Engine::UiRect> rect =
        transform.GetChild(0).Object().GetComponent<Engine::UiRect>();
    if (!rect) {
        return;
    }
    // Kept once, before the first write below; read later, the position would already include the
    // swing and the finger would drift.
    if (!home_) {
        home_ = rect->AnchoredPosition();
    }
    const double turn = 2.0 * std::numbers::pi * GetTime().GameTime() / Period;
    // With the defaults, 0.4 s into a period is a quarter turn: the sine is 1 and the finger
    // stands 160 units right of home.
    rect->SetAnchoredPosition({home_->x + Travel * static_cast<float>(std::sin(turn)), home_->y});
}

}  // namespace Quellbank

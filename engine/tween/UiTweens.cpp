// The tweens of UI widgets: colours, alphas, fill amounts, anchored positions.

#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace Engine {

// The getter and setter capture nothing and are handed the widget as an argument, so they hold no
// reference of their own to it. This tween writes all four channels, alpha included, so a Fade on
// the same graphic at the same time competes with it for the alpha.
Tween Tween::ToColor(Graphic& graphic, Color end, float duration) {
    return Detail::PropertyTween(
        graphic, [](Graphic& g) { return g.GetColor(); },
        [](Graphic& g, Color c) { g.SetColor(c); }, end, duration);
}

Tween Tween::Fade(Graphic& graphic, float alpha, float duration) {
    // Alpha alone: whatever else changes the colour's other channels meanwhile
    // keeps its say.
    return Detail::PropertyTween(
        graphic, [](Graphic& g) { return g.GetColor().A; },
        [](Graphic& g, float a) { g.SetColor(g.GetColor().WithAlpha(a)); }, alpha, duration);
}

// SetFillAmount clamps what it is given: a value of 1.1 is stored as 1.
Tween Tween::Fill(Image& image, float amount, float duration) {
    return Detail::PropertyTween(
        image, [](Image& i) { return i.FillAmount(); },
        [](Image& i, float a) { i.SetFillAmount(a); }, amount, duration);
}

// Only the group's own alpha changes. Widgets below keep their colours and pick up the fade
// through CanvasGroup::AlphaAt.
Tween Tween::Fade(CanvasGroup& group, float alpha, float duration) {
    return Detail::PropertyTween(
        group, [](CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, float a) { g.SetAlpha(a); }, alpha, duration);
}

Tween Tween::MoveAnchored(UiRect& rect, glm::vec2 end, float duration) {
    return Detail::PropertyTween(
        rect, [](UiRect& r) { return r.AnchoredPosition(); },
        [](UiRect& r, glm::vec2 p) { r.SetAnchoredPosition(p); }, end, duration);
}

Tween Tween::MoveAnchoredX(UiRect& rect, float end, float duration) {
    return Detail::PropertyTween(
        rect, [](UiRect& r) { return r.AnchoredPosition().x; },
        [](UiRect& r, float x) {
            // The other coordinate is read anew at each write, so an X and a Y tween can run on
            // one rect together: with y moved to 40 meanwhile, writing x 15 gives (15, 40).
            r.SetAnchoredPosition({x, r.AnchoredPosition().y});
        },
        end, duration);
}

Tween Tween::MoveAnchoredY(UiRect& rect, float end, float duration) {
    return Detail::PropertyTween(
        rect, [](UiRect& r) { return r.AnchoredPosition().y; },
        [](UiRect& r, float y) {
            // As for X, the current x is kept and not one remembered from the start.
            r.SetAnchoredPosition({r.AnchoredPosition().x, y});
        },
        end, duration);
}

}  // namespace Engine

/*
 * Turns the graphics listed by CollectUiGraphics into a JSON array without drawing anything or
 * needing GL calls of its own. It reads the same rectangles, fill and effective colours that
 * UiRenderer draws from, so the two have to change together.
 */
#include "engine/render/UiSnapshot.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiRect.h"

namespace Engine::Render {
namespace {

std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    // Walks up to the root, putting each name in front: "Start", then "Menu/Start", then
    // "UI/Menu/Start".
    for (const Transform* up = object.GetTransform().Parent(); up != nullptr; up = up->Parent()) {
        path = up->Object().Name() + "/" + path;
    }
    return path;
}

nlohmann::json Corners(const Rect& rect) {
    return {rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
}

// Clamps before scaling, so 1.7 gives 255 and 0.5 gives 127.5, rounded to 128.
int Channel(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

nlohmann::json DescribeUi(const Scene& scene) {
    nlohmann::json widgets = nlohmann::json::array();
    for (const Ref<Graphic>& graphic : CollectUiGraphics(scene)) {
        const SceneObject& object = graphic->Object();
        const Color color = graphic->EffectiveColor();
        nlohmann::json widget = {
            {"path", PathOf(object)},
            {"rect", Corners(graphic->GetRect()->WorldRect())},
            {"color", {Channel(color.R), Channel(color.G), Channel(color.B), Channel(color.A)}},
        };
        if (const auto* image = dynamic_cast<const Image*>(graphic.Get())) {
            widget["kind"] = "image";
            widget["drawn"] = Corners(image->FilledRect());
            widget["sprite"] = image->HasSprite();
        } else if (const auto* text = dynamic_cast<const Text*>(graphic.Get())) {
            widget["kind"] = "text";
            // For text this is the whole box, not the extent of its glyphs.
            widget["drawn"] = widget["rect"];
            widget["text"] = text->GetText();
        }
        const Ref<Button> button = object.GetComponentInParent<Button>();
        // The test for a button comes first, so a widget without one gets false and nothing is
        // read through an empty reference.
        widget["button"] = button && button->IsActiveAndEnabled() && button->IsInteractable();
        widgets.push_back(std::move(widget));
    }
    return widgets;
}

}  // namespace Engine::Render

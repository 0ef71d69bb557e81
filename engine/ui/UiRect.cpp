/*
 * Computes where a UI rectangle lies by composing spaces from the canvas down to the widget. Place
 * finds the parent's space and the anchor points in it, SpaceIn adds one rectangle's own settings,
 * and OwnSpace joins the two or takes the canvas's space. The getters read their answer off
 * OwnSpace, while the setters solve the same equations backwards for one stored field. No result
 * is stored, so a change to a parent shows at the next call.
 */
#include "engine/ui/UiRect.h"

#include <vector>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {

struct Layer {
    const UiRect* Widget = nullptr;
    const Canvas* Root = nullptr;
};

// The nearest UiRect or Canvas above object, passing over plain objects.
Layer LayerAbove(const SceneObject& object) {
    for (const Transform* t = object.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        const SceneObject& above = t->Object();
        // The canvas is tested before the UiRect, so that a canvas object's own UiRect never
        // enters the chain as a parent.
        if (auto canvas = above.GetComponent<Canvas>()) {
            return {nullptr, canvas.Get()};
        }
        if (auto rect = above.GetComponent<UiRect>()) {
            return {rect.Get(), nullptr};
        }
    }
    return {};
}

}  // namespace

UiRect::Space UiRect::SpaceIn(const Space& parent) const {
    const glm::vec2 low = parent.Local.Min + anchorMin_ * parent.Local.Size();
    const glm::vec2 high = parent.Local.Min + anchorMax_ * parent.Local.Size();
    const glm::vec2 size = (high - low) + sizeDelta_;
    // On a 1080 x 1920 parent with its minimum at 0, anchors and pivot of 0.5 and no offset put
    // the pivot at (540, 960). A size of 400 x 160 then makes Local run from (-200, -80) to (200,
    // 80).
    const glm::vec2 pivotAt = low + (high - low) * pivot_ + anchoredPosition_;
    const glm::vec3 scale = GetTransform().LocalScale();
    Space own;
    // Only the parent's scale moves the origin. The object's own scale goes into own.Scale, so
    // scaling leaves the pivot where it is.
    own.Origin = parent.Origin + parent.Scale * pivotAt;
    own.Scale = parent.Scale * glm::vec2(scale.x, scale.y);
    own.Local = {-pivot_ * size, (glm::vec2(1.0f) - pivot_) * size};
    return own;
}

UiRect::Placement UiRect::Place() const {
    // Top-down from the canvas, without recursion, so that a deep tree of
    // widgets costs a loop and not the stack.
    std::vector<const UiRect*> chain;
    const Canvas* canvas = nullptr;
    for (Layer layer = LayerAbove(Object()); layer.Widget != nullptr || layer.Root != nullptr;
         layer = LayerAbove(layer.Widget->Object())) {
        // The break must come before the loop's step, which dereferences layer.Widget, null when a
        // canvas was found.
        if (layer.Root != nullptr) {
            canvas = layer.Root;
            break;
        }
        chain.push_back(layer.Widget);
    }
    Space space;
    if (canvas != nullptr) {
        const float factor = canvas->ScaleFactor();
        space.Scale = glm::vec2(factor);
        // Dividing by the factor gives canvas units: a 1080 x 1920 screen at factor 2 is 540 x 960
        // units.
        space.Local = {glm::vec2(0.0f), canvas->ScreenSize() / factor};
    }
    // The chain was gathered from the nearest parent up, so it is applied in reverse, outermost
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        space = (*it)->SpaceIn(space);
    }
    Placement placement;
    placement.Parent = space;
    placement.AnchorLow = space.Local.Min + anchorMin_ * space.Local.Size();
    placement.AnchorHigh = space.Local.Min + anchorMax_ * space.Local.Size();
    return placement;
}

UiRect::Space UiRect::OwnSpace() const {
    if (auto canvas = Object().GetComponent<Canvas>()) {
        const float factor = canvas->ScaleFactor();
        Space space;
        space.Scale = glm::vec2(factor);
        space.Local = {glm::vec2(0.0f), canvas->ScreenSize() / factor};
        return space;
    }
    return SpaceIn(Place().Parent);
}

glm::vec2 UiRect::Size() const {
    return OwnSpace().Local.Size();
}

void UiRect::SetSize(glm::vec2 size) {
    const Placement placement = Place();
    // Inverse of the size in SpaceIn. Anchors spanning 300 units and a wanted width of 280 give a
    // delta of -20.
    sizeDelta_ = size - (placement.AnchorHigh - placement.AnchorLow);
}

Rect UiRect::LocalRect() const {
    return OwnSpace().Local;
}

Rect UiRect::WorldRect() const {
    const Space space = OwnSpace();
    // With a negative scale Local.Min can land beyond Local.Max on the screen, so the points are
    // passed as two corners.
    return Rect::FromCorners(space.Origin + space.Scale * space.Local.Min,
                             space.Origin + space.Scale * space.Local.Max);
}

glm::vec2 UiRect::WorldPosition() const {
    return OwnSpace().Origin;
}

void UiRect::SetWorldPosition(glm::vec2 screenPoint) {
    if (Object().GetComponent<Canvas>()) {
        throw EngineError("the UI rectangle of a canvas follows the screen and cannot be moved");
    }
    const Placement placement = Place();
    const glm::vec2 scale = placement.Parent.Scale;
    // Checked before the division below, and before anything is changed, so a throw leaves the
    // rectangle where it was.
    if (scale.x == 0.0f || scale.y == 0.0f) {
        throw EngineError("the UI rectangle on '" + Name() +
                          "' cannot be placed: a parent is scaled to nothing");
    }
    const glm::vec2 pivotAt = (screenPoint - placement.Parent.Origin) / scale;
    const glm::vec2 reference =
        placement.AnchorLow + (placement.AnchorHigh - placement.AnchorLow) * pivot_;
    anchoredPosition_ = pivotAt - reference;
}

glm::vec2 UiRect::WorldScale() const {
    return OwnSpace().Scale;
}

glm::vec2 UiRect::LocalToScreen(glm::vec2 local) const {
    const Space space = OwnSpace();
    return space.Origin + space.Scale * local;
}

Ref<Canvas> UiRect::GetCanvas() const {
    return Object().GetComponentInParent<Canvas>();
}

void UiRect::DescribeFields(Fields<UiRect>& fields) {
    fields.Field("anchorMin", &UiRect::anchorMin_).Optional();
    fields.Field("anchorMax", &UiRect::anchorMax_).Optional();
    fields.Field("pivot", &UiRect::pivot_).Optional();
    fields.Field("sizeDelta", &UiRect::sizeDelta_).Optional();
    fields.Field("anchoredPosition", &UiRect::anchoredPosition_).Optional();
}

}  // namespace Engine

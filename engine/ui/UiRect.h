#pragma once

#include <glm/vec2.hpp>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace Engine {

class Canvas;

// The place of a widget: a rectangle laid out inside its parent rectangle.
//
// The parent is the nearest ancestor object with a UiRect or a Canvas (plain
// objects in between are passed over); the canvas's rectangle is the whole
// screen in canvas units. Anchors are fractions of the parent's rectangle:
// with AnchorMin equal to AnchorMax the rectangle hangs at that point with
// the size SizeDelta, otherwise it stretches with the parent and SizeDelta is
// how much larger than the anchored area it is. The pivot is the point of the
// rectangle (as fractions of its size) that AnchoredPosition places, measured
// from the anchors' reference point (the point between them at the pivot's
// fractions). The object's local scale (x and y) scales the rectangle and
// everything under it about the pivot; its rotation is for drawing only.
//
// World values are screen pixels from the bottom-left corner, y up, the same
// space as pointer positions and the camera's screen points. They are computed
// from the parents on every call. A rectangle that is under no canvas is laid
// out against the screen's bottom-left corner at a scale of 1.
//
// An object with a Canvas is the canvas: its own UiRect, if it has one,
// follows the screen and its settings are ignored.
class UiRect final : public Component {
  public:
    glm::vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 anchor) { anchorMin_ = anchor; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 anchor) { anchorMax_ = anchor; }
    // Both anchors at once.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot) { pivot_ = pivot; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 delta) { sizeDelta_ = delta; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 position) { anchoredPosition_ = position; }

    // The rectangle's size in canvas units (before its own scale).
    glm::vec2 Size() const;
    // Changes SizeDelta so that the rectangle gets this size in its parent.
    void SetSize(glm::vec2 size);
    // The rectangle in its own units, the pivot at the origin.
    Rect LocalRect() const;

    // On the screen, in pixels.
    Rect WorldRect() const;
    // Where the pivot is on the screen.
    glm::vec2 WorldPosition() const;
    // Moves the rectangle (through AnchoredPosition) so that its pivot lands on
    // this screen point. Throws EngineError when a parent is scaled to nothing.
    void SetWorldPosition(glm::vec2 screenPoint);
    // Screen pixels per unit of the rectangle's own space.
    glm::vec2 WorldScale() const;
    // A point of the rectangle's own space (LocalRect) on the screen.
    glm::vec2 LocalToScreen(glm::vec2 local) const;

    // The canvas the rectangle is laid out on: the nearest one on this object
    // or an ancestor; empty when there is none.
    Ref<Canvas> GetCanvas() const;

    static void DescribeFields(Fields<UiRect>& fields);

  private:
    // A rectangle's own space: screen = Origin + Scale * local.
    struct Space {
        glm::vec2 Origin{0.0f};
        glm::vec2 Scale{1.0f};
        Rect Local;
    };
    struct Placement {
        Space Parent;
        glm::vec2 AnchorLow{0.0f};
        glm::vec2 AnchorHigh{0.0f};
    };

    Placement Place() const;
    Space OwnSpace() const;
    Space SpaceIn(const Space& parent) const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    glm::vec2 anchoredPosition_{0.0f};
};

}  // namespace Engine

#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace Engine {

class UiRect;

// A widget that draws something in its object's UiRect: the common part of
// images and text labels. Graphics are also what the pointer hits: a graphic
// that is a raycast target takes pointer events for its object (and, by
// bubbling, for the objects above it).
class Graphic : public Component {
  public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The colour it is drawn with: its own, the alpha multiplied by the
    // enclosing canvas groups'.
    Color EffectiveColor() const;
    // The UiRect on the same object; empty when it has none, and then the
    // graphic is neither drawn nor hit.
    Ref<UiRect> GetRect() const;

    static void DescribeFields(Fields<Graphic>& fields);

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

  private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace Engine

#pragma once

#include <glm/vec2.hpp>

#include "engine/base/Rect.h"
#include "engine/core/Component.h"

namespace Engine {

// The root of a screen-space user interface. Widgets below it are laid out in
// canvas units: the canvas is as many units wide and high as the screen has
// pixels divided by the scale factor, and the factor is chosen so that the
// reference resolution fits the screen.
//
// Match blends which side of the screen the reference follows: 0 scales by
// width (a 1080-unit-wide layout fills any screen's width), 1 by height, and
// values between blend the two logarithmically, so 0.5 on a screen twice as
// wide and equally high as the reference gives a factor of sqrt(2), not 1.5.
//
// Canvases draw in the order of their sort order, lower first; between equal
// sort orders, in hierarchy order. A canvas inside another canvas's tree is a
// root of its own, drawn by its own sort order.
class Canvas final : public Component {
  public:
    static constexpr glm::vec2 DefaultReferenceResolution{1080.0f, 1920.0f};

    glm::vec2 ReferenceResolution() const { return referenceResolution_; }
    // Throws EngineError for a size that is not positive.
    void SetReferenceResolution(glm::vec2 resolution);
    float Match() const { return match_; }
    // Throws EngineError outside [0, 1].
    void SetMatch(float match);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }

    // The runtime's screen, in pixels.
    glm::vec2 ScreenSize() const;
    // Screen pixels per canvas unit on this screen.
    float ScaleFactor() const;
    // The canvas in canvas units, its lower-left corner at the origin.
    glm::vec2 Size() const { return ScreenSize() / ScaleFactor(); }
    // The whole screen, in pixels.
    Rect WorldRect() const { return {glm::vec2(0.0f), ScreenSize()}; }

    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);

    static void DescribeFields(Fields<Canvas>& fields);

  private:
    glm::vec2 referenceResolution_ = DefaultReferenceResolution;
    float match_ = 0.0f;
    int sortOrder_ = 0;
};

}  // namespace Engine

/*
 * Checks a canvas's settings and turns screen size, reference resolution and match into a scale
 * factor. The setters throw before storing anything, so a refused value leaves the old one in
 * place. The factor is worked out from the runtime's screen at each call and not kept, so it
 * follows a change of screen size.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <glm/common.hpp>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// Infinity passes the comparison with 0, hence the finite test; a zero side would make
// ScaleFactorFor divide by zero.
bool IsPositive(glm::vec2 size) {
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f;
}

}  // namespace

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    if (!IsPositive(resolution)) {
        throw EngineError("a canvas needs a positive reference width and height");
    }
    referenceResolution_ = resolution;
}

void Canvas::SetMatch(float match) {
    // Negating the range test also refuses NaN, which fails both comparisons.
    if (!(match >= 0.0f && match <= 1.0f)) {
        throw EngineError("a canvas match lies from 0 (width) to 1 (height)");
    }
    match_ = match;
}

glm::vec2 Canvas::ScreenSize() const {
    return GetRuntime().ScreenSize();
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(ScreenSize(), referenceResolution_, match_);
}

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    // In log space a screen twice as wide and half as high as the reference
    // balances out at match 0.5, as it should; a linear blend would not.
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    // With reference 1080x1920, screen 2160x960 and match 0.5, the logs are 1 and -1, the blend is
    // 0 and the factor 1; averaging 2 and 0.5 would give 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::DescribeFields(Fields<Canvas>& fields) {
    fields.Field("referenceResolution", &Canvas::referenceResolution_).Optional();
    fields.Field("match", &Canvas::match_).Optional().Range(0.0f, 1.0f);
    fields.Field("sortOrder", &Canvas::sortOrder_).Optional();
    fields.Check([](const Canvas& canvas) -> std::string {
        if (!IsPositive(canvas.referenceResolution_)) {
            return "\"referenceResolution\" needs a positive width and height";
        }
        return {};
    });
}

}  // namespace Engine

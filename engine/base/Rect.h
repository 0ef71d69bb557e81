#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace Engine {

// An axis-aligned rectangle on the screen or in a UI rectangle's own space,
// from its lower-left corner (Min) to its upper-right one (Max).
struct Rect {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    glm::vec2 Size() const { return Max - Min; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    // Edges included, so a point on the border between two widgets hits both
    // and the one in front wins.
    bool Contains(glm::vec2 point) const {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    // The rectangle spanned by two corners in any order.
    static Rect FromCorners(glm::vec2 a, glm::vec2 b) { return {glm::min(a, b), glm::max(a, b)}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine

#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace Engine::Render {

BoundingSphere Transformed(const BoundingSphere& local, const glm::mat4& model) {
    const glm::mat3 axes(model);
    const float scale =
        std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
    return {glm::vec3(model * glm::vec4(local.Centre, 1.0f)), local.Radius * scale};
}

Frustum::Frustum(const glm::mat4& viewProjection) {
    // A point p is inside when row3 . p +- rowN . p >= 0, for each of the
    // first three rows (glm's matrices are stored by columns).
    const glm::mat4 rows = glm::transpose(viewProjection);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(axis * 2)] = rows[3] + rows[axis];
        planes_[static_cast<std::size_t>(axis * 2 + 1)] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) {
            plane /= length;
        }
    }
}

bool Frustum::Sees(const BoundingSphere& sphere) const {
    // A sphere that is not finite (a broken transform) stays drawn: culling
    // must never be what hides a fault.
    if (!std::isfinite(sphere.Radius) || !std::isfinite(sphere.Centre.x) ||
        !std::isfinite(sphere.Centre.y) || !std::isfinite(sphere.Centre.z)) {
        return true;
    }
    for (const glm::vec4& plane : planes_) {
        if (glm::dot(glm::vec3(plane), sphere.Centre) + plane.w < -sphere.Radius) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine::Render

/*
 * Carries the eight corners of a collider's local box into world space and bounds them, so a
 * rotated shape may get a looser box than it fills.
 */
#include "app/WorldBox.h"

#include <algorithm>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Quellbank::Host {

WorldBox BoundsOf(const Engine::Collider& collider) {
    const Engine::ColliderShape shape = collider.LocalShape();
    glm::vec3 half = shape.Size * 0.5f;
    if (shape.Form == Engine::ColliderShape::Kind::Sphere) {
        half = glm::vec3(shape.Radius);
    } else if (shape.Form == Engine::ColliderShape::Kind::Capsule) {
        half = glm::vec3(shape.Radius);
        // Height includes the caps: radius 0.5 gives 1 for height 2, but still 0.5 for height 0.6.
        half[static_cast<int>(shape.Along)] = std::max(shape.Radius, shape.Height * 0.5f);
    }
    const glm::mat4 toWorld = collider.GetTransform().LocalToWorldMatrix();
    WorldBox box;
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 pick the x, y and z sides: corner 5 is (+, -, +).
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                             (corner & 4) ? 1.0f : -1.0f);
        const glm::vec3 at(toWorld * glm::vec4(shape.Center + sign * half, 1.0f));
        // Starting from the zero defaults instead would stretch every box to the world origin.
        box.Min = first ? at : glm::min(box.Min, at);
        box.Max = first ? at : glm::max(box.Max, at);
        first = false;
    }
    return box;
}

}  // namespace Quellbank::Host

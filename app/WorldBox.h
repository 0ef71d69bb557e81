#pragma once

#include <glm/vec3.hpp>

namespace Engine {
class Collider;
}

namespace Quellbank::Host {

// An axis-aligned box in world units.
struct WorldBox {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    bool CoversX(float x) const { return Min.x <= x && x <= Max.x; }
    bool CoversXZ(float x, float z) const { return CoversX(x) && Min.z <= z && z <= Max.z; }
    bool OverlapsY(float low, float high) const { return Min.y < high && low < Max.y; }
};

// The box around a collider's shape where its transform puts it now.
WorldBox BoundsOf(const Engine::Collider& collider);

}  // namespace Quellbank::Host

#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/base/Ref.h"

namespace Engine {

class Collider;

struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};  // need not be normalised
};

// One hit of a ray query. A miss leaves the record empty: no collider.
struct RaycastHit {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
    Ref<Engine::Collider> Collider;
};

// Every layer: the mask of a query that tests all physics layers.
inline constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

}  // namespace Engine

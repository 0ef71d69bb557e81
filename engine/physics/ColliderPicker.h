#pragma once

#include <glm/vec2.hpp>

#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// Finds what the pointer points at in the 3D scene: a ray from the main camera
// through a screen point (pixels from the bottom-left corner, y up) against the
// colliders of the physics world. Implemented by the physics layer.
class ColliderPicker {
  public:
    virtual ~ColliderPicker() = default;
    // The object of the nearest enabled collider the ray hits, or none (also
    // when there is no camera).
    virtual Ref<SceneObject> Pick(glm::vec2 screenPoint) = 0;
};

}  // namespace Engine

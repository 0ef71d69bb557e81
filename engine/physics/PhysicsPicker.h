#pragma once

#include <cstdint>

#include "engine/physics/ColliderPicker.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Runtime;

// The picker of the 3D scene: a ray from the active scene's main camera
// through the screen point (on the runtime's screen), from its near plane to
// its far plane, against the colliders of that scene's physics world. Whether
// triggers are picked follows the world's QueriesHitTriggers.
class PhysicsPicker final : public ColliderPicker {
  public:
    // The runtime must outlive the picker.
    explicit PhysicsPicker(Runtime& runtime) : runtime_(runtime) {}

    // The layers that can be picked (all of them unless told otherwise).
    std::uint32_t LayerMask() const { return layerMask_; }
    void SetLayerMask(std::uint32_t mask) { layerMask_ = mask; }

    Ref<SceneObject> Pick(glm::vec2 screenPoint) override;

  private:
    Runtime& runtime_;
    std::uint32_t layerMask_ = AllLayers;
};

}  // namespace Engine

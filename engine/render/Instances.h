#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace Engine::Render {

// What each drawn copy of a shape carries to the shaders, in attribute order.
struct ObjectInstance {
    glm::mat4 Model{1.0f};
    // The inverse transpose of the model's 3x3 part, by columns (w unused), so
    // that scaled objects keep true normals without an inverse per vertex.
    glm::vec4 NormalColumns[3]{};
    glm::vec4 Color{1.0f};
    // rgb: emitted colour; w unused.
    glm::vec4 Emission{0.0f};
    // x: pose (RunnerPose), y: phase of the pose in cycles, z: a per-object
    // variation in [0, 1), w: seconds in the pose. A runner's pose is worked
    // into the model matrices of its pieces before they are drawn.
    glm::vec4 Pose{0.0f};
};

// A camera-facing particle or a flat blob shadow.
struct SpriteInstance {
    // xyz: centre in the world; w: radius.
    glm::vec4 Centre{0.0f};
    glm::vec4 Color{1.0f};
};

enum class InstanceLayout { Object, Sprite };

}  // namespace Engine::Render

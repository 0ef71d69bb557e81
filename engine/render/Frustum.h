#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine::Render {

// A ball that holds everything a mesh can cover, in the mesh's own space or,
// once moved, in the world.
struct BoundingSphere {
    glm::vec3 Centre{0.0f};
    float Radius = 0.0f;
};

// The sphere a local one becomes under model: its centre moved, its radius
// grown by the largest scale of the model's axes, so it still holds the mesh
// however the model stretches it.
BoundingSphere Transformed(const BoundingSphere& local, const glm::mat4& model);

// The six planes of what a camera shows, taken from its view-projection
// matrix: clip space's -w <= x, y, z <= w, each plane facing inwards.
class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the sphere lies wholly outside one of the planes: a
    // sphere that reaches into the view by any amount is seen, so nothing
    // at the picture's edge is left out. A sphere near a corner, outside two
    // planes together but none alone, is kept too: drawing it costs a little,
    // leaving it out a visible gap.
    bool Sees(const BoundingSphere& sphere) const;

  private:
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace Engine::Render

#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace Engine {
class Random;
}

namespace Engine::Detail {

// The offsets a shake passes through: from no offset, through one point per
// shake, back to no offset, in straight lines at even steps of progress.
class ShakePath {
  public:
    // shakes >= 1; randomness in degrees, clamped to [0, 180].
    ShakePath(glm::vec3 strength, int shakes, float randomness, bool fadeOut, Random& random);

    // progress 0 and 1 (and beyond) give no offset.
    glm::vec3 At(float progress) const;
    const std::vector<glm::vec3>& Points() const { return points_; }

  private:
    std::vector<glm::vec3> points_;
};

}  // namespace Engine::Detail

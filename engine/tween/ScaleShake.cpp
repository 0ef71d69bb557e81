/*
 * Draws the random points of a shake once, when the path is built, and afterwards only
 * interpolates between them. Reading the path therefore uses no random numbers and gives the same
 * offset for the same progress.
 */
#include "engine/tween/ScaleShake.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/Random.h"

namespace Engine::Detail {
namespace {

glm::vec3 RandomDirection(Random& random) {
    // Uniform on the sphere: an even height and an even turn about the axis.
    const float z = random.Range(-1.0f, 1.0f);
    const float turn = random.Range(0.0f, glm::two_pi<float>());
    // The radius of the sphere's circle at height z: 0.8 for z = 0.6. The max keeps rounding from
    // putting a negative number under the root.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(turn), ring * std::sin(turn), z};
}

// The opposite of previous, turned by up to maxDegrees about a random axis
// across it, so that shakes swing back and forth without repeating.
glm::vec3 NextDirection(glm::vec3 previous, float maxDegrees, Random& random) {
    const glm::vec3 back = -previous;
    glm::vec3 axis = glm::cross(back, RandomDirection(random));
    // A random direction almost parallel to back leaves no usable axis, and normalizing it would
    // give NaN. The replacement is x, or y when back itself lies close to x.
    if (glm::length(axis) < 1e-4f) {
        axis = glm::cross(back, std::abs(back.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    const float degrees = random.Range(-maxDegrees, maxDegrees);
    return glm::normalize(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * back);
}

}  // namespace

ShakePath::ShakePath(glm::vec3 strength, int shakes, float randomness, bool fadeOut,
                     Random& random) {
    shakes = std::max(shakes, 1);
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    points_.reserve(static_cast<std::size_t>(shakes) + 2);
    points_.emplace_back(0.0f);
    glm::vec3 direction = RandomDirection(random);
    for (int i = 0; i < shakes; ++i) {
        if (i > 0) {
            direction = NextDirection(direction, randomness, random);
        }
        // With fading, four shakes weigh 1, 0.75, 0.5 and 0.25.
        const float weight =
            fadeOut ? static_cast<float>(shakes - i) / static_cast<float>(shakes) : 1.0f;
        // Strength scales each axis by itself, so a zero component keeps that axis still.
        points_.push_back(direction * strength * weight);
    }
    points_.emplace_back(0.0f);
}

glm::vec3 ShakePath::At(float progress) const {
    if (!(progress > 0.0f) || progress >= 1.0f) {
        return glm::vec3(0.0f);
    }
    // Four shakes make six points and five segments, so progress 0.5 gives position 2.5, halfway
    // between points 2 and 3.
    const float position = progress * static_cast<float>(points_.size() - 1);
    const auto index = static_cast<std::size_t>(position);
    const float along = position - static_cast<float>(index);
    // Rounding can lift a progress just below 1 onto the last point, which has no successor.
    if (index + 1 >= points_.size()) {
        return points_.back();
    }
    return points_[index] + (points_[index + 1] - points_[index]) * along;
}

}  // namespace Engine::Detail

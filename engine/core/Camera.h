#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace Engine {

class Scene;

// A perspective camera looking along its object's forward axis (+z). The
// renderer draws with the same matrices, so a world-to-screen point lands where
// the world point is drawn.
class Camera final : public Component {
  public:
    // Vertical field of view in degrees, within (0, 180).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // The narrowest width / height aspect the field of view is made for, or 0
    // for none. A screen narrower than this (a tall phone against a 9:16
    // design) sees as far to the sides as this aspect would, with a wider
    // vertical view, rather than losing the edges of the picture.
    float FitAspect() const { return fitAspect_; }
    // 0, or a positive finite aspect.
    void SetFitAspect(float aspect);
    // The vertical field of view in degrees that a screen of this aspect gets.
    float VerticalFieldOfView(float aspect) const;
    float NearClip() const { return nearClip_; }
    float FarClip() const { return farClip_; }
    // Needs 0 < near < far.
    void SetClipPlanes(float nearClip, float farClip);

    // World to camera space: x right, y up, z the distance in front.
    glm::mat4 WorldToCameraMatrix() const;
    // Camera space to clip space for a width / height aspect ratio.
    glm::mat4 ProjectionMatrix(float aspect) const;

    // Pixels from the bottom-left corner of a screen of screenSize pixels for x
    // and y, and the distance in front of the camera for z (negative behind it,
    // where x and y come out mirrored, as the projection gives them).
    glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const;

    // The first enabled camera on an object active in the hierarchy, in
    // hierarchy order; the scene keeps its cameras listed, so this is no search.
    static Ref<Camera> Main(const Scene& scene);

    static void DescribeFields(Fields<Camera>& fields);

  private:
    float fieldOfView_ = 60.0f;
    float fitAspect_ = 0.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
};

}  // namespace Engine

/*
 * Turns a camera's transform and lens settings into matrices, and world points into pixels.
 * WorldToScreenPoint chains the view and projection matrices, and the projection takes its angle
 * from VerticalFieldOfView, so widening for a narrow screen reaches both. The setters throw on bad
 * input and keep the old value; content fields bypass them and are held to the limits in
 * DescribeFields.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

void Camera::SetFieldOfView(float degrees) {
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        throw EngineError("a field of view must be between 0 and 180 degrees, not " +
                          std::to_string(degrees));
    }
    fieldOfView_ = degrees;
}

void Camera::SetFitAspect(float aspect) {
    if (!(aspect == 0.0f || (aspect > 0.0f && std::isfinite(aspect)))) {
        throw EngineError("a fit aspect must be 0 or a positive width / height ratio, not " +
                          std::to_string(aspect));
    }
    fitAspect_ = aspect;
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (!(fitAspect_ > 0.0f && aspect > 0.0f && aspect < fitAspect_)) {
        return fieldOfView_;
    }
    // Same horizontal half-angle as at the fit aspect: tan(h/2) = a tan(v/2).
    const float halfTan = std::tan(glm::radians(fieldOfView_) * 0.5f) * fitAspect_ / aspect;
    // However narrow the screen, the view stays short of a half-turn.
    constexpr float Widest = 170.0f;
    // With 60 degrees, a fit aspect of 0.5625 and a screen of 0.45, halfTan is 0.577 * 1.25 =
    // 0.722, which gives about 71.6 degrees. An angle set above 170 is its own cap, so a narrow
    // screen never shrinks it.
    return std::min(glm::degrees(2.0f * std::atan(halfTan)), std::max(fieldOfView_, Widest));
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    if (!(nearClip > 0.0f && farClip > nearClip && std::isfinite(farClip))) {
        throw EngineError("clip planes need 0 < near < far, not near " + std::to_string(nearClip) +
                          " and far " + std::to_string(farClip));
    }
    nearClip_ = nearClip;
    farClip_ = farClip;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    // The inverse of placing the camera: points are first moved by minus its position, then turned
    // by the conjugate, which undoes a unit rotation.
    const Transform& transform = GetTransform();
    // Scale is left out: a scaled camera object does not zoom.
    return glm::mat4_cast(glm::conjugate(transform.Rotation())) *
           glm::translate(glm::mat4(1.0f), -transform.Position());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Left-handed, so +z is in front and clip w equals the view distance; depth runs from -1 to 1.
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClip_,
                                 farClip_);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const {
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        throw EngineError("a screen needs a positive width and height");
    }
    const glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(screenSize.x / screenSize.y) * view;
    // A point in the camera's own plane has no screen position; nudging w keeps
    // the result finite rather than infinite or NaN.
    constexpr float Smallest = 1e-6f;
    if (std::abs(clip.w) < Smallest) {
        clip.w = clip.w < 0.0f ? -Smallest : Smallest;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to 0..size: on a screen 800 pixels wide, an ndc.x of 0.5 lands at 600.
    return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (ndc.y + 1.0f) * 0.5f * screenSize.y, view.z};
}

Ref<Camera> Camera::Main(const Scene& scene) {
    for (const Ref<Camera>& camera : scene.Cameras()) {
        if (camera->Enabled() && camera->Object().ActiveInHierarchy()) {
            return camera;
        }
    }
    return {};
}

void Camera::DescribeFields(Fields<Camera>& fields) {
    fields.Field("fieldOfView", &Camera::fieldOfView_).Optional().Range(0.1f, 179.9f);
    fields.Field("fitAspect", &Camera::fitAspect_).Optional().Range(0.0f, 100.0f);
    fields.Field("nearClip", &Camera::nearClip_).Optional().Range(1e-4f, 1e6f);
    fields.Field("farClip", &Camera::farClip_).Optional().Range(1e-4f, 1e9f);
    // A range sees one field at a time, so the order of the two planes needs this check across
    // both.
    fields.Check([](const Camera& camera) {
        return camera.farClip_ > camera.nearClip_ ? std::string()
                                                  : "farClip must be greater than nearClip";
    });
}

}  // namespace Engine

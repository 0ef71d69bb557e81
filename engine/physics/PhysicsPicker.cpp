/*
 * Turns a screen point into a scene object by undoing the main camera's view and projection for
 * two depths and casting a ray between the results. Without a scene, a main camera or a hit, the
 * answer is an empty reference.
 */
#include "engine/physics/PhysicsPicker.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Engine {

Ref<SceneObject> PhysicsPicker::Pick(glm::vec2 screenPoint) {
    if (!runtime_.HasScene()) {
        return {};
    }
    Scene& scene = runtime_.ActiveScene();
    const Ref<Camera> camera = Camera::Main(scene);
    if (!camera) {
        return {};
    }
    const glm::vec2 screen = runtime_.ScreenSize();
    const glm::mat4 toWorld =
        glm::inverse(camera->ProjectionMatrix(screen.x / screen.y) * camera->WorldToCameraMatrix());
    // Maps the screen to -1 to 1 on both axes: on an 800 by 600 screen, (400, 150) becomes (0,
    // -0.5).
    const glm::vec2 ndc = screenPoint / screen * 2.0f - 1.0f;
    // The projection maps the near plane to depth -1 and the far one to 1.
    const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
    // A perspective inverse leaves w other than 1, so only the division gives a world position.
    const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
    RaycastHit hit;
    if (!Physics::Of(scene).Raycast(Ray{from, to - from}, glm::length(to - from), layerMask_,
                                    hit)) {
        return {};
    }
    return Ref<SceneObject>(hit.Collider->Object());
}

}  // namespace Engine

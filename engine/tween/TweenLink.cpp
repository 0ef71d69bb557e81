/*
 * Finds the runtime a tween plays on, from a component directly or from an object through its
 * scene, without owning it.
 */
#include "engine/tween/TweenLink.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine {

TweenLink::TweenLink(const Component& component)
    : target_(&component), runtime_(&component.GetRuntime()) {}

TweenLink::TweenLink(const SceneObject& object)
    : target_(&object), runtime_(&object.GetScene().GetRuntime()) {}

}  // namespace Engine

/*
 * Keeps a Ref to the object beside a plain pointer to its runtime, reached through the scene for a
 * SceneObject.
 */
#include "engine/TweenLink.h"

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace Engine {

TweenLink::TweenLink(const Component& component)
    : target_(&component), runtime_(&component.GetRuntime()) {}

TweenLink::TweenLink(const SceneObject& object)
    : target_(&object), runtime_(&object.GetScene().GetRuntime()) {}

}  // namespace Engine

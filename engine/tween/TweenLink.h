#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"

namespace Engine {

class Component;
class Runtime;
class SceneObject;

// The scene object or component a tween or sequence belongs to: it plays on
// that object's runtime and stops, firing nothing more, once the object is
// destroyed. Tweens through a getter and a setter name one, usually the script
// that owns the value, so that nothing calls them after the scene has gone.
class TweenLink {
  public:
    // EngineError for an object of a template, which is in no scene.
    TweenLink(const Component& component);
    TweenLink(const SceneObject& object);

    const Ref<const RefTarget>& Target() const { return target_; }
    Runtime& GetRuntime() const { return *runtime_; }

  private:
    Ref<const RefTarget> target_;
    Runtime* runtime_;
};

}  // namespace Engine

#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/RefTarget.h"

namespace Engine {

class Input;
class Random;
class Runtime;
class Scene;
class SceneObject;
class Time;
class Transform;
template <class>
class Fields;

// A part of a scene object. Components are made by the object
// (SceneObject::AddComponent) or by content, and live until they or their object
// are destroyed.
//
// Life, for components of objects in a live scene (template objects get none):
//   OnCreate    once, as soon as the component exists; for a loaded scene or an
//               instantiated template after the whole tree is built and linked,
//               in hierarchy order. Runs whether or not the object is active.
//   OnEnable    whenever it becomes enabled on an active object (first right
//   OnDisable   after OnCreate), and the reverse, including just before teardown.
//   OnTeardown  once, when the component or its object is destroyed or the scene
//               is torn down; only for components that got OnCreate.
//
// A component whose type is copied (templates, Instantiate) needs a copy
// constructor; copies start fresh: not created, with no scene and their own life.
class Component : public RefTarget {
  public:
    ~Component() override;

    SceneObject& Object() const;
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy was called; the component goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // The scene and runtime of the object; EngineError for template objects.
    Scene& GetScene() const;
    Runtime& GetRuntime() const;
    const Time& GetTime() const;
    Random& GetRandom() const;
    const Input& GetInput() const;

    // Lookups from the component's own object (see SceneObject).
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    Ref<T> GetComponentInParent() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;

    std::string Describe() const override;

  protected:
    Component() = default;
    Component(const Component& other);

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnTeardown() {}

  private:
    friend class Scene;
    friend class SceneObject;
    friend class Transform;
    friend class ObjectCopier;
    friend class ContentLoader;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    // OnEnable was sent and OnDisable not yet: the notifications always pair up.
    bool enableNotified_ = false;
    bool destroying_ = false;
    bool destroyPending_ = false;
    // OnTeardown was sent (or skipped, for one never created): never twice, even
    // when a teardown hook destroys an ancestor of the object being destroyed.
    bool tornDown_ = false;
};

}  // namespace Engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

// A named thing in a scene: a transform, any number of components, an active
// flag and a layer. Objects are made by Scene::CreateObject, by loading content
// and by instantiating; the scene owns them.
//
// Template objects (the trees inside a Template) belong to no scene: they are
// never active in the frame loop and only serve as originals to copy.
class SceneObject final : public RefTarget {
  public:
    static constexpr int LayerCount = 32;

    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    // Throws EngineError outside [0, LayerCount).
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() const { return *transform_; }

    bool IsInScene() const { return inScene_; }
    // EngineError for a template object.
    Scene& GetScene() const;
    // Destroy was called; the object goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    // The object is going: its teardown has begun.
    bool IsBeingDestroyed() const { return destroying_; }

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* added = component.get();
        AddComponent(std::move(component));
        return Ref<T>(added);
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    // Lookups by type, base types included: a lookup for a base class finds
    // components of every class derived from it. None found gives an empty Ref.
    // Each component is tested through its class's number (see ComponentAs),
    // so a lookup costs a comparison per component, not a dynamic_cast.
    //
    // On this object only, in the order the components were added.
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    // Calls visit(T&) for each, without making a list or references: for code
    // that looks at every object of a scene each frame. visit must not add or
    // remove components of this object.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        for (const auto& component : components_) {
            if (T* match = ComponentAs<T>(*component)) {
                visit(*match);
            }
        }
    }
    // The first T on this object, or null; and on this object or its nearest
    // ancestor that has one. Plain pointers, for code that looks at every
    // object of a scene each frame and keeps nothing it finds.
    template <class T>
    T* FindComponent() const {
        return FindHere<T>();
    }
    template <class T>
    T* FindComponentInParent() const;
    // On this object or its nearest ancestor that has one, active or not.
    template <class T>
    Ref<T> GetComponentInParent() const;
    // On this object or its descendants, depth first, children in their order;
    // objects that are not active in the hierarchy are skipped unless asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;

    std::size_t ComponentCount() const { return components_.size(); }
    // Changes whenever a component is added to or removed from the object, so
    // code that keeps what it found among the components knows to look again.
    std::uint64_t ComponentsVersion() const { return componentsVersion_; }
    // The latest ComponentsVersion any object has taken: versions come from
    // one clock, so code that checked many objects at this reading knows
    // none of them changed while it has not moved.
    static std::uint64_t ComponentsClock();
    // Moves on whenever any object's layer changes: code that keeps the layers
    // of many objects knows they are all as they were while it has not moved.
    static std::uint64_t LayersClock();
    // Index 0 is the transform.
    Component& ComponentAt(std::size_t index) const { return *components_.at(index); }

    // Starts a routine that lives as long as this object (see Routine).
    RoutineHandle StartRoutine(Routine routine);

    std::string Describe() const override;

  private:
    friend class Scene;
    friend class Transform;
    friend class ObjectCopier;
    friend class ContentLoader;

    SceneObject(Scene* scene, std::string name);

    template <class T>
    T* FindHere() const {
        for (const auto& component : components_) {
            if (T* found = ComponentAs<T>(*component)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    T* FindBelow(bool includeInactive) const;
    // A component was added or removed.
    void ComponentsChanged();
    // Kill, keeping only the name for the epitaph; its components'
    // (Component::KillWithObject) are worded from it.
    void KillNamed();

    Scene* scene_ = nullptr;
    bool inScene_ = false;
    std::size_t sceneIndex_ = 0;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool destroyPending_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
    Transform* transform_ = nullptr;
};

// Objects being built or copied, before a scene takes them.
using ObjectStore = std::vector<std::unique_ptr<SceneObject>>;

template <class T>
Ref<T> SceneObject::GetComponent() const {
    return Ref<T>(FindHere<T>());
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() const {
    std::vector<Ref<T>> found;
    for (const auto& component : components_) {
        if (T* match = ComponentAs<T>(*component)) {
            found.emplace_back(match);
        }
    }
    return found;
}

template <class T>
T* SceneObject::FindComponentInParent() const {
    for (const Transform* t = transform_; t != nullptr; t = t->Parent()) {
        if (T* found = t->Object().FindHere<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
Ref<T> SceneObject::GetComponentInParent() const {
    return Ref<T>(FindComponentInParent<T>());
}

template <class T>
T* SceneObject::FindBelow(bool includeInactive) const {
    if (!includeInactive && !activeSelf_) {
        return nullptr;
    }
    if (T* found = FindHere<T>()) {
        return found;
    }
    for (const Transform* child : transform_->children_) {
        if (T* found = child->Object().FindBelow<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
Ref<T> SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) {
        return {};
    }
    return Ref<T>(FindBelow<T>(includeInactive));
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> found;
    if (!includeInactive && !ActiveInHierarchy()) {
        return found;
    }
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        if (!includeInactive && !object->activeSelf_) {
            continue;
        }
        auto here = object->GetComponents<T>();
        found.insert(found.end(), here.begin(), here.end());
        const auto& children = object->transform_->children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->Object());
        }
    }
    return found;
}

template <class T>
Ref<T> Component::GetComponent() const {
    return Object().GetComponent<T>();
}

template <class T>
Ref<T> Component::GetComponentInParent() const {
    return Object().GetComponentInParent<T>();
}

template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return Object().GetComponentInChildren<T>(includeInactive);
}

}  // namespace Engine

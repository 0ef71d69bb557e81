#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"

namespace Engine {

class Component;
class Input;
class Random;
class Runtime;
class Scene;
class SceneObject;
class Time;
class Transform;
template <class>
class Fields;

namespace Detail {

// What lookups by type know of one C++ class: a small number of its own and,
// for a class that components are made of, which other classes its components
// are (itself, its bases, the interfaces it implements). An answer is found
// with one dynamic_cast the first time a lookup asks it and kept for the life
// of the process, so lookups in the frame compare numbers instead of walking
// the class hierarchy's names. Main thread only, like the scene.
class ComponentClass {
  public:
    explicit ComponentClass(std::uint32_t id) : id_(id) {}
    ComponentClass(const ComponentClass&) = delete;
    ComponentClass& operator=(const ComponentClass&) = delete;

    std::uint32_t Id() const { return id_; }

    // Whether components of this class are of the class numbered wanted;
    // probe answers it for sample (a component of this class) when it has
    // not been asked before.
    bool Is(std::uint32_t wanted, bool (*probe)(const Component&), const Component& sample) {
        if (wanted == id_) {
            return true;
        }
        if (wanted < answers_.size() && answers_[wanted] != Unknown) {
            return answers_[wanted] == Yes;
        }
        return Learn(wanted, probe(sample));
    }

  private:
    enum Answer : std::uint8_t { Unknown, Yes, No };

    bool Learn(std::uint32_t wanted, bool yes);

    std::uint32_t id_;
    // By the number of the class asked about.
    std::vector<Answer> answers_;
};

// The record of a C++ type, made the first time it is asked for; never freed.
ComponentClass& ClassOf(const std::type_info& type);

template <class T>
std::uint32_t ClassIdOf() {
    static const std::uint32_t id = ClassOf(typeid(T)).Id();
    return id;
}

}  // namespace Detail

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

    // The component's own class, as lookups by type see it.
    Detail::ComponentClass& Class() const {
        if (class_ != nullptr) {
            return *class_;
        }
        Detail::ComponentClass& found = Detail::ClassOf(typeid(*this));
        // Kept once the component is on an object, when it is built whole. In
        // a constructor its class is still the one under construction, as
        // dynamic_cast would see it there too.
        if (object_ != nullptr) {
            class_ = &found;
        }
        return found;
    }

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

    // Kill, for a component that goes with its object, which is killed right
    // after it (SceneObject::KillNamed): the epitaph is worded from the
    // object's only when it is read.
    void KillWithObject();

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
    // Found at the first lookup once the component is on an object. A copy
    // finds its own.
    mutable Detail::ComponentClass* class_ = nullptr;
};

// The component as a T, or null: what dynamic_cast<T*> gives, for component
// classes and for interfaces that components implement, at the price of a
// number comparison once the answer is known for the component's class.
template <class T>
T* ComponentAs(Component& component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return &component;
    } else {
        const std::uint32_t wanted = Detail::ClassIdOf<std::remove_cv_t<T>>();
        Detail::ComponentClass& own = component.Class();
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from T: only a component made as a T is one.
            if (own.Id() != wanted) {
                return nullptr;
            }
        } else {
            constexpr auto probe = [](const Component& sample) {
                return dynamic_cast<const T*>(&sample) != nullptr;
            };
            if (!own.Is(wanted, probe, component)) {
                return nullptr;
            }
        }
        // Known to be a T now. A base reached without a virtual step converts
        // statically; an interface beside Component, or a virtual base, needs
        // the one dynamic_cast that finds where T sits in the object.
        if constexpr (requires(Component * from) { static_cast<T*>(from); }) {
            return static_cast<T*>(&component);
        } else {
            return dynamic_cast<T*>(&component);
        }
    }
}

template <class T>
const T* ComponentAs(const Component& component) {
    return ComponentAs<const T>(const_cast<Component&>(component));
}

}  // namespace Engine

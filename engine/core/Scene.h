#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace Engine {

class Behaviour;
class Camera;
class ContentSet;
class Runtime;
class Template;

// The objects of one loaded scene, their life and their routines. The runtime
// drives it through the frame; everything here runs on the main thread.
//
// Hierarchy order is depth first: the top objects in the order they entered
// the scene, each followed by its children in their order.
class Scene {
  public:
    Scene(Runtime& runtime, std::string name);
    // Tears the scene down if that has not happened yet.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The content path the scene was loaded from, or the name it was made with.
    const std::string& Name() const { return name_; }
    Runtime& GetRuntime() const { return runtime_; }

    // A new empty object at the top of the scene, or under parent (at its
    // origin). Throws EngineError for a parent that is being destroyed or not
    // in this scene.
    Ref<SceneObject> CreateObject(std::string name, Transform* parent = nullptr);

    // Objects in the scene, counting those whose destroy is still pending.
    std::size_t ObjectCount() const { return objects_.size(); }
    std::vector<Ref<SceneObject>> RootObjects() const;
    // The first object of that name in hierarchy order.
    Ref<SceneObject> FindObject(std::string_view name, bool includeInactive = false) const;
    // Components of type T (base types find derived ones) on objects active in
    // the hierarchy, in hierarchy order; disabled components are included.
    template <class T>
    std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Ref<T>> found;
        VisitObjects(includeInactive, [&](SceneObject& object) {
            auto here = object.GetComponents<T>();
            found.insert(found.end(), here.begin(), here.end());
            return true;
        });
        return found;
    }
    template <class T>
    Ref<T> FindObjectOfType(bool includeInactive = false) const {
        Ref<T> found;
        VisitObjects(includeInactive, [&](SceneObject& object) {
            found = object.GetComponent<T>();
            return !found;
        });
        return found;
    }
    // The scene's components of class T in hierarchy order (on one object, in
    // the order of its components): on active objects or not, enabled or not,
    // as FindObjectsOfType<T>(true) would find them. The first call for a
    // class searches the scene once; from then on the scene keeps the list as
    // components come and go, so a frame that asks again never searches. For
    // the few classes a frame looks for every time: cameras, canvases.
    template <class T>
    std::vector<Ref<T>> Listed() const {
        const std::vector<Component*>& items = ListedOf(
            Detail::ClassIdOf<T>(), [](Component& c) { return ComponentAs<T>(c) != nullptr; });
        std::vector<Ref<T>> found;
        found.reserve(items.size());
        for (Component* component : items) {
            found.emplace_back(ComponentAs<T>(*component));
        }
        return found;
    }
    std::vector<Ref<Camera>> Cameras() const;

    // Calls visit for each object in hierarchy order until it returns false.
    // visit may look things up but must not change the hierarchy.
    void VisitObjects(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;

    // A deep copy of original (an object of any scene, or a template's root)
    // with all its components and descendants. References inside the copied
    // tree to objects and components of that tree point to their copies; other
    // references stay as they are. The copies get OnCreate in hierarchy order
    // and start in the next start step. Nothing enters the scene when a copy
    // fails (EngineError: a component type that is not registered or cannot be
    // copied).
    //
    // Under parent the copy keeps original's local position, rotation and
    // scale; without one it stands where original stands in the world.
    Ref<SceneObject> Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // At a world position and rotation, with no parent.
    Ref<SceneObject> Instantiate(const SceneObject& original, glm::vec3 position,
                                 glm::quat rotation);
    Ref<SceneObject> Instantiate(const Template& original, Transform* parent = nullptr);
    Ref<SceneObject> Instantiate(const Template& original, glm::vec3 position, glm::quat rotation);

    // Destroys at the end of the frame: until then the target is alive and
    // takes part in the frame as before. An object goes with its descendants
    // and components. A second destroy of the same target changes nothing.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Destroys now: OnDisable and OnTeardown run, then every reference tests
    // dead and lookups no longer find it. Its memory is kept until the end of
    // the frame, so code still running on it does not touch freed memory.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    RoutineHandle StartRoutine(const RefTarget& owner, Routine routine);
    RoutineScheduler& Routines() { return routines_; }

    bool IsTornDown() const { return state_ == State::TornDown; }

  private:
    friend class Runtime;
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    enum class State { Live, TearingDown, TornDown };

    // The steps of the frame, in the runtime's order.
    void RunStart();
    void RunUpdate();
    void RunRoutines();
    void RunEndOfFrame();
    // Teardown hooks of every component first, then every object goes.
    void Teardown();

    // Takes objects built outside the scene (loaded or copied) in, with their
    // life: those without a parent become top objects.
    void Adopt(ObjectStore objects);
    static void PrefetchForDestroy(const SceneObject& object, std::size_t stage);
    // A component added to an object that is already in the scene.
    void Adopt(Component& component);
    void SetContent(std::shared_ptr<const ContentSet> content);

    void AppendRoot(SceneObject& object);
    void RemoveRoot(SceneObject& object);
    int RootIndexOf(const SceneObject& object) const;
    void RequireHere(const SceneObject& object, const char* action) const;
    void RequireUsableParent(const Transform* parent) const;
    Ref<SceneObject> AdoptCopy(const SceneObject& original, Transform* parent, bool placeInWorld,
                               glm::vec3 position, glm::quat rotation);

    void Register(Component& component);
    void Unregister(Component& component);
    // A listed class's components join its list as their objects enter the
    // scene and leave it as they are destroyed.
    struct ListedClass {
        std::uint32_t ClassId = 0;
        bool (*Matches)(Component&) = nullptr;
        std::vector<Component*> Items;
    };
    const std::vector<Component*>& ListedOf(std::uint32_t classId,
                                            bool (*matches)(Component&)) const;
    void Track(Component& component);
    void Untrack(Component& component);
    bool IsListed(Component& component) const;
    void SortTracked() const;
    void Create(Component& component);
    void SendTeardown(Component& component);
    void RefreshEnabled(SceneObject& root);
    void RefreshEnabled(Component& component);
    void Remove(SceneObject& object);
    void CompactUpdateOrder();

    template <class Call>
    void Invoke(Component& component, const char* hook, Call&& call);

    Runtime& runtime_;
    std::string name_;
    State state_ = State::Live;

    // Unordered; each object knows its index.
    ObjectStore objects_;
    std::vector<SceneObject*> roots_;
    // Creation order; a destroyed behaviour leaves a null until the end of the
    // frame, so the update step can walk it while it changes.
    std::vector<Behaviour*> updateOrder_;
    // The first slot of updateOrder_ left empty since it was last closed up,
    // or Behaviour::NoUpdateSlot.
    std::size_t firstUpdateHole_ = ~std::size_t{0};
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<RefTarget>> destroyQueue_;
    // Each list kept in hierarchy order, sorted again only when the order may
    // have changed: a listed component came in, or an object holding one was
    // moved (Transform::SetParent ends in RefreshEnabled). New objects
    // elsewhere and removals leave the order of the others as it is.
    mutable std::vector<ListedClass> listed_;
    mutable bool trackedOrderStale_ = false;
    // Destroyed this frame: dead, but their memory waits for the end of the frame.
    ObjectStore deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    // Empty, with the room the lists above had at the end of the last frame.
    ObjectStore spareObjects_;
    std::vector<std::unique_ptr<Component>> spareComponents_;
    // The subtrees being destroyed, one list per nested destroy.
    std::vector<std::vector<SceneObject*>> subtreeLists_;
    std::size_t subtreeDepth_ = 0;
    // The objects in the destroy queue at the start of the end of a frame.
    std::vector<SceneObject*> queuedObjects_;
    RoutineScheduler routines_;
    std::shared_ptr<const ContentSet> content_;
};

// Shortcuts that find the scene from the target. A dead or empty reference is
// left alone: destroying is idempotent.
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
template <class T>
void Destroy(const Ref<T>& target) {
    if (T* alive = target.Get()) {
        Destroy(*alive);
    }
}
template <class T>
void DestroyImmediate(const Ref<T>& target) {
    if (T* alive = target.Get()) {
        DestroyImmediate(*alive);
    }
}

}  // namespace Engine

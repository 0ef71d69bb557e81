#include "engine/core/Scene.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/ContentSet.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace Engine {
namespace {

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    const Transform& transform = root.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        CollectSubtree(transform.GetChild(i).Object(), out);
    }
}

// Destroying thousands of objects in one pass would wait for each of their
// pieces in turn, as memory, once the scene is larger than the cache: each
// object's pieces are asked for a few objects ahead, in stages, every stage
// reading only what the one before brought in.
constexpr std::size_t kPrefetchStages = 9;

// Every line that holds a byte of [begin, end).
void PrefetchRange(std::uintptr_t begin, std::uintptr_t end) {
    constexpr std::uintptr_t line = 64;
    for (std::uintptr_t at = begin & ~(line - 1); at < end; at += line) {
        __builtin_prefetch(reinterpret_cast<const void*>(at));
    }
}

void PrefetchLines(const void* address, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    PrefetchRange(begin, begin + bytes);
}

// An anchor and the counts of its references, which the shared block keeps
// just in front of it: the target's going writes both. A prefetch of memory
// that is not there is dropped, so reaching a little before is safe.
void PrefetchAnchor(const void* anchor) {
    constexpr std::uintptr_t counts = 16;
    const auto begin = reinterpret_cast<std::uintptr_t>(anchor);
    PrefetchRange(begin - counts, begin + sizeof(Detail::Anchor));
}

}  // namespace

// Stage 0 brings in the object, 1 its list of components, 2 the components,
// 3 their anchors and the list of children, 4 the children's transforms, and
// from 5 on the children go through the same stages.
void Scene::PrefetchForDestroy(const SceneObject& object, std::size_t stage) {
    switch (stage) {
        case 0:
            PrefetchLines(&object, sizeof(SceneObject));
            break;
        case 1:
            PrefetchLines(object.components_.data(),
                          object.components_.size() * sizeof(object.components_[0]));
            break;
        case 2:
            for (const auto& component : object.components_) {
                PrefetchLines(component.get(), 128);
            }
            break;
        case 3: {
            PrefetchAnchor(object.anchor_.get());
            for (const auto& component : object.components_) {
                PrefetchAnchor(component->anchor_.get());
            }
            const auto& children = object.transform_->children_.Slots();
            PrefetchLines(children.data(), children.size() * sizeof(children[0]));
            break;
        }
        default:
            for (const Transform* child : object.transform_->children_.Slots()) {
                if (child == nullptr) {
                    continue;
                }
                if (stage == 4) {
                    PrefetchLines(child, 64);
                } else if (child->object_ != nullptr) {
                    PrefetchForDestroy(*child->object_, stage - 5);
                }
            }
            break;
    }
}

namespace {

// Where a component stands in hierarchy order: the sibling indices from the
// top of the scene down to its object, then its index among the object's
// components. An ancestor's path is a prefix of its descendants', and a
// prefix sorts first, as depth-first order has it.
struct HierarchyPlace {
    std::vector<int> Path;
    std::size_t Index = 0;

    bool operator<(const HierarchyPlace& other) const {
        if (Path != other.Path) {
            return Path < other.Path;
        }
        return Index < other.Index;
    }
};

HierarchyPlace PlaceOf(const Component& component) {
    HierarchyPlace place;
    const SceneObject& object = component.Object();
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        place.Path.push_back(t->SiblingIndex());
    }
    std::reverse(place.Path.begin(), place.Path.end());
    while (place.Index < object.ComponentCount() &&
           &object.ComponentAt(place.Index) != &component) {
        ++place.Index;
    }
    return place;
}

template <class T>
void SortByHierarchy(std::vector<T*>& list) {
    if (list.size() < 2) {
        return;
    }
    std::vector<std::pair<HierarchyPlace, T*>> placed;
    placed.reserve(list.size());
    for (T* item : list) {
        placed.emplace_back(PlaceOf(*item), item);
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i] = placed[i].second;
    }
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

std::vector<Ref<Component>> ComponentsOf(const SceneObject& object) {
    std::vector<Ref<Component>> components;
    components.reserve(object.ComponentCount());
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        components.emplace_back(object.ComponentAt(i));
    }
    return components;
}

}  // namespace

Scene::Scene(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}

Scene::~Scene() {
    Teardown();
}

template <class Call>
void Scene::Invoke(Component& component, const char* hook, Call&& call) {
    // A hook that throws is reported and the frame goes on: one broken script
    // must not stop every other one.
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error("the " + component.Describe() + " failed in " + hook + ": " + error.what());
    }
}

Ref<SceneObject> Scene::CreateObject(std::string name, Transform* parent) {
    if (state_ == State::TornDown) {
        throw EngineError("the scene '" + name_ + "' was torn down; no object can be made in it");
    }
    RequireUsableParent(parent);
    std::unique_ptr<SceneObject> object(new SceneObject(this, std::move(name)));
    Ref<SceneObject> ref(*object);
    if (parent != nullptr) {
        parent->LinkChild(object->GetTransform());
    }
    ObjectStore store;
    store.push_back(std::move(object));
    Adopt(std::move(store));
    return ref;
}

std::vector<Ref<SceneObject>> Scene::RootObjects() const {
    return {roots_.begin(), roots_.end()};
}

Ref<SceneObject> Scene::FindObject(std::string_view name, bool includeInactive) const {
    Ref<SceneObject> found;
    VisitObjects(includeInactive, [&](SceneObject& object) {
        if (object.Name() == name) {
            found = Ref<SceneObject>(object);
            return false;
        }
        return true;
    });
    return found;
}

void Scene::VisitObjects(bool includeInactive,
                         const std::function<bool(SceneObject&)>& visit) const {
    // Walked over a copy of the hierarchy's pointers taken as we go, so that a
    // visitor may look things up but the walk never follows a freed node.
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!includeInactive && !object->ActiveSelf()) {
            continue;
        }
        if (!visit(*object)) {
            return;
        }
        const Transform& transform = object->GetTransform();
        for (int i = transform.ChildCount() - 1; i >= 0; --i) {
            stack.push_back(&transform.GetChild(i).Object());
        }
    }
}

void Scene::RequireHere(const SceneObject& object, const char* action) const {
    if (!object.IsInScene() || &object.GetScene() != this) {
        throw EngineError(std::string("cannot ") + action + " '" + object.Name() +
                          "': it is not an object of the scene '" + name_ + "'");
    }
}

void Scene::RequireUsableParent(const Transform* parent) const {
    if (parent == nullptr) {
        return;
    }
    const SceneObject& object = parent->Object();
    RequireHere(object, "put an object under");
    if (object.IsBeingDestroyed()) {
        throw EngineError("'" + object.Name() +
                          "' is being destroyed; nothing can be put under it");
    }
}

Ref<SceneObject> Scene::Instantiate(const SceneObject& original, Transform* parent) {
    return AdoptCopy(original, parent, false, {}, {});
}

Ref<SceneObject> Scene::Instantiate(const SceneObject& original, glm::vec3 position,
                                    glm::quat rotation) {
    return AdoptCopy(original, nullptr, true, position, rotation);
}

Ref<SceneObject> Scene::Instantiate(const Template& original, Transform* parent) {
    return Instantiate(original.Root(), parent);
}

Ref<SceneObject> Scene::Instantiate(const Template& original, glm::vec3 position,
                                    glm::quat rotation) {
    return Instantiate(original.Root(), position, rotation);
}

Ref<SceneObject> Scene::AdoptCopy(const SceneObject& original, Transform* parent, bool placeInWorld,
                                  glm::vec3 position, glm::quat rotation) {
    if (state_ == State::TornDown) {
        throw EngineError("the scene '" + name_ + "' was torn down; nothing can be copied into it");
    }
    RequireUsableParent(parent);
    ObjectCopy copy = ObjectCopier::Copy(original, *this, runtime_.Types());
    Transform& root = copy.root->GetTransform();
    if (parent != nullptr) {
        parent->LinkChild(root);
    } else if (placeInWorld) {
        root.SetLocalPosition(position);
        root.SetLocalRotation(rotation);
    } else {
        const Transform& from = original.GetTransform();
        root.SetLocalPosition(from.Position());
        root.SetLocalRotation(from.Rotation());
    }
    Ref<SceneObject> ref(*copy.root);
    Adopt(std::move(copy.objects));
    return ref;
}

void Scene::Destroy(SceneObject& object) {
    RequireHere(object, "destroy");
    if (object.destroying_ || object.destroyPending_) {
        return;
    }
    object.destroyPending_ = true;
    destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Component& component) {
    if (ComponentAs<Transform>(component) != nullptr) {
        throw EngineError("the " + component.Describe() +
                          " cannot be destroyed; destroy its object");
    }
    RequireHere(component.Object(), "destroy a component of");
    if (component.destroying_ || component.destroyPending_) {
        return;
    }
    component.destroyPending_ = true;
    destroyQueue_.emplace_back(component);
}

void Scene::DestroyImmediate(SceneObject& object) {
    RequireHere(object, "destroy");
    if (object.destroying_) {
        return;
    }
    // A teardown hook may destroy more, so each level of nesting has a list
    // of its own; the lists keep their room from one destroy to the next.
    if (subtreeDepth_ == subtreeLists_.size()) {
        subtreeLists_.emplace_back();
    }
    struct Borrowed {
        Scene& scene;
        std::vector<SceneObject*> list;
        explicit Borrowed(Scene& s) : scene(s), list(std::move(s.subtreeLists_[s.subtreeDepth_])) {
            ++scene.subtreeDepth_;
            list.clear();
        }
        ~Borrowed() {
            --scene.subtreeDepth_;
            scene.subtreeLists_[scene.subtreeDepth_] = std::move(list);
        }
    } borrowed(*this);
    std::vector<SceneObject*>& subtree = borrowed.list;
    CollectSubtree(object, subtree);
    for (SceneObject* member : subtree) {
        member->destroying_ = true;
    }
    // A component of a destroying object cannot be destroyed on its own, so
    // no list shrinks while it is walked and it can be walked by place; one a
    // hook adds on the way is not torn down, as it never started.
    for (SceneObject* member : subtree) {
        const std::size_t count = member->components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A component is marked as going before it is killed, and the mark
            // sits in the component itself rather than in its anchor.
            Component& component = *member->components_[i];
            if (!component.destroying_) {
                SendTeardown(component);
            }
        }
    }
    // A teardown hook may have destroyed an ancestor, and with it part of
    // this subtree, already.
    if (object.inScene_) {
        if (object.GetTransform().Parent() != nullptr) {
            object.GetTransform().UnlinkFromParent();
        } else {
            RemoveRoot(object);
        }
    }
    for (SceneObject* member : subtree) {
        if (member->inScene_) {
            Remove(*member);
        }
    }
    routines_.EndOrphans();
}

void Scene::DestroyImmediate(Component& component) {
    if (ComponentAs<Transform>(component) != nullptr) {
        throw EngineError("the " + component.Describe() +
                          " cannot be destroyed; destroy its object");
    }
    SceneObject& object = component.Object();
    RequireHere(object, "destroy a component of");
    if (component.destroying_ || object.destroying_) {
        return;
    }
    component.destroying_ = true;
    SendTeardown(component);
    Unregister(component);
    Untrack(component);
    auto& components = object.components_;
    const auto it = std::find_if(components.begin(), components.end(),
                                 [&](const auto& c) { return c.get() == &component; });
    component.Kill();
    deadComponents_.push_back(std::move(*it));
    components.erase(it);
    object.ComponentsChanged();
    routines_.EndOrphans();
}

void Scene::Remove(SceneObject& object) {
    for (const auto& component : object.components_) {
        component->destroying_ = true;
        Unregister(*component);
        Untrack(*component);
        component->KillWithObject();
    }
    object.KillNamed();
    object.inScene_ = false;
    const std::size_t index = object.sceneIndex_;
    deadObjects_.push_back(std::move(objects_[index]));
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
}

RoutineHandle Scene::StartRoutine(const RefTarget& owner, Routine routine) {
    if (state_ != State::Live) {
        throw EngineError("the scene '" + name_ + "' is being torn down; no routine can start");
    }
    const SceneObject* object = dynamic_cast<const SceneObject*>(&owner);
    bool going = object != nullptr && object->IsBeingDestroyed();
    if (const auto* component = dynamic_cast<const Component*>(&owner)) {
        object = &component->Object();
        going = component->destroying_ || object->IsBeingDestroyed();
    }
    if (object == nullptr) {
        throw EngineError("routines run on scene objects and their components, not on the " +
                          owner.Describe());
    }
    RequireHere(*object, "start a routine on");
    if (going) {
        throw EngineError("the " + owner.Describe() + " is being destroyed; no routine can start");
    }
    const Time& time = runtime_.GetTime();
    return routines_.Start(owner, std::move(routine), time.GameTime(), time.FrameCount());
}

void Scene::Adopt(ObjectStore objects) {
    std::vector<Ref<Component>> fresh;
    for (auto& object : objects) {
        SceneObject* raw = object.get();
        raw->scene_ = this;
        raw->inScene_ = true;
        raw->sceneIndex_ = objects_.size();
        if (raw->GetTransform().Parent() == nullptr) {
            roots_.push_back(raw);
        }
        for (std::size_t i = 1; i < raw->components_.size(); ++i) {
            Track(*raw->components_[i]);
            fresh.emplace_back(*raw->components_[i]);
        }
        objects_.push_back(std::move(object));
    }
    if (state_ != State::Live) {
        return;
    }
    // Every component is in place before the first OnCreate, so each one can
    // find the others of its tree.
    for (const Ref<Component>& component : fresh) {
        if (Component* alive = component.Get()) {
            Register(*alive);
        }
    }
    for (const Ref<Component>& component : fresh) {
        if (Component* alive = component.Get()) {
            Create(*alive);
        }
    }
}

void Scene::Adopt(Component& component) {
    // Listed even on an object that is going: until it has gone it is in the
    // hierarchy, and a search would find it there too.
    Track(component);
    if (state_ != State::Live || component.Object().IsBeingDestroyed()) {
        return;
    }
    Register(component);
    Create(component);
}

void Scene::SetContent(std::shared_ptr<const ContentSet> content) {
    content_ = std::move(content);
}

void Scene::Register(Component& component) {
    auto* behaviour = ComponentAs<Behaviour>(component);
    if (behaviour == nullptr || behaviour->registered_) {
        return;
    }
    behaviour->registered_ = true;
    if (!behaviour->updateless_) {
        behaviour->updateSlot_ = updateOrder_.size();
        updateOrder_.push_back(behaviour);
    }
    pendingStart_.emplace_back(*behaviour);
}

void Scene::Unregister(Component& component) {
    auto* behaviour = ComponentAs<Behaviour>(component);
    if (behaviour == nullptr || !behaviour->registered_) {
        return;
    }
    behaviour->registered_ = false;
    if (behaviour->updateSlot_ != Behaviour::NoUpdateSlot) {
        updateOrder_[behaviour->updateSlot_] = nullptr;
        firstUpdateHole_ = std::min(firstUpdateHole_, behaviour->updateSlot_);
        behaviour->updateSlot_ = Behaviour::NoUpdateSlot;
    }
}

const std::vector<Component*>& Scene::ListedOf(std::uint32_t classId,
                                               bool (*matches)(Component&)) const {
    for (ListedClass& listed : listed_) {
        if (listed.ClassId == classId) {
            SortTracked();
            return listed.Items;
        }
    }
    // Found once, as a search would find them; Track and Untrack keep it.
    ListedClass listed{classId, matches, {}};
    VisitObjects(true, [&](SceneObject& object) {
        for (std::size_t i = 1; i < object.components_.size(); ++i) {
            Component& component = *object.components_[i];
            if (!component.destroying_ && matches(component)) {
                listed.Items.push_back(&component);
            }
        }
        return true;
    });
    listed_.push_back(std::move(listed));
    SortTracked();
    return listed_.back().Items;
}

void Scene::Track(Component& component) {
    for (ListedClass& listed : listed_) {
        if (listed.Matches(component)) {
            AddOnce(listed.Items, &component);
            trackedOrderStale_ = true;
        }
    }
}

void Scene::Untrack(Component& component) {
    for (ListedClass& listed : listed_) {
        std::erase(listed.Items, &component);
    }
}

bool Scene::IsListed(Component& component) const {
    return std::any_of(listed_.begin(), listed_.end(),
                       [&](const ListedClass& listed) { return listed.Matches(component); });
}

void Scene::SortTracked() const {
    if (!trackedOrderStale_) {
        return;
    }
    for (ListedClass& listed : listed_) {
        SortByHierarchy(listed.Items);
    }
    trackedOrderStale_ = false;
}

std::vector<Ref<Camera>> Scene::Cameras() const {
    return Listed<Camera>();
}

void Scene::Create(Component& component) {
    if (component.created_ || component.destroying_ || !component.IsAlive()) {
        return;
    }
    component.created_ = true;
    const Ref<Component> keep(component);
    Invoke(component, "OnCreate", [&] { component.OnCreate(); });
    if (keep.IsAlive()) {
        RefreshEnabled(component);
    }
}

void Scene::SendTeardown(Component& component) {
    if (component.tornDown_) {
        return;
    }
    component.tornDown_ = true;
    if (!component.created_) {
        return;
    }
    if (component.enableNotified_) {
        component.enableNotified_ = false;
        Invoke(component, "OnDisable", [&] { component.OnDisable(); });
    }
    Invoke(component, "OnTeardown", [&] { component.OnTeardown(); });
}

void Scene::RefreshEnabled(Component& component) {
    if (state_ != State::Live || !component.created_ || !component.IsAlive()) {
        return;
    }
    const bool enabled = component.IsActiveAndEnabled();
    if (enabled == component.enableNotified_) {
        return;
    }
    component.enableNotified_ = enabled;
    if (enabled) {
        Invoke(component, "OnEnable", [&] { component.OnEnable(); });
    } else {
        Invoke(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void Scene::RefreshEnabled(SceneObject& root) {
    // Called after every move of an object as well (Transform::SetParent):
    // cameras or canvases in root's subtree may stand elsewhere in hierarchy
    // order now.
    if (state_ != State::Live) {
        trackedOrderStale_ = true;
        return;
    }
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<Component>> components;
    for (SceneObject* object : subtree) {
        auto here = ComponentsOf(*object);
        components.insert(components.end(), here.begin(), here.end());
        for (const Ref<Component>& component : here) {
            trackedOrderStale_ = trackedOrderStale_ || IsListed(*component);
        }
    }
    for (const Ref<Component>& component : components) {
        if (Component* alive = component.Get()) {
            RefreshEnabled(*alive);
        }
    }
}

void Scene::AppendRoot(SceneObject& object) {
    roots_.push_back(&object);
    trackedOrderStale_ = true;
}

void Scene::RemoveRoot(SceneObject& object) {
    std::erase(roots_, &object);
}

int Scene::RootIndexOf(const SceneObject& object) const {
    return static_cast<int>(std::find(roots_.begin(), roots_.end(), &object) - roots_.begin());
}

void Scene::RunStart() {
    std::vector<Ref<Behaviour>> waiting;
    // Behaviours made by an OnStart join the end of the list and start in
    // this same step.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        const Ref<Behaviour> behaviour = pendingStart_[i];
        Behaviour* alive = behaviour.Get();
        if (alive == nullptr || alive->started_) {
            continue;
        }
        if (!alive->IsActiveAndEnabled()) {
            waiting.push_back(behaviour);
            continue;
        }
        alive->started_ = true;
        Invoke(*alive, "OnStart", [&] { alive->OnStart(); });
    }
    pendingStart_ = std::move(waiting);
}

void Scene::RunUpdate() {
    const std::size_t count = updateOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = updateOrder_[i];
        if (behaviour == nullptr || !behaviour->started_ || !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        Invoke(*behaviour, "OnUpdate", [&] { behaviour->OnUpdate(); });
        // Left out from now on; the hole closes at the end of the frame. The
        // behaviour may be gone already, so its slot is read only when not.
        if (updateOrder_[i] == behaviour && behaviour->updateless_) {
            updateOrder_[i] = nullptr;
            firstUpdateHole_ = std::min(firstUpdateHole_, i);
            behaviour->updateSlot_ = Behaviour::NoUpdateSlot;
        }
    }
}

void Scene::RunRoutines() {
    const Time& time = runtime_.GetTime();
    routines_.Resume(time.GameTime(), time.FrameCount());
}

void Scene::RunEndOfFrame() {
    // What the queue holds now, for asking for memory ahead. Nothing is freed
    // before the end of this pass, so a target that goes on the way is still
    // there to be read.
    queuedObjects_.clear();
    for (const Ref<RefTarget>& queued : destroyQueue_) {
        queuedObjects_.push_back(dynamic_cast<SceneObject*>(queued.Get()));
    }
    // Teardown hooks may ask for more destroys; they are done in this pass too.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        for (std::size_t stage = 0; stage < kPrefetchStages; ++stage) {
            const std::size_t ahead = i + kPrefetchStages - stage;
            if (ahead < queuedObjects_.size() && queuedObjects_[ahead] != nullptr) {
                PrefetchForDestroy(*queuedObjects_[ahead], stage);
            }
        }
        RefTarget* target = destroyQueue_[i].Get();
        if (auto* object = dynamic_cast<SceneObject*>(target)) {
            DestroyImmediate(*object);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            DestroyImmediate(*component);
        }
    }
    destroyQueue_.clear();
    CompactUpdateOrder();
    // Moved out first: a destructor that destroys something must not touch
    // the lists while they are being cleared. Their room is kept for the next
    // frame: a crowd that loses thousands in a frame would otherwise hand a
    // large block back to the allocator each time, which makes it sort through
    // every small block freed before it.
    auto deadComponents = std::move(deadComponents_);
    auto deadObjects = std::move(deadObjects_);
    deadComponents_ = std::move(spareComponents_);
    deadObjects_ = std::move(spareObjects_);
    deadComponents.clear();
    for (std::size_t i = 0; i < deadObjects.size(); ++i) {
        // Their children are in the list on their own, so only each object's
        // own pieces are asked for. Freed here first to last, whatever order
        // the standard library's clear() would take.
        for (std::size_t stage = 0; stage < 4; ++stage) {
            const std::size_t ahead = i + 2 * (4 - stage);
            if (ahead < deadObjects.size()) {
                PrefetchForDestroy(*deadObjects[ahead], stage);
            }
        }
        deadObjects[i].reset();
    }
    deadObjects.clear();
    spareComponents_ = std::move(deadComponents);
    spareObjects_ = std::move(deadObjects);
}

void Scene::CompactUpdateOrder() {
    // Only the behaviours after the first hole move; a frame without a hole
    // visits none of them.
    if (firstUpdateHole_ >= updateOrder_.size()) {
        firstUpdateHole_ = Behaviour::NoUpdateSlot;
        return;
    }
    const auto from = updateOrder_.begin() + static_cast<std::ptrdiff_t>(firstUpdateHole_);
    updateOrder_.erase(std::remove(from, updateOrder_.end(), nullptr), updateOrder_.end());
    for (std::size_t i = firstUpdateHole_; i < updateOrder_.size(); ++i) {
        updateOrder_[i]->updateSlot_ = i;
    }
    firstUpdateHole_ = Behaviour::NoUpdateSlot;
}

void Scene::Teardown() {
    if (state_ != State::Live) {
        return;
    }
    state_ = State::TearingDown;
    std::vector<SceneObject*> all;
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) {
        CollectSubtree(*root, all);
    }
    for (SceneObject* object : all) {
        object->destroying_ = true;
    }
    for (SceneObject* object : all) {
        for (const Ref<Component>& component : ComponentsOf(*object)) {
            if (Component* alive = component.Get()) {
                SendTeardown(*alive);
            }
        }
    }
    routines_.Clear();
    // Objects made by teardown hooks are in objects_ too and go with the rest.
    for (const auto& object : objects_) {
        for (const auto& component : object->components_) {
            component->destroying_ = true;
            component->KillWithObject();
        }
        object->KillNamed();
        object->inScene_ = false;
    }
    roots_.clear();
    for (ListedClass& listed : listed_) {
        listed.Items.clear();
    }
    updateOrder_.clear();
    firstUpdateHole_ = Behaviour::NoUpdateSlot;
    pendingStart_.clear();
    destroyQueue_.clear();
    auto objects = std::move(objects_);
    auto deadComponents = std::move(deadComponents_);
    auto deadObjects = std::move(deadObjects_);
    objects.clear();
    deadComponents.clear();
    deadObjects.clear();
    content_.reset();
    state_ = State::TornDown;
}

void Destroy(SceneObject& object) {
    object.GetScene().Destroy(object);
}

void Destroy(Component& component) {
    component.GetScene().Destroy(component);
}

void DestroyImmediate(SceneObject& object) {
    object.GetScene().DestroyImmediate(object);
}

void DestroyImmediate(Component& component) {
    component.GetScene().DestroyImmediate(component);
}

}  // namespace Engine

/*
 * Keeps an object's components, layer and active flag, and tells its scene about new components
 * and active changes once the object is in it. Components are owned by the object's list, which
 * starts with the transform at index 0. Two counters shared by all objects advance when a
 * component is added or a layer changes, so callers can compare a remembered reading instead of
 * checking each object.
 */
#include "engine/core/SceneObject.h"

#include "engine/base/Error.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {

// Main thread only, like the scene.
std::uint64_t componentsClock = 0;
std::uint64_t layersClock = 0;

}  // namespace

std::uint64_t SceneObject::ComponentsClock() {
    return componentsClock;
}

std::uint64_t SceneObject::LayersClock() {
    return layersClock;
}

void SceneObject::ComponentsChanged() {
    // The advanced clock value becomes this object's version, so no two changes share one: with
    // the clock at 7, this object takes 8.
    componentsVersion_ = ++componentsClock;
}

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->object_ = this;
    transform->created_ = true;
    // Only ownership moves below; the transform stays where it is on the heap, so this pointer
    // remains good.
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components go first, while the object they point to is still whole.
    while (!components_.empty()) {
        // The newest goes first, which leaves the transform at index 0 until last.
        components_.pop_back();
    }
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        throw EngineError("layer " + std::to_string(layer) + " of '" + name_ +
                          "' is outside 0 to " + std::to_string(LayerCount - 1));
    }
    if (layer != layer_) {
        layer_ = layer;
        ++layersClock;
    }
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = transform_; t != nullptr; t = t->Parent()) {
        if (!t->Object().activeSelf_) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    // Outside a scene only the flag is recorded.
    if (inScene_) {
        scene_->RefreshEnabled(*this);
    }
}

Scene& SceneObject::GetScene() const {
    if (scene_ == nullptr) {
        throw EngineError("'" + name_ + "' is a template object and belongs to no scene");
    }
    return *scene_;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) {
        throw EngineError("no component given to add to '" + name_ + "'");
    }
    // The parameter owns the component, so a throw from these checks also destroys it.
    if (component->object_ != nullptr) {
        throw EngineError("the " + component->Describe() + " already has an object");
    }
    if (ComponentAs<Transform>(*component) != nullptr) {
        throw EngineError("'" + name_ + "' already has its transform");
    }
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    // The owner, the list and the version are all up to date before the scene adopts the
    // component.
    ComponentsChanged();
    if (inScene_) {
        scene_->Adopt(added);
    }
    return added;
}

RoutineHandle SceneObject::StartRoutine(Routine routine) {
    return GetScene().StartRoutine(*this, std::move(routine));
}

void SceneObject::KillNamed() {
    constexpr auto word = [](const Detail::Anchor& anchor) -> std::string {
        return "scene object '" + anchor.Epitaph + "'";
    };
    Kill(word, name_, nullptr, nullptr);
}

std::string SceneObject::Describe() const {
    return "scene object '" + name_ + "'";
}

}  // namespace Engine

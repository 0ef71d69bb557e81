/*
 * Answers a component's questions about its surroundings through its owning object. Object()
 * throws until object_ is set, and the transform, name, scene and runtime getters all go through
 * it, so they throw in a constructor too. The class records behind lookups by type are also made
 * here, one per C++ type.
 */
#include "engine/core/Component.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/base/Error.h"
#include "engine/base/TypeName.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace Detail {

// Fills any gap with Unknown: learning class 7 with three answers held grows the list to eight and
// leaves 3 to 6 still to be asked.
bool ComponentClass::Learn(std::uint32_t wanted, bool yes) {
    if (wanted >= answers_.size()) {
        answers_.resize(wanted + 1, Unknown);
    }
    answers_[wanted] = yes ? Yes : No;
    return yes;
}

ComponentClass& ClassOf(const std::type_info& type) {
    // Never destroyed: components torn down during static destruction still
    // look their class up.
    static auto& classes =
        *new std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>>();
    std::unique_ptr<ComponentClass>& entry = classes[std::type_index(type)];
    if (!entry) {
        // The new empty entry is already counted, so size - 1 numbers the classes 0, 1, 2 in the
        // order they are first asked for.
        entry = std::make_unique<ComponentClass>(static_cast<std::uint32_t>(classes.size() - 1));
    }
    return *entry;
}

}  // namespace Detail

Component::Component(const Component& other) : RefTarget(other), enabled_(other.enabled_) {}

Component::~Component() = default;

SceneObject& Component::Object() const {
    if (object_ == nullptr) {
        throw EngineError("a " + TypeName(typeid(*this)) +
                          " is not on a scene object yet (use OnCreate, not the constructor)");
    }
    return *object_;
}

Transform& Component::GetTransform() const {
    return Object().GetTransform();
}

const std::string& Component::Name() const {
    return Object().Name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    // Reached only on a change, so enabling a transform that is already enabled is no error.
    if (ComponentAs<Transform>(*this) != nullptr) {
        throw EngineError("a transform cannot be disabled; deactivate its object instead");
    }
    enabled_ = enabled;
    // Without an object in a scene there is nobody to notify, and the flag alone is kept.
    if (object_ != nullptr && object_->IsInScene()) {
        object_->GetScene().RefreshEnabled(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && object_ != nullptr && !object_->IsBeingDestroyed() &&
           object_->ActiveInHierarchy();
}

Scene& Component::GetScene() const {
    return Object().GetScene();
}

Runtime& Component::GetRuntime() const {
    return GetScene().GetRuntime();
}

const Time& Component::GetTime() const {
    return GetRuntime().GetTime();
}

Random& Component::GetRandom() const {
    return GetRuntime().GetRandom();
}

const Input& Component::GetInput() const {
    return GetRuntime().GetInput();
}

void Component::KillWithObject() {
    if (object_ == nullptr) {
        Kill();
        return;
    }
    // The words Describe would give, once the object's epitaph holds its name.
    constexpr auto word = [](const Detail::Anchor& anchor) -> std::string {
        const std::string& object = anchor.Holder->Epitaph;
        if (*anchor.Type == typeid(Transform)) {
            return "transform of '" + object + "'";
        }
        return "component " + TypeName(*anchor.Type) + " on '" + object + "'";
    };
    // The type is taken now, while the component still exists; word later needs only that and the
    // object's anchor, never the component itself.
    Kill(word, {}, &typeid(*this), AnchorOf(*object_));
}

std::string Component::Describe() const {
    std::string text = "component " + TypeName(typeid(*this));
    if (object_ != nullptr) {
        text += " on '" + object_->Name() + "'";
    }
    return text;
}

}  // namespace Engine

/*
 * Clones a tree of scene objects in three passes. The first counts objects and components so that
 * the lists can be reserved. The second creates each object, copies its components through the
 * type registry and links it under its copied parent, noting every original and its copy in one
 * remap table. The third gives that table to each copied component, so that its references can
 * move to the copies.
 */
#include "engine/core/ObjectCopier.h"

#include <utility>
#include <vector>

#include "engine/base/Error.h"
#include "engine/base/TypeName.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {

// Both pointers are borrowed. The new object owns the component, and moving the owning pointer
// into that object's list leaves the component's address unchanged.
struct CopiedComponent {
    const ComponentType* type;
    Component* copy;
};

}  // namespace

ObjectCopy ObjectCopier::Copy(const SceneObject& original, Scene& scene,
                              const TypeRegistry& types) {
    ObjectCopy result;
    RefRemap remap;
    std::vector<CopiedComponent> copied;
    // Sized from the original tree first: lists that grow as they fill leave
    // the memory they outgrew between the copy's own pieces. (Each object's
    // own list of components is left to grow as it always has: sized
    // exactly, it made a steady crowd's scripts markedly slower.)
    std::size_t objects = 0;
    std::size_t components = 0;
    std::vector<const SceneObject*> counting{&original};
    while (!counting.empty()) {
        const SceneObject* object = counting.back();
        counting.pop_back();
        ++objects;
        // Slot 0 is the transform, which is copied by hand below, so it is not counted here. Three
        // objects with four further components need 2 * 3 + 4 = 10 remap entries, as each object
        // adds itself and its transform.
        components += object->components_.size() - 1;
        for (const Transform* child : object->transform_->children_) {
            counting.push_back(&child->Object());
        }
    }
    remap.Reserve(2 * objects + components);
    copied.reserve(components);
    result.objects.reserve(objects);

    // Iterative, so a deep tree cannot exhaust the stack.
    std::vector<std::pair<const SceneObject*, Transform*>> pending{{&original, nullptr}};
    while (!pending.empty()) {
        const auto [from, parent] = pending.back();
        pending.pop_back();

        std::unique_ptr<SceneObject> object(new SceneObject(&scene, from->name_));
        object->layer_ = from->layer_;
        object->activeSelf_ = from->activeSelf_;
        Transform& to = *object->transform_;
        const Transform& source = *from->transform_;
        to.localPosition_ = source.localPosition_;
        to.localRotation_ = source.localRotation_;
        to.localScale_ = source.localScale_;
        remap.Add(from, object.get());
        remap.Add(&source, &to);

        for (std::size_t i = 1; i < from->components_.size(); ++i) {
            const Component& component = *from->components_[i];
            const ComponentType* type = types.FindComponent(typeid(component));
            if (type == nullptr) {
                throw EngineError("cannot copy '" + from->name_ + "': its component " +
                                  TypeName(typeid(component)) + " is not a registered type");
            }
            if (!type->Copy) {
                throw EngineError("cannot copy '" + from->name_ + "': its component " + type->Name +
                                  " has no copy constructor");
            }
            std::unique_ptr<Component> copy = type->Copy(component);
            copy->object_ = object.get();
            remap.Add(&component, copy.get());
            copied.push_back({type, copy.get()});
            object->components_.push_back(std::move(copy));
        }

        if (parent != nullptr) {
            parent->LinkChild(to);
        } else {
            result.root = object.get();
        }
        // Pushed last to first, so that the first child is popped first. A root with children A
        // and B is stored as root, A, A's descendants, B.
        for (auto it = source.children_.rbegin(); it != source.children_.rend(); ++it) {
            pending.emplace_back(&(*it)->Object(), &to);
        }
        result.objects.push_back(std::move(object));
    }

    // This waits for the whole tree, since a component may refer to something copied after it.
    for (const CopiedComponent& entry : copied) {
        entry.type->Remap(*entry.copy, remap);
    }
    return result;
}

}  // namespace Engine

#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// Calls call(handler) for every enabled component of object that implements
// Handler. The handlers are taken first and each is checked again just before
// its turn, since an earlier one may destroy, disable or deactivate anything;
// one that throws is logged under event and the rest still run.
template <class Handler, class Call>
void DeliverToHandlers(SceneObject* object, const char* event, Call&& call) {
    if (object == nullptr) {
        return;
    }
    std::vector<std::pair<Ref<Component>, Handler*>> handlers;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Component& component = object->ComponentAt(i);
        if (auto* handler = dynamic_cast<Handler*>(&component)) {
            handlers.emplace_back(Ref<Component>(component), handler);
        }
    }
    for (auto& [component, handler] : handlers) {
        if (!component || !component->IsActiveAndEnabled()) {
            continue;
        }
        try {
            call(*handler);
        } catch (const std::exception& error) {
            Log::Error("the " + component->Describe() + " failed in " + event + ": " +
                       error.what());
        }
    }
}

}  // namespace Engine

#pragma once

#include "engine/core/SceneObject.h"

namespace Engine {

class Scene;
class TypeRegistry;

struct ObjectCopy {
    ObjectStore objects;
    SceneObject* root = nullptr;
};

// Deep copies of object trees, for templates and Instantiate.
class ObjectCopier {
  public:
    // Copies original's tree into new objects meant for scene, not yet in it:
    // depth first, so the store is in hierarchy order. Component types are
    // copied through the registry, which also knows the reference fields to
    // point at the copies. Throws EngineError, having made nothing that
    // outlives the call, for a component type that is not registered or has
    // no copy constructor.
    static ObjectCopy Copy(const SceneObject& original, Scene& scene, const TypeRegistry& types);
};

}  // namespace Engine

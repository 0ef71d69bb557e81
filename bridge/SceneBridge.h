#pragma once

#include <string>

#include "ecs/World.h"
#include "engine/Behaviour.h"
#include "engine/Error.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace Pellorin::SceneBridge {

// One script per bridge kind, on a scene object of its own: it holds the world
// that receives the kind's event entities and creates them.
class SceneBridge : public Engine::Behaviour {
  public:
    // Handed over by the kind's creation system before any tracker can start.
    void SetWorld(Ecs::World& world) { World = &world; }

  protected:
    SceneBridge() = default;

    Ecs::World* World = nullptr;
};

// The bridge class's name as the error reports it: namespaces and class joined
// by points.
std::string QualifiedName(const std::type_info& type);

// The message of a failed lookup, e.g. "Pellorin.SceneBridge.PhysicsBridge does
// not exist. Maybe you forgot to initialize bridge creation system?"
std::string MissingBridgeMessage(const std::type_info& bridge);

// The bridge of kind T in the scene; the engine's missing-component error when
// there is none.
template <class T>
Engine::Ref<T> FindBridge(const Engine::Scene& scene) {
    Engine::Ref<T> bridge = scene.FindObjectOfType<T>();
    if (!bridge) {
        throw Engine::MissingComponentError(MissingBridgeMessage(typeid(T)));
    }
    return bridge;
}

// A small script on each scene object whose notifications are wanted. It finds
// its bridge when it starts (never during the init phase that created its
// object) and forwards to it from then on. A tracker that found no bridge drops
// what it is told: it creates events in no world.
template <class T>
class SceneBridgeTracker : public Engine::Behaviour {
  protected:
    SceneBridgeTracker() = default;
    // A copy finds its own bridge when it starts.
    SceneBridgeTracker(const SceneBridgeTracker& other) : Engine::Behaviour(other) {}

    void OnStart() override { Bridge = FindBridge<T>(GetScene()); }

    // Calls the bridge operation with this tracker's object as the sender and
    // the engine's argument unchanged; nothing without a live bridge.
    template <class Operation, class Argument>
    void Forward(Operation operation, Argument& argument) {
        if (T* bridge = Bridge.Get()) {
            (bridge->*operation)(Object(), argument);
        }
    }
    template <class Operation>
    void Forward(Operation operation) {
        if (T* bridge = Bridge.Get()) {
            (bridge->*operation)(Object());
        }
    }

    Engine::Ref<T> Bridge;
};

}  // namespace Pellorin::SceneBridge

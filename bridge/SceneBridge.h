#pragma once

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bridge/WorldExtensions.h"
#include "ecs/World.h"
#include "engine/base/Error.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace Pellorin::SceneBridge {

// One script per bridge kind and world, on a scene object of its own: it holds
// the world that receives the kind's event entities and creates them.
//
// A bridge never outlives its world. The creation system that made it detaches
// it and destroys its object in its group's destroy phase, which runs when the
// group goes or, before anything else, when the group's world goes. A bridge
// without a world drops what it is told.
class SceneBridge : public Engine::Behaviour {
  public:
    // Handed over by the kind's creation system before any tracker can start.
    void SetWorld(Ecs::World& world) { World = &world; }
    // Called by the creation system before the world can go; trackers that
    // still hold the bridge create nothing from then on.
    void DetachWorld() { World = nullptr; }
    const Ecs::World* GetWorld() const { return World; }

  protected:
    SceneBridge() = default;
    // A copy serves no world: only a creation system hands one over, because
    // only it lets go of the world again in time.
    SceneBridge(const SceneBridge& other) : Engine::Behaviour(other) {}

    template <class Event>
    void Emit(Event event) {
        if (World != nullptr) {
            WorldExtensions::NewEntityWith(*World, std::move(event));
        }
    }

    Ecs::World* World = nullptr;

  private:
    // Registration with the scene's bridges, so trackers find theirs without
    // walking the scene.
    void OnCreate() final;
    void OnTeardown() final;

    const Engine::Scene* registeredIn_ = nullptr;
};

// The bridge class's name as the error reports it: namespaces and class joined
// by points.
std::string QualifiedName(const std::type_info& type);

// The message of a failed lookup, e.g. "Pellorin.SceneBridge.PhysicsBridge does
// not exist. Maybe you forgot to initialize bridge creation system?"
std::string MissingBridgeMessage(const std::type_info& bridge);
// The message of a lookup that names no world while bridges of the kind serve
// several.
std::string SeveralBridgesMessage(const std::type_info& bridge);

// The live bridges of the scene, every kind, in the order they were created.
const std::vector<SceneBridge*>& BridgesIn(const Engine::Scene& scene);

// The bridge of kind T in the scene, for scenes with one world per kind; the
// engine's missing-component error when there is none, an EngineError when
// bridges of kind T serve more than one world.
template <class T>
Engine::Ref<T> FindBridge(const Engine::Scene& scene) {
    T* found = nullptr;
    for (SceneBridge* bridge : BridgesIn(scene)) {
        T* candidate = Engine::ComponentAs<T>(*bridge);
        if (candidate == nullptr || !candidate->Object().ActiveInHierarchy()) {
            continue;
        }
        if (found == nullptr) {
            found = candidate;
        } else if (found->GetWorld() != candidate->GetWorld()) {
            throw Engine::EngineError(SeveralBridgesMessage(typeid(T)));
        }
    }
    if (found == nullptr) {
        throw Engine::MissingComponentError(MissingBridgeMessage(typeid(T)));
    }
    return Engine::Ref<T>(found);
}

// The bridge of kind T that serves world; the missing-component error when
// there is none.
template <class T>
Engine::Ref<T> FindBridge(const Engine::Scene& scene, const Ecs::World& world) {
    for (SceneBridge* bridge : BridgesIn(scene)) {
        if (bridge->GetWorld() == &world && bridge->Object().ActiveInHierarchy()) {
            if (T* found = Engine::ComponentAs<T>(*bridge)) {
                return Engine::Ref<T>(found);
            }
        }
    }
    throw Engine::MissingComponentError(MissingBridgeMessage(typeid(T)));
}

// What every tracker shares whatever its bridge kind: the world whose bridge
// it forwards to.
class SceneBridgeTrackerBase : public Engine::Behaviour {
  public:
    // Needed only where bridges of one kind serve several worlds in one scene.
    // Read when the tracker starts, and kept by copies, so that objects copied
    // from a told one forward to the same world. The world is only compared,
    // never used, so a tracker may outlive it.
    void SetWorld(const Ecs::World& world) { world_ = &world; }

  protected:
    SceneBridgeTrackerBase() = default;
    SceneBridgeTrackerBase(const SceneBridgeTrackerBase& other)
        : Engine::Behaviour(other), world_(other.world_) {}

    const Ecs::World* world_ = nullptr;
};

// Tells every tracker on root and its descendants, active or not, its world:
// one call for an object just made from a template.
void SetTrackersWorld(const Engine::SceneObject& root, const Ecs::World& world);

// A small script on each scene object whose notifications are wanted. It finds
// its bridge when it starts (never during the init phase that created its
// object) and forwards to it from then on. A tracker that found no bridge drops
// what it is told: it creates events in no world.
template <class T>
class SceneBridgeTracker : public SceneBridgeTrackerBase {
  protected:
    SceneBridgeTracker() = default;
    // A copy finds its own bridge when it starts.
    SceneBridgeTracker(const SceneBridgeTracker& other) : SceneBridgeTrackerBase(other) {}

    void OnStart() override {
        Bridge = world_ != nullptr ? FindBridge<T>(GetScene(), *world_) : FindBridge<T>(GetScene());
    }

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

#pragma once

#include "bridge/SceneBridge.h"
#include "ecs/Systems.h"

namespace Pellorin::SceneBridge {

// The scene the systems of a group work in: the active scene of the current
// runtime. EngineError when there is no runtime or no scene.
Engine::Scene& ActiveScene();

// Detaches the bridge from its world, then destroys its object at once (inside
// a scene's teardown the object stays until the scene removes it). Trackers that
// hold the bridge create nothing from then on.
void RemoveBridge(SceneBridge& bridge);

// Init phase: a new, empty scene object named for the kind, with the bridge on
// it and the group's world handed over. T names its object with ObjectName.
//
// Destroy phase: RemoveBridge on the bridge it made. The group's destroy phase
// runs when the group goes and, while the world is still whole, when the world
// goes first; so no tracker ever reaches a freed world.
template <class T>
class CreateBridgeSystem : public Ecs::System {
  public:
    void Init() {
        Engine::Ref<Engine::SceneObject> object = ActiveScene().CreateObject(T::ObjectName);
        bridge_ = object->template AddComponent<T>();
        bridge_->SetWorld(*_world);
    }
    void Destroy() {
        if (T* bridge = bridge_.Get()) {
            RemoveBridge(*bridge);
        }
    }

  private:
    Ecs::Injected<Ecs::World> _world{this};
    Engine::Ref<T> bridge_;
};

// Destroy phase: every active bridge object of any kind goes at once, not at
// the end of the frame, except those serving another world: those are their
// own groups' to remove.
class RemoveAllBridgesSystem final : public Ecs::System {
  public:
    void Destroy();

  private:
    Ecs::Injected<Ecs::World> _world{this};
};

}  // namespace Pellorin::SceneBridge

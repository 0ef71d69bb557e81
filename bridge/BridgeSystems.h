#pragma once

#include "bridge/SceneBridge.h"
#include "ecs/Systems.h"

namespace Pellorin::SceneBridge {

// The scene the systems of a group work in: the runtime's active scene.
Engine::Scene& ActiveScene();

// Init phase: a new, empty scene object named for the kind, with the bridge on
// it and the group's world handed over. T names its object with ObjectName.
template <class T>
class CreateBridgeSystem : public Ecs::System {
public:
    void Init() {
        Engine::Ref<Engine::SceneObject> object = ActiveScene().CreateObject(T::ObjectName);
        object->template AddComponent<T>()->SetWorld(*_world);
    }

private:
    Ecs::Injected<Ecs::World> _world{this};
};

// Destroy phase: every active bridge object of any kind goes at once, not at
// the end of the frame.
class RemoveAllBridgesSystem final : public Ecs::System {
public:
    void Destroy();
};

}  // namespace Pellorin::SceneBridge

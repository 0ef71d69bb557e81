#pragma once

#include "bridge/BridgeSystems.h"
#include "bridge/SceneBridge.h"
#include "ecs/Systems.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MouseHandler.h"

namespace Pellorin::SceneBridge {

struct MouseEnterEvent {
    Engine::Ref<Engine::SceneObject> Sender;
};
struct MouseExitEvent {
    Engine::Ref<Engine::SceneObject> Sender;
};
struct MouseDownEvent {
    Engine::Ref<Engine::SceneObject> Sender;
};
struct MouseUpEvent {
    Engine::Ref<Engine::SceneObject> Sender;
};
struct MouseUpAsButtonEvent {
    Engine::Ref<Engine::SceneObject> Sender;
};

// The mouse over objects with a collider.
class MouseEventsBridge final : public SceneBridge {
  public:
    // The object its creation system makes for it.
    static constexpr const char* ObjectName = "[MouseEventsBridge]";

    // Called by the trackers. Each makes one entity with the event named after
    // it in the bridge's world; nothing once the bridge has no world.

    void MouseEnter(Engine::SceneObject& sender);
    void MouseExit(Engine::SceneObject& sender);
    void MouseDown(Engine::SceneObject& sender);
    void MouseUp(Engine::SceneObject& sender);
    void MouseUpAsButton(Engine::SceneObject& sender);
};

// Each tracker handles one notification of its object and forwards it with the
// object as the sender, from the time it has started. MouseUp comes wherever the
// mouse is released; MouseUpAsButton only over the collider it was pressed on.

class MouseEnterTracker final : public SceneBridgeTracker<MouseEventsBridge>,
                                public Engine::MouseHandler {
  public:
    void OnMouseEnter() override { Forward(&MouseEventsBridge::MouseEnter); }
};
class MouseExitTracker final : public SceneBridgeTracker<MouseEventsBridge>,
                               public Engine::MouseHandler {
  public:
    void OnMouseExit() override { Forward(&MouseEventsBridge::MouseExit); }
};
class MouseDownTracker final : public SceneBridgeTracker<MouseEventsBridge>,
                               public Engine::MouseHandler {
  public:
    void OnMouseDown() override { Forward(&MouseEventsBridge::MouseDown); }
};
class MouseUpTracker final : public SceneBridgeTracker<MouseEventsBridge>,
                             public Engine::MouseHandler {
  public:
    void OnMouseUp() override { Forward(&MouseEventsBridge::MouseUp); }
};
class MouseUpAsButtonTracker final : public SceneBridgeTracker<MouseEventsBridge>,
                                     public Engine::MouseHandler {
  public:
    void OnMouseUpAsButton() override { Forward(&MouseEventsBridge::MouseUpAsButton); }
};

// "[MouseEventsBridge]" for the group's world, from its init to its destroy phase.
class CreateMouseEventsBridgeSystem final : public CreateBridgeSystem<MouseEventsBridge> {};

// Appends the creation system, then the one-frame removals of the five mouse
// events.
void AddMouseEventsBridgeSystemsTo(Ecs::Systems& systems);

}  // namespace Pellorin::SceneBridge

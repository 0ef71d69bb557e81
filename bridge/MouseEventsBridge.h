#pragma once

#include "bridge/BridgeSystems.h"
#include "bridge/SceneBridge.h"
#include "ecs/Systems.h"
#include "engine/MouseHandler.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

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
    static constexpr const char* ObjectName = "[MouseEventsBridge]";

    void MouseEnter(Engine::SceneObject& sender);
    void MouseExit(Engine::SceneObject& sender);
    void MouseDown(Engine::SceneObject& sender);
    void MouseUp(Engine::SceneObject& sender);
    void MouseUpAsButton(Engine::SceneObject& sender);
};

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

class CreateMouseEventsBridgeSystem final : public CreateBridgeSystem<MouseEventsBridge> {};

// Appends the creation system, then the one-frame removals of the five mouse
// events.
void AddMouseEventsBridgeSystemsTo(Ecs::Systems& systems);

}  // namespace Pellorin::SceneBridge

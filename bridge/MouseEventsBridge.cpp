/*
 * Turns mouse callbacks on tracked objects into event entities that carry only the sender, so no
 * button or position travels with them.
 */
#include "bridge/MouseEventsBridge.h"

namespace Pellorin::SceneBridge {

void MouseEventsBridge::MouseEnter(Engine::SceneObject& sender) {
    Emit(MouseEnterEvent{sender});
}
void MouseEventsBridge::MouseExit(Engine::SceneObject& sender) {
    Emit(MouseExitEvent{sender});
}
void MouseEventsBridge::MouseDown(Engine::SceneObject& sender) {
    Emit(MouseDownEvent{sender});
}
void MouseEventsBridge::MouseUp(Engine::SceneObject& sender) {
    Emit(MouseUpEvent{sender});
}
void MouseEventsBridge::MouseUpAsButton(Engine::SceneObject& sender) {
    // A release over the collider that was pressed gives both this event and a MouseUpEvent if the
    // object carries both trackers.
    Emit(MouseUpAsButtonEvent{sender});
}

void AddMouseEventsBridgeSystemsTo(Ecs::Systems& systems) {
    // Each event emitted above has its removal here; a new event type needs one too.
    systems.Add<CreateMouseEventsBridgeSystem>()
        .OneFrame<MouseEnterEvent>()
        .OneFrame<MouseExitEvent>()
        .OneFrame<MouseDownEvent>()
        .OneFrame<MouseUpEvent>()
        .OneFrame<MouseUpAsButtonEvent>();
}

}  // namespace Pellorin::SceneBridge

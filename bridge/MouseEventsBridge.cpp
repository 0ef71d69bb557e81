#include "bridge/MouseEventsBridge.h"

#include "bridge/WorldExtensions.h"

namespace Pellorin::SceneBridge {

using WorldExtensions::NewEntityWith;

void MouseEventsBridge::MouseEnter(Engine::SceneObject& sender) {
    NewEntityWith(*World, MouseEnterEvent{sender});
}
void MouseEventsBridge::MouseExit(Engine::SceneObject& sender) {
    NewEntityWith(*World, MouseExitEvent{sender});
}
void MouseEventsBridge::MouseDown(Engine::SceneObject& sender) {
    NewEntityWith(*World, MouseDownEvent{sender});
}
void MouseEventsBridge::MouseUp(Engine::SceneObject& sender) {
    NewEntityWith(*World, MouseUpEvent{sender});
}
void MouseEventsBridge::MouseUpAsButton(Engine::SceneObject& sender) {
    NewEntityWith(*World, MouseUpAsButtonEvent{sender});
}

void AddMouseEventsBridgeSystemsTo(Ecs::Systems& systems) {
    systems.Add<CreateMouseEventsBridgeSystem>()
        .OneFrame<MouseEnterEvent>()
        .OneFrame<MouseExitEvent>()
        .OneFrame<MouseDownEvent>()
        .OneFrame<MouseUpEvent>()
        .OneFrame<MouseUpAsButtonEvent>();
}

}  // namespace Pellorin::SceneBridge

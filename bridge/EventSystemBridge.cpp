#include "bridge/EventSystemBridge.h"

#include "bridge/WorldExtensions.h"

namespace Pellorin::SceneBridge {

using WorldExtensions::NewEntityWith;

void EventSystemBridge::PointerEnter(Engine::SceneObject& sender,
                                     const Engine::PointerEventData& data) {
    NewEntityWith(*World, PointerEnterEvent{sender, &data});
}
void EventSystemBridge::PointerExit(Engine::SceneObject& sender,
                                    const Engine::PointerEventData& data) {
    NewEntityWith(*World, PointerExitEvent{sender, &data});
}
void EventSystemBridge::PointerDown(Engine::SceneObject& sender,
                                    const Engine::PointerEventData& data) {
    NewEntityWith(*World, PointerDownEvent{sender, &data});
}
void EventSystemBridge::PointerUp(Engine::SceneObject& sender,
                                  const Engine::PointerEventData& data) {
    NewEntityWith(*World, PointerUpEvent{sender, &data});
}
void EventSystemBridge::PointerClick(Engine::SceneObject& sender,
                                     const Engine::PointerEventData& data) {
    NewEntityWith(*World, PointerClickEvent{sender, &data});
}
void EventSystemBridge::BeginDrag(Engine::SceneObject& sender,
                                  const Engine::PointerEventData& data) {
    NewEntityWith(*World, BeginDragEvent{sender, &data});
}
void EventSystemBridge::Drag(Engine::SceneObject& sender, const Engine::PointerEventData& data) {
    NewEntityWith(*World, DragEvent{sender, &data});
}
void EventSystemBridge::EndDrag(Engine::SceneObject& sender,
                                const Engine::PointerEventData& data) {
    NewEntityWith(*World, EndDragEvent{sender, &data});
}
void EventSystemBridge::Drop(Engine::SceneObject& sender, const Engine::PointerEventData& data) {
    NewEntityWith(*World, DropEvent{sender, &data});
}

void AddEventSystemBridgeSystemsTo(Ecs::Systems& systems) {
    systems.Add<CreateEventSystemBridgeSystem>()
        .OneFrame<PointerEnterEvent>()
        .OneFrame<PointerExitEvent>()
        .OneFrame<PointerDownEvent>()
        .OneFrame<PointerUpEvent>()
        .OneFrame<PointerClickEvent>()
        .OneFrame<BeginDragEvent>()
        .OneFrame<EndDragEvent>()
        .OneFrame<DragEvent>()
        .OneFrame<DropEvent>();
}

}  // namespace Pellorin::SceneBridge

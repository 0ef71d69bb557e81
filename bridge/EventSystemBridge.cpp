/*
 * Turns pointer notifications into event entities. A tracker on a scene object receives the
 * engine's callback and forwards it to the matching method here, which wraps the sender and the
 * record's address in an event and hands it to Emit. The group's systems can then read the event
 * until its one-frame removal runs.
 */
#include "bridge/EventSystemBridge.h"

namespace Pellorin::SceneBridge {

void EventSystemBridge::PointerEnter(Engine::SceneObject& sender,
                                     const Engine::PointerEventData& data) {
    // Only the address of the record is stored, here and in the methods below, so the event
    // neither owns nor copies it. A system that needs the values later must copy them out while it
    // handles the event.
    Emit(PointerEnterEvent{sender, &data});
}
void EventSystemBridge::PointerExit(Engine::SceneObject& sender,
                                    const Engine::PointerEventData& data) {
    Emit(PointerExitEvent{sender, &data});
}
void EventSystemBridge::PointerDown(Engine::SceneObject& sender,
                                    const Engine::PointerEventData& data) {
    Emit(PointerDownEvent{sender, &data});
}
void EventSystemBridge::PointerUp(Engine::SceneObject& sender,
                                  const Engine::PointerEventData& data) {
    Emit(PointerUpEvent{sender, &data});
}
void EventSystemBridge::PointerClick(Engine::SceneObject& sender,
                                     const Engine::PointerEventData& data) {
    Emit(PointerClickEvent{sender, &data});
}
void EventSystemBridge::BeginDrag(Engine::SceneObject& sender,
                                  const Engine::PointerEventData& data) {
    Emit(BeginDragEvent{sender, &data});
}
void EventSystemBridge::Drag(Engine::SceneObject& sender, const Engine::PointerEventData& data) {
    // One entity per callback: three drag notifications between two removals leave three DragEvent
    // entities, not one updated in place.
    Emit(DragEvent{sender, &data});
}
void EventSystemBridge::EndDrag(Engine::SceneObject& sender, const Engine::PointerEventData& data) {
    Emit(EndDragEvent{sender, &data});
}
void EventSystemBridge::Drop(Engine::SceneObject& sender, const Engine::PointerEventData& data) {
    Emit(DropEvent{sender, &data});
}

void AddEventSystemBridgeSystemsTo(Ecs::Systems& systems) {
    // The creation system's Init makes the bridge object that the trackers forward to. Each event
    // type needs its own OneFrame entry: without it, nothing in this chain would remove that
    // event's entities and systems would meet them again in later runs.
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

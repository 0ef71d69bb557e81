#pragma once

#include "bridge/BridgeSystems.h"
#include "bridge/SceneBridge.h"
#include "ecs/Systems.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvents.h"

namespace Pellorin::SceneBridge {

// PointerData is the UI event system's own record of the notification, passed
// through unchanged: it belongs to the event system and shows the pointer as it
// is now, not as it was when the event was made.
struct PointerEnterEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct PointerExitEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct PointerDownEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct PointerUpEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct PointerClickEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct BeginDragEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct DragEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct EndDragEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};
struct DropEvent {
    Engine::Ref<Engine::SceneObject> Sender;
    const Engine::PointerEventData* PointerData = nullptr;
};

// The UI event system's pointer notifications of tracked objects.
class EventSystemBridge final : public SceneBridge {
  public:
    // The object its creation system makes for it.
    static constexpr const char* ObjectName = "[EventSystemBridge]";

    // Called by the trackers. Each makes one entity with the event named after
    // it in the bridge's world; nothing once the bridge has no world.

    void PointerEnter(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void PointerExit(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void PointerDown(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void PointerUp(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void PointerClick(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void BeginDrag(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void Drag(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void EndDrag(Engine::SceneObject& sender, const Engine::PointerEventData& data);
    void Drop(Engine::SceneObject& sender, const Engine::PointerEventData& data);
};

// Each tracker handles one notification of its object and forwards it with the
// object as the sender and the event system's record, from the time it has
// started.

class PointerEnterTracker final : public SceneBridgeTracker<EventSystemBridge>,
                                  public Engine::PointerEnterHandler {
  public:
    void OnPointerEnter(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::PointerEnter, data);
    }
};
class PointerExitTracker final : public SceneBridgeTracker<EventSystemBridge>,
                                 public Engine::PointerExitHandler {
  public:
    void OnPointerExit(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::PointerExit, data);
    }
};
class PointerDownTracker final : public SceneBridgeTracker<EventSystemBridge>,
                                 public Engine::PointerDownHandler {
  public:
    void OnPointerDown(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::PointerDown, data);
    }
};
class PointerUpTracker final : public SceneBridgeTracker<EventSystemBridge>,
                               public Engine::PointerUpHandler {
  public:
    void OnPointerUp(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::PointerUp, data);
    }
};
class PointerClickTracker final : public SceneBridgeTracker<EventSystemBridge>,
                                  public Engine::PointerClickHandler {
  public:
    void OnPointerClick(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::PointerClick, data);
    }
};
class BeginDragTracker final : public SceneBridgeTracker<EventSystemBridge>,
                               public Engine::BeginDragHandler {
  public:
    void OnBeginDrag(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::BeginDrag, data);
    }
};
class DragTracker final : public SceneBridgeTracker<EventSystemBridge>, public Engine::DragHandler {
  public:
    void OnDrag(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::Drag, data);
    }
};
class EndDragTracker final : public SceneBridgeTracker<EventSystemBridge>,
                             public Engine::EndDragHandler {
  public:
    void OnEndDrag(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::EndDrag, data);
    }
};
class DropTracker final : public SceneBridgeTracker<EventSystemBridge>, public Engine::DropHandler {
  public:
    void OnDrop(const Engine::PointerEventData& data) override {
        Forward(&EventSystemBridge::Drop, data);
    }
};

// "[EventSystemBridge]" for the group's world, from its init to its destroy phase.
class CreateEventSystemBridgeSystem final : public CreateBridgeSystem<EventSystemBridge> {};

// Appends the creation system, then the one-frame removals of the nine pointer
// events.
void AddEventSystemBridgeSystemsTo(Ecs::Systems& systems);

}  // namespace Pellorin::SceneBridge

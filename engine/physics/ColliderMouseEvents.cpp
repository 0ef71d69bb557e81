/*
 * Tracks which object the pointer is over and which one the button went down on, and tells their
 * handlers about changes. Once a frame, after input, Process picks the object, settles hover, then
 * passes releases and presses on to Release and Press. Both update the state before they notify,
 * so a handler that asks sees the new values.
 */
#include "engine/physics/ColliderMouseEvents.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/HandlerDelivery.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerPress.h"
#include "engine/physics/MouseHandler.h"

namespace Engine {
namespace {

template <class Call>
void Notify(const Ref<SceneObject>& target, const char* event, Call&& call) {
    DeliverToHandlers<MouseHandler>(target.Get(), event, std::forward<Call>(call));
}

}  // namespace

ColliderMouseEvents::ColliderMouseEvents(Runtime& runtime, ColliderPicker& picker)
    : runtime_(runtime),
      picker_(picker),
      hook_(runtime.Hooks().Add(FramePoint::AfterInput, [this](double) {
          if (runtime_.HasScene()) {
              Process(runtime_.GetInput().GetPointer());
          }
      })) {}

void ColliderMouseEvents::Process(const PointerState& pointer) {
    Ref<SceneObject> over;
    try {
        over = picker_.Pick(pointer.Position);
    } catch (const std::exception& error) {
        // A failed query must not stop the frame; the pointer is over nothing.
        Log::Error(std::string("picking the collider under the pointer failed: ") + error.what());
    }
    if (over != hovered_) {
        const Ref<SceneObject> left = std::exchange(hovered_, over);
        Notify(left, "OnMouseExit", [](MouseHandler& h) { h.OnMouseExit(); });
        Notify(over, "OnMouseEnter", [](MouseHandler& h) { h.OnMouseEnter(); });
    }

    // Taken before Release can clear held_, because PlayPointerPress gets both values.
    const bool wasHeld = held_;
    // A hold from an earlier frame ends first, before a new press can overwrite pressed_. It also
    // ends when Held is false without a release being flagged, so the button cannot stay stuck
    // down.
    if (held_ && (pointer.ReleasedThisFrame || !pointer.Held)) {
        Release(over);
    }
    PlayPointerPress(
        held_, wasHeld, pointer, [&] { Press(over); }, [&] { Release(over); });
}

void ColliderMouseEvents::Press(const Ref<SceneObject>& over) {
    held_ = true;
    pressed_ = over;
    Notify(over, "OnMouseDown", [](MouseHandler& h) { h.OnMouseDown(); });
}

void ColliderMouseEvents::Release(const Ref<SceneObject>& over) {
    held_ = false;
    const Ref<SceneObject> pressed = std::exchange(pressed_, {});
    Notify(pressed, "OnMouseUp", [](MouseHandler& h) { h.OnMouseUp(); });
    // OnMouseUp may have destroyed the object, hence the second look. Pressed on A and released
    // over B, A gets OnMouseUp only.
    if (pressed.IsAlive() && pressed == over) {
        Notify(pressed, "OnMouseUpAsButton", [](MouseHandler& h) { h.OnMouseUpAsButton(); });
    }
}

}  // namespace Engine

/*
 * Turns each frame's pointer state into events for UI widgets. Process refreshes the shared record
 * data_, finds the widget under the pointer and updates hover before it handles drags, releases
 * and presses. Press notes which object took the press and which one may be dragged; ContinueDrag
 * and Release act on those notes, and Release clears them. Handlers receive data_ itself, so the
 * order in which its fields are set around each event decides what they see.
 */
#include "engine/ui/UiEvents.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>
#include <string>
#include <utility>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/core/HandlerDelivery.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerPress.h"
#include "engine/ui/UiRaycast.h"

namespace Engine {
namespace {

// The handler interfaces do not derive from Component, so dynamic_cast looks across to the
// component's other bases. A disabled handler does not count, and HandlerAbove then searches
// further up.
template <class Handler>
bool HandlesOn(const SceneObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (dynamic_cast<Handler*>(&component) != nullptr && component.IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The nearest object from start upward with an enabled handler of this kind.
template <class Handler>
SceneObject* HandlerAbove(SceneObject* start) {
    for (SceneObject* object = start; object != nullptr;) {
        if (HandlesOn<Handler>(*object)) {
            return object;
        }
        Transform* parent = object->GetTransform().Parent();
        object = parent != nullptr ? &parent->Object() : nullptr;
    }
    return nullptr;
}

template <class Handler, class Call>
void Execute(SceneObject* object, const char* event, Call&& call) {
    DeliverToHandlers<Handler>(object, event, std::forward<Call>(call));
}

// Only the nearest handling object gets the event, not those above it. The result is null when
// none handles it.
template <class Handler, class Call>
SceneObject* ExecuteHierarchy(SceneObject* start, const char* event, Call&& call) {
    SceneObject* target = HandlerAbove<Handler>(start);
    Execute<Handler>(target, event, std::forward<Call>(call));
    return target;
}

SceneObject* ParentOf(const SceneObject& object) {
    Transform* parent = object.GetTransform().Parent();
    return parent != nullptr ? &parent->Object() : nullptr;
}

bool IsAncestorOrSelf(const SceneObject& ancestor, const SceneObject& object) {
    for (const SceneObject* at = &object; at != nullptr; at = ParentOf(*at)) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

// Walking up from a makes the first match the deepest shared object, which may be a itself: from a
// panel to a button inside it, the panel is common and is not left. Objects under different roots
// give null.
SceneObject* CommonAncestor(SceneObject* a, SceneObject* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    for (SceneObject* at = a; at != nullptr; at = ParentOf(*at)) {
        if (IsAncestorOrSelf(*at, *b)) {
            return at;
        }
    }
    return nullptr;
}

}  // namespace

UiEventSystem::UiEventSystem(Runtime& runtime)
    : runtime_(runtime), hook_(runtime.Hooks().Add(FramePoint::AfterInput, [this](double) {
          // Process raycasts into the active scene, so a frame without one is skipped.
          if (runtime_.HasScene()) {
              Process(runtime_.GetInput().GetPointer());
          }
      })) {}

void UiEventSystem::SetDragThreshold(float pixels) {
    // NaN fails the comparison and is refused; with an infinite threshold no drag could begin.
    if (!(pixels >= 0.0f) || std::isinf(pixels)) {
        throw EngineError("a drag threshold is a distance in pixels, 0 or more");
    }
    dragThreshold_ = pixels;
}

void UiEventSystem::Process(const PointerState& pointer) {
    // This must come before Position is overwritten. The first call has no earlier position, so it
    // reports no movement instead of a jump from the origin.
    data_.Delta = hasPosition_ ? pointer.Position - data_.Position : glm::vec2(0.0f);
    data_.Position = pointer.Position;
    hasPosition_ = true;

    const Ref<Graphic> hit = RaycastUi(runtime_.ActiveScene(), pointer.Position);
    const Ref<SceneObject> over = hit ? Ref<SceneObject>(hit->Object()) : Ref<SceneObject>();
    data_.PointerCurrent = over;
    // Hover goes first, so a widget newly under the pointer gets its enter event before a press.
    UpdateHover(over);

    // Release clears held_, so its value at the start is kept for PlayPointerPress.
    const bool wasHeld = held_;
    // Testing Held too ends a press whose release fell in a frame that was not processed, such as
    // one without a scene. The drag continues first, so the last movement is delivered before the
    // drop.
    if (held_ && (pointer.ReleasedThisFrame || !pointer.Held)) {
        ContinueDrag();
        Release(over);
    } else if (held_ && !pointer.PressedThisFrame) {
        ContinueDrag();
    }
    PlayPointerPress(
        held_, wasHeld, pointer, [&] { Press(over); }, [&] { Release(over); });
}

void UiEventSystem::UpdateHover(const Ref<SceneObject>& target) {
    const Ref<SceneObject> current = data_.PointerEnter;
    // With no old or no new target there is no shared part to keep, so everything entered is left.
    // The record is emptied before the exit handlers run, and they see PointerEnter empty.
    if (!target || !current) {
        const auto leaving = std::move(entered_);
        entered_.clear();
        data_.PointerEnter = {};
        for (const auto& object : leaving) {
            Execute<PointerExitHandler>(object.Get(), "OnPointerExit",
                                        [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
        }
        if (!target) {
            return;
        }
    }
    // If nothing was hovered, the common ancestor below is null and the target's whole chain is
    // entered.
    if (current == target) {
        return;
    }
    // Both chains are taken before any handler runs: a handler may move or
    // destroy objects.
    SceneObject* common = CommonAncestor(current.Get(), target.Get());
    // Moving between two buttons in one list leaves the first and enters the second; the list and
    // what is above it get no event.
    std::vector<Ref<SceneObject>> leaving;
    for (SceneObject* at = current.Get(); at != nullptr && at != common; at = ParentOf(*at)) {
        leaving.emplace_back(at);
    }
    std::vector<Ref<SceneObject>> entering;
    for (SceneObject* at = target.Get(); at != nullptr && at != common; at = ParentOf(*at)) {
        entering.emplace_back(at);
    }
    for (const auto& object : leaving) {
        std::erase(entered_, object);
    }
    // Deepest first, ahead of the common ancestors that stay entered.
    entered_.insert(entered_.begin(), entering.begin(), entering.end());
    // Set before the exit handlers run, so they already see the new target.
    data_.PointerEnter = target;
    for (const auto& object : leaving) {
        Execute<PointerExitHandler>(object.Get(), "OnPointerExit",
                                    [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
    }
    for (const auto& object : entering) {
        Execute<PointerEnterHandler>(object.Get(), "OnPointerEnter",
                                     [&](PointerEnterHandler& h) { h.OnPointerEnter(data_); });
    }
}

void UiEventSystem::Press(const Ref<SceneObject>& over) {
    held_ = true;
    data_.PressPosition = data_.Position;
    data_.Dragging = false;
    data_.EligibleForClick = true;
    data_.RawPointerPress = over;
    data_.PointerPress = {};
    data_.PointerDrag = {};
    // PointerPress is still empty while OnPointerDown runs.
    Ref<SceneObject> pressed(ExecuteHierarchy<PointerDownHandler>(
        over.Get(), "OnPointerDown", [&](PointerDownHandler& h) { h.OnPointerDown(data_); }));
    // A widget that handles only clicks, as Button does, takes the press this way.
    if (!pressed) {
        pressed = HandlerAbove<PointerClickHandler>(over.Get());
    }
    data_.PointerPress = pressed;
    // Only a DragHandler is looked for: an object with just a begin or end handler gets no drag
    // events.
    data_.PointerDrag = HandlerAbove<DragHandler>(over.Get());
}

void UiEventSystem::ContinueDrag() {
    const Ref<SceneObject> dragged = data_.PointerDrag;
    // A frame without movement sends no OnDrag, even in the middle of a drag.
    if (!dragged || data_.Delta == glm::vec2(0.0f)) {
        return;
    }
    // The distance is taken from where the press began, so slow movement adds up. With threshold
    // 10 and a press at (100, 100), reaching (106, 108) begins the drag; threshold 0 begins it at
    // the first movement.
    if (!data_.Dragging && glm::length(data_.Position - data_.PressPosition) >= dragThreshold_) {
        Execute<BeginDragHandler>(dragged.Get(), "OnBeginDrag",
                                  [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
        // Set after the event, so OnBeginDrag still sees Dragging false.
        data_.Dragging = true;
    }
    if (!data_.Dragging) {
        return;
    }
    // An object that is both pressed and dragged keeps its press and can still be clicked on
    // release.
    if (data_.PointerPress != dragged) {
        // Dragging something else (a list the button sits in) is not a
        // press of the button any more.
        const Ref<SceneObject> pressed = data_.PointerPress;
        data_.EligibleForClick = false;
        Execute<PointerUpHandler>(pressed.Get(), "OnPointerUp",
                                  [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
        data_.PointerPress = {};
        data_.RawPointerPress = {};
    }
    Execute<DragHandler>(dragged.Get(), "OnDrag", [&](DragHandler& h) { h.OnDrag(data_); });
}

void UiEventSystem::Release(const Ref<SceneObject>& over) {
    held_ = false;
    const Ref<SceneObject> pressed = data_.PointerPress;
    Execute<PointerUpHandler>(pressed.Get(), "OnPointerUp",
                              [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    // The nearest click handler under the release must be the pressed object: press a button's
    // label, release on its background, and it clicks. An object that took the press by
    // OnPointerDown without handling clicks keeps a click handler above it from clicking.
    if (pressed && data_.EligibleForClick &&
        HandlerAbove<PointerClickHandler>(over.Get()) == pressed.Get()) {
        Execute<PointerClickHandler>(pressed.Get(), "OnPointerClick",
                                     [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    const Ref<SceneObject> dragged = data_.PointerDrag;
    // The drop comes before the end of the drag, and both handlers still see Dragging and
    // PointerDrag set.
    if (data_.Dragging && dragged) {
        ExecuteHierarchy<DropHandler>(over.Get(), "OnDrop",
                                      [&](DropHandler& h) { h.OnDrop(data_); });
        Execute<EndDragHandler>(dragged.Get(), "OnEndDrag",
                                [&](EndDragHandler& h) { h.OnEndDrag(data_); });
    }
    // Cleared last, because the up, click, drop and end-drag handlers above read these fields.
    data_.Dragging = false;
    data_.EligibleForClick = false;
    data_.PointerPress = {};
    data_.RawPointerPress = {};
    data_.PointerDrag = {};
}

}  // namespace Engine

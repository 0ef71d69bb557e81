#pragma once

#include <glm/vec2.hpp>

#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// The pointer has one button: the mouse's left button, or the finger.
enum class PointerButton { Left };

// What the UI event system knows about the pointer when it sends an event.
// Positions are screen pixels from the bottom-left corner, y up. The record
// belongs to the event system and changes as the pointer does; a handler that
// wants to keep it copies it.
struct PointerEventData {
    glm::vec2 Position{0.0f};
    // Movement since the previous frame.
    glm::vec2 Delta{0.0f};
    // Where the current (or last) press began.
    glm::vec2 PressPosition{0.0f};
    PointerButton Button = PointerButton::Left;
    // A drag has begun and the button is still held.
    bool Dragging = false;
    // The press has not become something else (a drag of another object), so
    // a release over the pressed object clicks it.
    bool EligibleForClick = false;
    // The object that took the press: the nearest one from the widget hit
    // upward that handles pointer down, else the one that handles clicks.
    Ref<SceneObject> PointerPress;
    // The object of the widget hit at the press, whether it handles it or not.
    Ref<SceneObject> RawPointerPress;
    // The object being dragged, or the one that would be if the pointer moved.
    Ref<SceneObject> PointerDrag;
    // The deepest object the pointer is over and has entered.
    Ref<SceneObject> PointerEnter;
    // The object of the front-most widget under the pointer this frame.
    Ref<SceneObject> PointerCurrent;
};

// Components that take pointer events implement some of these. The event
// system delivers an event to every enabled component implementing its
// interface on one object:
//   enter, exit      each object the pointer comes onto or leaves, from the
//                    widget hit up through its ancestors (not their common part);
//   down             the nearest object from the widget hit upward that handles it;
//   up               the object that took the press, wherever the pointer is;
//   click            the object that took the press, when the pointer is
//                    released over it (its click handler is the nearest one);
//   begin drag, drag, end drag   the object that handles drag nearest to the
//                    widget pressed, once the pointer has moved far enough;
//   drop             the nearest object that handles it under the pointer
//                    where a drag ends.
class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

class DropHandler {
  public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(const PointerEventData& data) = 0;
};

}  // namespace Engine

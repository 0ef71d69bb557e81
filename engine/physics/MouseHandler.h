#pragma once

namespace Engine {

// Components that want to know what the mouse (or the first finger) does over
// their object's colliders implement this; ColliderMouseEvents calls every
// implementing, enabled component of the object.
class MouseHandler {
  public:
    virtual ~MouseHandler() = default;
    // The pointer came over the object's collider, or left it.
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
    // The button was pressed over the object.
    virtual void OnMouseDown() {}
    // The button pressed over the object was released, wherever the pointer is.
    virtual void OnMouseUp() {}
    // ...and the pointer was over the same object again when it was released.
    virtual void OnMouseUpAsButton() {}
};

}  // namespace Engine

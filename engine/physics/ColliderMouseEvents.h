#pragma once

#include "engine/base/FrameHooks.h"
#include "engine/base/Ref.h"
#include "engine/physics/ColliderPicker.h"

namespace Engine {

class Runtime;
struct PointerState;

// Turns what the picker finds under the pointer, frame after frame, into the
// notifications of MouseHandler. Lives beside the runtime, like the UI event
// system, and works at the frame's AfterInput point. Widgets do not hide
// colliders from it.
//
// In a frame: the object under the pointer is picked; if it changed, the old
// one gets exit and the new one enter; then the release (up to the object
// pressed, and up as button when it is under the pointer again) and the press
// (down), in the order they happened.
class ColliderMouseEvents {
  public:
    // The picker must outlive this.
    ColliderMouseEvents(Runtime& runtime, ColliderPicker& picker);
    ColliderMouseEvents(const ColliderMouseEvents&) = delete;
    ColliderMouseEvents& operator=(const ColliderMouseEvents&) = delete;

    // The object the pointer is over, and the one the held button was pressed on.
    Ref<SceneObject> Hovered() const { return hovered_; }
    Ref<SceneObject> Pressed() const { return pressed_; }

  private:
    void Process(const PointerState& pointer);
    void Press(const Ref<SceneObject>& over);
    void Release(const Ref<SceneObject>& over);

    Runtime& runtime_;
    ColliderPicker& picker_;
    Ref<SceneObject> hovered_;
    Ref<SceneObject> pressed_;
    bool held_ = false;
    FrameHooks::Registration hook_;
};

}  // namespace Engine

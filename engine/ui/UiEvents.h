#pragma once

#include <vector>

#include "engine/base/FrameHooks.h"
#include "engine/base/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Input;
class Runtime;
class SceneObject;
struct PointerState;

// Turns the input's pointer into pointer events on the widgets of the active
// scene (see the handler interfaces in PointerEvents.h). One lives beside the
// runtime for as long as the UI should react: it does its work at the frame's
// AfterInput point, so button listeners run in the input step, before physics
// and before any behaviour updates.
//
// In a frame, in this order: the pointer's position and movement are taken
// and the front-most widget under it is found (see RaycastUi); enter and exit
// go to the objects it came onto and left; if the button was held, the drag
// goes on (movement before a release is never lost); then the release
// (up, click, drop, end drag) and the press (down), in the order they
// happened: a press and release within one frame still clicks. The pointer is
// treated as a mouse: it is over objects whether or not its button is held.
//
// A drag begins once the held pointer has moved DragThreshold pixels from
// where it was pressed. When the dragged object is not the pressed one, the
// pressed object gets its up at that moment and no click follows.
class UiEventSystem {
  public:
    static constexpr float DefaultDragThreshold = 10.0f;

    explicit UiEventSystem(Runtime& runtime);
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    float DragThreshold() const { return dragThreshold_; }
    // Throws EngineError for a distance that is negative or not a number.
    void SetDragThreshold(float pixels);

    // The pointer as the last events saw it.
    const PointerEventData& Pointer() const { return data_; }
    // A widget that takes the pointer is under it.
    bool IsPointerOverUi() const { return data_.PointerCurrent.IsAlive(); }

  private:
    void Process(const PointerState& pointer);
    void UpdateHover(const Ref<SceneObject>& target);
    void Press(const Ref<SceneObject>& over);
    void Release(const Ref<SceneObject>& over);
    void ContinueDrag();

    Runtime& runtime_;
    PointerEventData data_;
    // The objects entered, from the deepest up.
    std::vector<Ref<SceneObject>> entered_;
    bool held_ = false;
    bool hasPosition_ = false;
    float dragThreshold_ = DefaultDragThreshold;
    FrameHooks::Registration hook_;
};

}  // namespace Engine

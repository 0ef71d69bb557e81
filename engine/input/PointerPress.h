#pragma once

#include "engine/input/Input.h"

namespace Engine {

// The press a frame reports, played after any earlier release: a press and a
// release within one frame still make a press then a release (and a finger
// put down again in that frame presses once more). held says whether the
// pointer is still held from before at this point; wasHeld, whether it was
// held when the frame began.
template <class Press, class Release>
void PlayPointerPress(bool held, bool wasHeld, const PointerState& pointer, Press&& press,
                      Release&& release) {
    if (!pointer.PressedThisFrame) {
        return;
    }
    if (held) {
        release();
    }
    press();
    if (pointer.ReleasedThisFrame && !wasHeld) {
        release();
        if (pointer.Held) {
            press();
        }
    } else if (!pointer.Held) {
        release();
    }
}

}  // namespace Engine

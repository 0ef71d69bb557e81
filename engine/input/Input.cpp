/*
 * Holds the touches, keys and pointer of the current frame as a source reports them. BeginFrame
 * clears the one-frame flags and drops ended touches, while held keys, the pointer's position and
 * its held state carry over. Reports that do not fit the state, such as holding a held key, return
 * false and leave it alone.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

// Beginning the frame after the poll would wipe the flags the source has just set.
void Input::Update(std::uint64_t frame, InputSource& source) {
    BeginFrame();
    source.Poll(frame, *this);
}

// The reference points into touches_, so a later TouchDown or BeginFrame can invalidate it.
const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= GetTouchCount()) {
        throw std::out_of_range("touch index " + std::to_string(index) + " with " +
                                std::to_string(GetTouchCount()) + " touches down");
    }
    return touches_[static_cast<std::size_t>(index)].State;
}

const Touch* Input::FindTouch(int id) const {
    for (const TrackedTouch& touch : touches_) {
        if (touch.State.Id == id) {
            return &touch.State;
        }
    }
    return nullptr;
}

// Skips lifted touches, so a move or a second lift is refused even while FindTouch still reports
// the touch.
Input::TrackedTouch* Input::FindLive(int id) {
    for (TrackedTouch& touch : touches_) {
        if (touch.State.Id == id && !touch.State.EndedThisFrame) {
            return &touch;
        }
    }
    return nullptr;
}

void Input::BeginFrame() {
    std::erase_if(touches_, [](const TrackedTouch& touch) { return touch.State.EndedThisFrame; });
    for (TrackedTouch& touch : touches_) {
        touch.FrameStart = touch.State.Position;
        touch.State.DeltaPosition = glm::vec2(0.0f);
        touch.State.BeganThisFrame = false;
    }
    keysDown_.reset();
    pointer_.PressedThisFrame = false;
    pointer_.ReleasedThisFrame = false;
}

bool Input::TouchDown(int id, glm::vec2 position) {
    // Finds lifted touches too, so an id lifted in this frame stays taken until the next
    // BeginFrame.
    if (FindTouch(id) != nullptr) {
        return false;
    }
    touches_.push_back({Touch{id, position, glm::vec2(0.0f), true, false}, position});
    return true;
}

bool Input::TouchMove(int id, glm::vec2 position) {
    TrackedTouch* touch = FindLive(id);
    if (touch == nullptr) {
        return false;
    }
    touch->State.Position = position;
    // A touch has no earlier frame to have moved from in the frame it began.
    if (!touch->State.BeganThisFrame) {
        // Measured from the frame's start, not from the last move: from x 10, moves to 14 and then
        // 11 give 1, not -3.
        touch->State.DeltaPosition = position - touch->FrameStart;
    }
    return true;
}

bool Input::TouchUp(int id) {
    TrackedTouch* touch = FindLive(id);
    if (touch == nullptr) {
        return false;
    }
    touch->State.EndedThisFrame = true;
    return true;
}

bool Input::HoldKey(Key key) {
    const auto index = static_cast<std::size_t>(key);
    if (keysHeld_.test(index)) {
        return false;
    }
    keysHeld_.set(index);
    keysDown_.set(index);
    return true;
}

// keysDown_ is left set, so a key held and released within one frame still counts as down in it.
bool Input::ReleaseKey(Key key) {
    const auto index = static_cast<std::size_t>(key);
    if (!keysHeld_.test(index)) {
        return false;
    }
    keysHeld_.reset(index);
    return true;
}

bool Input::PressPointer() {
    if (pointer_.Held) {
        return false;
    }
    pointer_.Held = true;
    pointer_.PressedThisFrame = true;
    return true;
}

bool Input::ReleasePointer() {
    if (!pointer_.Held) {
        return false;
    }
    pointer_.Held = false;
    pointer_.ReleasedThisFrame = true;
    return true;
}

}  // namespace Engine

/*
 * Turns page events into queued touches, pointer actions and keys, which Poll hands to the game.
 * Positions are converted as each event arrives, with the sizes last given to SetScreen. Three
 * records decide what an event means: the map from browser fingers to touch ids, the finger that
 * leads the pointer, and the touch of the main mouse button. LiftEverything clears all three, so
 * releases that come late find nothing to end.
 */
#include "web/CanvasInput.h"

#include <glm/common.hpp>

#include "web/KeyCodes.h"

namespace Quellbank::Web {

void CanvasInput::SetScreen(glm::vec2 cssSize, glm::ivec2 pixels) {
    // At least 1 on each axis, so that ToPixels never divides by zero.
    css_ = glm::max(cssSize, glm::vec2(1.0f));
    pixels_ = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
}

glm::vec2 CanvasInput::ToPixels(glm::vec2 at) const {
    const glm::vec2 scale = pixels_ / css_;
    // The top edge, y = 0, gives pixels_.y, and the bottom edge, y = css_.y, gives 0.
    return {at.x * scale.x, pixels_.y - at.y * scale.y};
}

void CanvasInput::TouchStart(long finger, glm::vec2 at) {
    // A second start would overwrite the stored touch id, and the first touch could then never be
    // ended.
    if (fingers_.contains(finger)) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    // A mouse button that already holds the pointer keeps it, even from the first finger.
    if (fingers_.empty() && !queue_.PointerHeld()) {
        pointerFinger_ = finger;
        queue_.PressPointer(position);
    }
    fingers_[finger] = queue_.TouchDown(position);
}

void CanvasInput::TouchMove(long finger, glm::vec2 at) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    queue_.TouchMove(it->second, position);
    if (pointerFinger_ == finger) {
        queue_.MovePointer(position);
    }
}

void CanvasInput::TouchEnd(long finger, glm::vec2 at) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    queue_.TouchUp(it->second, position);
    fingers_.erase(it);
    if (pointerFinger_ == finger) {
        queue_.ReleasePointer(position);
        pointerFinger_.reset();
    }
}

void CanvasInput::MouseDown(int button, glm::vec2 at) {
    const glm::vec2 position = ToPixels(at);
    // While the main button's touch exists, another press only moves the pointer.
    if (button != 0 || mouseTouch_) {
        queue_.MovePointer(position);
        return;
    }
    queue_.PressPointer(position);
    mouseTouch_ = queue_.TouchDown(position);
}

void CanvasInput::MouseMove(glm::vec2 at) {
    // While a finger leads the pointer, a stray mouse does not take it away.
    if (pointerFinger_) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    queue_.MovePointer(position);
    if (mouseTouch_) {
        queue_.TouchMove(*mouseTouch_, position);
    }
}

void CanvasInput::MouseUp(int button, glm::vec2 at) {
    if (button != 0 || !mouseTouch_) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    queue_.TouchUp(*mouseTouch_, position);
    mouseTouch_.reset();
    // A finger that still leads keeps the pointer held until its own TouchEnd.
    if (!pointerFinger_) {
        queue_.ReleasePointer(position);
    }
}

void CanvasInput::KeyDown(std::string_view code, bool repeat) {
    if (repeat) {
        return;
    }
    if (const std::optional<Engine::Key> key = KeyOfCode(code)) {
        queue_.KeyDown(*key);
    }
}

void CanvasInput::KeyUp(std::string_view code) {
    if (const std::optional<Engine::Key> key = KeyOfCode(code)) {
        queue_.KeyUp(*key);
    }
}

void CanvasInput::LiftEverything() {
    queue_.LiftEverything();
    fingers_.clear();
    pointerFinger_.reset();
    mouseTouch_.reset();
}

bool CanvasInput::HasPendingPress() const {
    return queue_.HasPendingPress();
}

void CanvasInput::Poll(std::uint64_t, Engine::Input& input) {
    queue_.Deliver(input);
}

}  // namespace Quellbank::Web

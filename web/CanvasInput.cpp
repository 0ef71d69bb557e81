/*
 * Browser event handlers convert each position to drawable pixels and append actions to one queue,
 * which Poll replays into the engine's input in arrival order and then empties. The finger, mouse
 * and pointer state changes when an event arrives, so between polls it runs ahead of what the game
 * has been told. Fingers and the mouse share a single pointer, and whichever pressed it also
 * releases it, unless LiftEverything does so first.
 */
#include "web/CanvasInput.h"

#include <algorithm>
#include <glm/common.hpp>
#include <limits>

#include "web/KeyCodes.h"

namespace Quellbank::Web {

void CanvasInput::SetScreen(glm::vec2 cssSize, glm::ivec2 pixels) {
    // Sizes below 1 become 1, so ToPixels never divides by zero while the canvas has no layout.
    css_ = glm::max(cssSize, glm::vec2(1.0f));
    pixels_ = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
}

// With a 400 by 300 CSS canvas and 800 by 600 pixels the scale is 2, so (100, 50) becomes (200,
// 600 - 100) = (200, 500).
glm::vec2 CanvasInput::ToPixels(glm::vec2 at) const {
    const glm::vec2 scale = pixels_ / css_;
    return {at.x * scale.x, pixels_.y - at.y * scale.y};
}

int CanvasInput::NewId() {
    const int id = nextId_;
    // Ids wrap to 1 instead of overflowing. Pointer and key actions carry 0, which is never a
    // touch id.
    nextId_ = nextId_ == std::numeric_limits<int>::max() ? 1 : nextId_ + 1;
    return id;
}

void CanvasInput::TouchStart(long finger, glm::vec2 at) {
    // A repeated start for a finger still down is dropped; a new id would replace the old one,
    // which would then never get its Up.
    if (fingers_.contains(finger)) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    const int id = NewId();
    // This has to be tested before the finger is added to the map below. A finger that lands while
    // the mouse holds the pointer is a plain touch.
    if (fingers_.empty() && !pointerHeld_) {
        pointerFinger_ = finger;
        pending_.push_back({Kind::PointerDown, 0, position});
        pointerHeld_ = true;
    }
    fingers_[finger] = id;
    pending_.push_back({Kind::Down, id, position});
}

void CanvasInput::TouchMove(long finger, glm::vec2 at) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    pending_.push_back({Kind::Move, it->second, position});
    if (pointerFinger_ == finger) {
        pending_.push_back({Kind::PointerMove, 0, position});
    }
}

void CanvasInput::TouchEnd(long finger, glm::vec2 at) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    // Up reaches the engine without a position, so the final place is sent as a Move first.
    pending_.push_back({Kind::Move, it->second, position});
    pending_.push_back({Kind::Up, it->second, position});
    fingers_.erase(it);
    if (pointerFinger_ == finger) {
        pending_.push_back({Kind::PointerMove, 0, position});
        pending_.push_back({Kind::PointerUp, 0, position});
        pointerHeld_ = false;
        pointerFinger_.reset();
    }
}

void CanvasInput::MouseDown(int button, glm::vec2 at) {
    const glm::vec2 position = ToPixels(at);
    pending_.push_back({Kind::PointerMove, 0, position});
    if (button != 0 || mouseTouch_) {
        return;
    }
    // If a finger already holds the pointer, the click adds a touch but no second pointer press.
    if (!pointerHeld_) {
        pending_.push_back({Kind::PointerDown, 0, position});
        pointerHeld_ = true;
    }
    mouseTouch_ = NewId();
    pending_.push_back({Kind::Down, *mouseTouch_, position});
}

void CanvasInput::MouseMove(glm::vec2 at) {
    // While a finger leads the pointer, a stray mouse does not take it away.
    if (pointerFinger_) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    pending_.push_back({Kind::PointerMove, 0, position});
    if (mouseTouch_) {
        pending_.push_back({Kind::Move, *mouseTouch_, position});
    }
}

void CanvasInput::MouseUp(int button, glm::vec2 at) {
    if (button != 0 || !mouseTouch_) {
        return;
    }
    const glm::vec2 position = ToPixels(at);
    pending_.push_back({Kind::Move, *mouseTouch_, position});
    pending_.push_back({Kind::Up, *mouseTouch_, position});
    mouseTouch_.reset();
    // The pointer is released here only if no finger leads it; otherwise that finger's TouchEnd
    // does it.
    if (pointerHeld_ && !pointerFinger_) {
        pending_.push_back({Kind::PointerMove, 0, position});
        pending_.push_back({Kind::PointerUp, 0, position});
        pointerHeld_ = false;
    }
}

void CanvasInput::KeyDown(std::string_view code, bool repeat) {
    if (repeat) {
        return;
    }
    if (const std::optional<Engine::Key> key = KeyOfCode(code)) {
        pending_.push_back({Kind::Press, 0, {}, *key});
    }
}

// Actions already queued stay in place, so a press made just before the focus was lost still
// reaches the game, followed by its lift. With the state cleared, a late end event for one of
// these touches finds nothing and is ignored.
void CanvasInput::LiftEverything() {
    for (const auto& finger : fingers_) {
        pending_.push_back({Kind::Up, finger.second, {}});
    }
    fingers_.clear();
    pointerFinger_.reset();
    if (mouseTouch_) {
        pending_.push_back({Kind::Up, *mouseTouch_, {}});
        mouseTouch_.reset();
    }
    if (pointerHeld_) {
        pending_.push_back({Kind::PointerUp, 0, {}});
        pointerHeld_ = false;
    }
}

bool CanvasInput::HasPendingPress() const {
    // Poll empties the queue, so this must be asked before it.
    return std::any_of(pending_.begin(), pending_.end(), [](const Action& action) {
        return action.What == Kind::Down || action.What == Kind::PointerDown ||
               action.What == Kind::Press;
    });
}

void CanvasInput::Poll(std::uint64_t, Engine::Input& input) {
    for (const Action& action : pending_) {
        switch (action.What) {
            case Kind::Down:
                input.TouchDown(action.Id, action.Position);
                break;
            case Kind::Move:
                input.TouchMove(action.Id, action.Position);
                break;
            case Kind::Up:
                input.TouchUp(action.Id);
                break;
            case Kind::PointerMove:
                input.MovePointer(action.Position);
                break;
            case Kind::PointerDown:
                // The pointer is moved first so that the press happens at the new position.
                input.MovePointer(action.Position);
                input.PressPointer();
                break;
            case Kind::PointerUp:
                input.ReleasePointer();
                break;
            case Kind::Press:
                input.PressKey(action.Pressed);
                break;
        }
    }
    pending_.clear();
}

}  // namespace Quellbank::Web

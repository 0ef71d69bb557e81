/*
 * Sorts SDL events into touches, pointer moves and keys for an InputQueue, and a list of requests
 * for the caller. Gather sets the screen mapping, then feeds waiting events one at a time to Take,
 * which converts positions and either queues the action or appends a request; Poll later delivers
 * the queue to the game. The touch ids kept for each finger and for the mouse tie a move or
 * release to its press, so they are dropped whenever the queue lifts everything. A request left in
 * the list stops Gather, so the caller has to empty it with TakeRequests before more events are
 * read.
 */
#include "engine/render/WindowInput.h"

#include <SDL.h>

#include <glm/common.hpp>

#include "engine/render/Window.h"

namespace Engine::Render {

std::optional<Key> WindowInput::KeyOf(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        default:
            break;
    }
    // SDL numbers the main row 1 to 9 then 0, and the keypad the same way.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        // Needs Digit1 to Digit9 to follow one another in Key as they do in SDL: SDL_SCANCODE_4 is
        // 3 past SDL_SCANCODE_1, so it becomes Digit1 + 3. The keypad and the letters below need
        // the same of their own runs.
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
    }
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    }
    return std::nullopt;
}

void WindowInput::SetScreen(glm::ivec2 points, glm::ivec2 pixels) {
    const glm::vec2 newPixels(pixels);
    if (newPixels != pixels_) {
        resized_ = true;
    }
    // At least 1 each way, so that FromPoints does not divide by zero when a window reports no
    // size.
    points_ = glm::max(glm::vec2(points), glm::vec2(1.0f));
    pixels_ = glm::max(newPixels, glm::vec2(1.0f));
}

bool WindowInput::TakeResize() {
    // Reading clears the flag, so several changes between two calls come out as one.
    return std::exchange(resized_, false);
}

void WindowInput::Gather(const Window& window) {
    SetScreen(window.PointSize(), window.DrawableSize());
    SDL_Event event;
    // The list is tested before SDL is asked: the other way round, the event after a request would
    // be taken off SDL's queue and lost.
    while (requests_.empty() && SDL_PollEvent(&event) != 0) {
        Take(event);
    }
}

std::vector<WindowInput::Request> WindowInput::TakeRequests() {
    return std::exchange(requests_, {});
}

void WindowInput::SetHeld(bool held) {
    // Only the step from free to held lifts things; holding again changes nothing.
    if (held && !held_) {
        LiftEverything();
    }
    held_ = held;
}

glm::vec2 WindowInput::FromPoints(float x, float y) const {
    // With 800x600 points on 1600x1200 pixels the scale is 2, so the mouse at (100, 50) from the
    // top left becomes (200, 1100) from the bottom left.
    const glm::vec2 scale = pixels_ / points_;
    return {x * scale.x, pixels_.y - y * scale.y};
}

glm::vec2 WindowInput::FromFraction(float x, float y) const {
    // SDL gives fingers as fractions of the window from its top left: (0.25, 0.25) on 1600x1200
    // pixels becomes (400, 900).
    return {x * pixels_.x, (1.0f - y) * pixels_.y};
}

void WindowInput::LiftEverything() {
    // The ids go with the touches they name. A late move or release of an old finger then finds no
    // entry and is dropped.
    queue_.LiftEverything();
    fingers_.clear();
    mouseTouch_.reset();
}

void WindowInput::Take(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                LiftEverything();
                requests_.push_back(Request::FocusLost);
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Only raises the flag; the mapping changes at the next SetScreen.
                resized_ = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            const bool down = event.type == SDL_KEYDOWN;
            // Leaves before KeyOf, which does know both keys. Their releases and repeats are
            // swallowed too, so a key kept down asks once.
            if (scancode == SDL_SCANCODE_P || scancode == SDL_SCANCODE_ESCAPE) {
                if (down && event.key.repeat == 0) {
                    requests_.push_back(scancode == SDL_SCANCODE_P ? Request::PauseKey
                                                                   : Request::EscapeKey);
                }
                break;
            }
            const std::optional<Key> key = KeyOf(scancode);
            if (!key || event.key.repeat != 0) {
                break;
            }
            // A key pressed while held, or before a hold that let go of it,
            // went down for the pause, not for the game: its release is ignored too.
            if (down && !held_) {
                queue_.KeyDown(*key);
            } else if (!down) {
                queue_.KeyUp(*key);
            }
            break;
        }
        case SDL_FINGERDOWN: {
            // The finger is not recorded, so its later move and release are ignored even if the
            // hold ends before it lifts.
            if (held_) {
                requests_.push_back(Request::Tap);
                break;
            }
            const auto finger = std::make_pair(event.tfinger.touchId, event.tfinger.fingerId);
            // A second press of a tracked finger would overwrite its id and leave the first touch
            // without a release.
            if (fingers_.contains(finger)) {
                break;
            }
            fingers_[finger] = queue_.TouchDown(FromFraction(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto it = fingers_.find({event.tfinger.touchId, event.tfinger.fingerId});
            if (it == fingers_.end()) {
                break;
            }
            const glm::vec2 position = FromFraction(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERUP) {
                // The id is read from the entry before erase makes the iterator invalid.
                queue_.TouchUp(it->second, position);
                fingers_.erase(it);
            } else {
                queue_.TouchMove(it->second, position);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (held_) {
                break;
            }
            const glm::vec2 position =
                FromPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            queue_.MovePointer(position);
            // A finger's made-up mouse moves the pointer above, but must not drag a touch that the
            // real mouse holds.
            if (mouseTouch_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                queue_.TouchMove(*mouseTouch_, position);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            if (held_) {
                // A finger's tap is a request already; its made-up mouse is not a second.
                if (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID) {
                    requests_.push_back(Request::Tap);
                }
                break;
            }
            const glm::vec2 position =
                FromPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A mouse made up from a finger moves only the pointer: the finger
            // is a touch already.
            const bool realMouse = event.button.which != SDL_TOUCH_MOUSEID;
            if (down) {
                queue_.PressPointer(position);
            } else {
                queue_.ReleasePointer(position);
            }
            // A press starts a touch only if the mouse has none, and a release ends only one it
            // has. A button pressed during a hold and let go after it therefore ends no touch.
            if (realMouse && down && !mouseTouch_) {
                mouseTouch_ = queue_.TouchDown(position);
            } else if (realMouse && !down && mouseTouch_) {
                queue_.TouchUp(*mouseTouch_, position);
                mouseTouch_.reset();
            }
            break;
        }
        default:
            break;
    }
}

bool WindowInput::HasPendingPress() const {
    return queue_.HasPendingPress();
}

void WindowInput::Poll(std::uint64_t, Input& input) {
    // Delivery does not depend on the frame number.
    queue_.Deliver(input);
}

}  // namespace Engine::Render

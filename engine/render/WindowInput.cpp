/*
 * Sorts SDL events into two queues: actions for the game and requests for the caller. Gather
 * refreshes the screen mapping and hands events to Take, which fills the queues; Poll later
 * replays the actions into the Input and empties that queue. The records of what is down let a
 * release through only if its press went through, and let LiftEverything end whatever is still
 * open. Gather reads nothing while a request waits, so the caller has to drain TakeRequests for
 * events to keep flowing.
 */
#include "engine/render/WindowInput.h"

#include <algorithm>

#include <SDL.h>

#include <glm/common.hpp>
#include <limits>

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
        // Zero is handled apart because SDL places it after 9, outside the range counted from 1
        // below.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        default:
            break;
    }
    // SDL numbers the main row 1 to 9 then 0, and the keypad the same way.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        // Relies on Key listing Digit1 to Digit9 in unbroken order: SDL_SCANCODE_4 lies 3 past
        // SDL_SCANCODE_1, so it maps to Digit1 + 3. The keypad and letter ranges below need the
        // same of their keys.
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
    // The stored size starts at 1 x 1, so the first real size also counts as a resize.
    if (newPixels != pixels_) {
        resized_ = true;
    }
    // At least 1 in each direction, so that FromPoints never divides by zero when a window reports
    // no size.
    points_ = glm::max(glm::vec2(points), glm::vec2(1.0f));
    pixels_ = glm::max(newPixels, glm::vec2(1.0f));
}

bool WindowInput::TakeResize() {
    // Reading the flag clears it, so several changes between two calls are reported as one.
    return std::exchange(resized_, false);
}

void WindowInput::Gather(const Window& window) {
    SetScreen(window.PointSize(), window.DrawableSize());
    SDL_Event event;
    // The queue is tested before polling, so no event is taken from SDL and then dropped; those
    // after a request stay in SDL's queue for a later Gather.
    while (requests_.empty() && SDL_PollEvent(&event) != 0) {
        Take(event);
    }
}

std::vector<WindowInput::Request> WindowInput::TakeRequests() {
    return std::exchange(requests_, {});
}

void WindowInput::SetHeld(bool held) {
    // Only the change from free to held lifts anything. Letting go of the hold queues nothing: a
    // key still down has to be pressed again to count.
    if (held && !held_) {
        LiftEverything();
    }
    held_ = held;
}

glm::vec2 WindowInput::FromPoints(float x, float y) const {
    // With 540 x 960 points over 1080 x 1920 pixels the scale is 2, so the mouse at (100, 200)
    // from the top-left becomes (200, 1520) from the bottom-left.
    const glm::vec2 scale = pixels_ / points_;
    return {x * scale.x, pixels_.y - y * scale.y};
}

glm::vec2 WindowInput::FromFraction(float x, float y) const {
    // SDL gives finger positions as fractions of the window from its top-left: (0.25, 0.25) on
    // 1080 x 1920 pixels becomes (270, 1440).
    return {x * pixels_.x, (1.0f - y) * pixels_.y};
}

int WindowInput::NewId() {
    const int id = nextId_;
    // Starts again at 1 after the largest int, which avoids signed overflow and keeps ids
    // positive.
    nextId_ = nextId_ == std::numeric_limits<int>::max() ? 1 : nextId_ + 1;
    return id;
}

// Queues a release for everything recorded as down and clears the records, so a real release that
// arrives later finds no match and is ignored.
void WindowInput::LiftEverything() {
    for (const auto& finger : fingers_) {
        // The position and key are only fillers here: Poll uses nothing but the id for an Up.
        pending_.push_back({Kind::Up, finger.second, {}, Key::Tab});
    }
    fingers_.clear();
    if (mouseTouch_) {
        pending_.push_back({Kind::Up, *mouseTouch_, {}, Key::Tab});
        mouseTouch_.reset();
    }
    if (pointerHeld_) {
        pending_.push_back({Kind::PointerUp, 0, {}, Key::Tab});
        pointerHeld_ = false;
    }
    for (std::size_t k = 0; k < KeyCount; ++k) {
        if (keysHeld_.test(k)) {
            pending_.push_back({Kind::KeyUp, 0, {}, static_cast<Key>(k)});
        }
    }
    keysHeld_.reset();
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
                // The releases are queued before the request is, so they are already pending when
                // the caller sees FocusLost.
                LiftEverything();
                requests_.push_back(Request::FocusLost);
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Only raises the flag; the mapping itself changes at the next SetScreen.
                resized_ = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            const bool down = event.type == SDL_KEYDOWN;
            if (scancode == SDL_SCANCODE_P || scancode == SDL_SCANCODE_ESCAPE) {
                // Ignoring repeats makes one long press one request. The break below also covers
                // releases, so neither key gets as far as the pending actions.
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
            const auto index = static_cast<std::size_t>(*key);
            // A key pressed while held, or before a hold that let go of it,
            // went down for the pause, not for the game: its release is ignored too.
            if (down && !held_ && !keysHeld_.test(index)) {
                keysHeld_.set(index);
                pending_.push_back({Kind::KeyDown, 0, {}, *key});
            } else if (!down && keysHeld_.test(index)) {
                keysHeld_.reset(index);
                pending_.push_back({Kind::KeyUp, 0, {}, *key});
            }
            break;
        }
        case SDL_FINGERDOWN: {
            if (held_) {
                requests_.push_back(Request::Tap);
                break;
            }
            const auto finger = std::make_pair(event.tfinger.touchId, event.tfinger.fingerId);
            // A second down for a known finger is dropped; giving it a new id would leave the old
            // touch without its Up.
            if (fingers_.contains(finger)) {
                break;
            }
            const int id = NewId();
            fingers_[finger] = id;
            pending_.push_back({Kind::Down, id, FromFraction(event.tfinger.x, event.tfinger.y)});
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto it = fingers_.find({event.tfinger.touchId, event.tfinger.fingerId});
            // Unknown fingers are those that went down during a hold or were lifted by
            // LiftEverything. This is why no test of held_ is needed here.
            if (it == fingers_.end()) {
                break;
            }
            const glm::vec2 position = FromFraction(event.tfinger.x, event.tfinger.y);
            // TouchUp takes no position, so the place where the finger left is sent as a move
            // first.
            pending_.push_back({Kind::Move, it->second, position});
            if (event.type == SDL_FINGERUP) {
                pending_.push_back({Kind::Up, it->second, position});
                fingers_.erase(it);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (held_) {
                break;
            }
            const glm::vec2 position =
                FromPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            pending_.push_back({Kind::PointerMove, 0, position});
            // Motion that SDL makes up from a finger must not drag the touch that belongs to the
            // real mouse button.
            if (mouseTouch_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                pending_.push_back({Kind::Move, *mouseTouch_, position});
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
            // Sent even without a motion event, so the pointer is at the place of the press or
            // release before either is applied.
            pending_.push_back({Kind::PointerMove, 0, position});
            // The real mouse and the one made up from a finger share this flag: a second press
            // while it is set adds no PointerDown, and the first release clears it.
            if (down && !pointerHeld_) {
                pending_.push_back({Kind::PointerDown, 0, position});
                pointerHeld_ = true;
            } else if (!down && pointerHeld_) {
                pending_.push_back({Kind::PointerUp, 0, position});
                pointerHeld_ = false;
            }
            if (realMouse && down && !mouseTouch_) {
                mouseTouch_ = NewId();
                pending_.push_back({Kind::Down, *mouseTouch_, position});
            } else if (realMouse && !down && mouseTouch_) {
                // As with a finger, the last position goes out as a move because the Up carries
                // none to the game.
                pending_.push_back({Kind::Move, *mouseTouch_, position});
                pending_.push_back({Kind::Up, *mouseTouch_, position});
                mouseTouch_.reset();
            }
            break;
        }
        default:
            break;
    }
}

bool WindowInput::HasPendingPress() const {
    // Looks only at the actions still pending, so it has to be asked before Poll, which empties
    // them. Moves, releases and requests do not count.
    return std::any_of(pending_.begin(), pending_.end(), [](const Action& action) {
        return action.What == Kind::Down || action.What == Kind::PointerDown ||
               action.What == Kind::KeyDown;
    });
}

// Replays the actions in the order they arrived, whatever the frame number, so a press and release
// gathered together both reach the Input in the same call.
void WindowInput::Poll(std::uint64_t, Input& input) {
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
                // Sets the place again from the press itself, so the press does not depend on the
                // move queued before it.
                input.MovePointer(action.Position);
                input.PressPointer();
                break;
            case Kind::PointerUp:
                input.ReleasePointer();
                break;
            case Kind::KeyDown:
                input.HoldKey(action.Pressed);
                break;
            case Kind::KeyUp:
                input.ReleaseKey(action.Pressed);
                break;
        }
    }
    // Without this the next Poll would deliver the same presses again.
    pending_.clear();
}

}  // namespace Engine::Render

/*
 * Queues touch, pointer and key events between frames and replays them on an Input. Calls are
 * checked at once against the queue's own record of what is down, so they can answer before
 * delivery; accepted ones wait in pending_ until Deliver. That record outlives a delivery, so a
 * key pressed in one frame can be released several frames later.
 */
#include "engine/input/InputQueue.h"

#include <algorithm>
#include <limits>

namespace Engine {

int InputQueue::TouchDown(glm::vec2 at) {
    // Ids wrap after two billion touches, skipping any still down.
    int id = nextId_;
    while (touches_.contains(id)) {
        id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    }
    // Moves on even if this touch is lifted at once: Input refuses a down for an id it still
    // reports, and the new touch would be lost.
    nextId_ = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    touches_.insert(id);
    pending_.push_back({Kind::Down, id, at});
    return id;
}

bool InputQueue::TouchMove(int id, glm::vec2 at) {
    if (!touches_.contains(id)) {
        return false;
    }
    pending_.push_back({Kind::Move, id, at});
    return true;
}

bool InputQueue::TouchUp(int id, glm::vec2 at) {
    if (touches_.erase(id) == 0) {
        return false;
    }
    // The lift's own position is the touch's last movement.
    pending_.push_back({Kind::Move, id, at});
    pending_.push_back({Kind::Up, id, at});
    return true;
}

void InputQueue::MovePointer(glm::vec2 at) {
    pending_.push_back({Kind::PointerMove, 0, at});
}

bool InputQueue::PressPointer(glm::vec2 at) {
    if (pointerHeld_) {
        MovePointer(at);
        return false;
    }
    // No separate move is queued, since Deliver moves the pointer before pressing it.
    pending_.push_back({Kind::PointerDown, 0, at});
    pointerHeld_ = true;
    return true;
}

bool InputQueue::ReleasePointer(glm::vec2 at) {
    // Queued ahead of the release because Deliver does not read a position from PointerUp.
    MovePointer(at);
    if (!pointerHeld_) {
        return false;
    }
    pending_.push_back({Kind::PointerUp, 0, at});
    pointerHeld_ = false;
    return true;
}

bool InputQueue::KeyDown(Key key) {
    const auto index = static_cast<std::size_t>(key);
    if (keysHeld_.test(index)) {
        return false;
    }
    keysHeld_.set(index);
    pending_.push_back({Kind::KeyDown, 0, {}, key});
    return true;
}

bool InputQueue::KeyUp(Key key) {
    const auto index = static_cast<std::size_t>(key);
    if (!keysHeld_.test(index)) {
        return false;
    }
    keysHeld_.reset(index);
    pending_.push_back({Kind::KeyUp, 0, {}, key});
    return true;
}

// The ends are queued behind whatever is pending, so an undelivered press still reaches the game
// before its release. Positions stay zero because Deliver does not read them for these kinds.
void InputQueue::LiftEverything() {
    for (const int id : touches_) {
        pending_.push_back({Kind::Up, id, {}});
    }
    touches_.clear();
    if (pointerHeld_) {
        pending_.push_back({Kind::PointerUp, 0, {}});
        pointerHeld_ = false;
    }
    for (std::size_t k = 0; k < KeyCount; ++k) {
        if (keysHeld_.test(k)) {
            pending_.push_back({Kind::KeyUp, 0, {}, static_cast<Key>(k)});
        }
    }
    keysHeld_.reset();
}

// Looks at undelivered actions alone, so ask before Deliver; a key still held from an earlier
// frame does not count.
bool InputQueue::HasPendingPress() const {
    return std::any_of(pending_.begin(), pending_.end(), [](const Action& action) {
        return action.What == Kind::Down || action.What == Kind::PointerDown ||
               action.What == Kind::KeyDown;
    });
}

// Order decides the outcome: a tap queued as Down, Move, Up leaves one touch both begun and ended
// in this frame, whereas an Up ahead of its Down would be refused.
void InputQueue::Deliver(Input& input) {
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
    pending_.clear();
}

}  // namespace Engine

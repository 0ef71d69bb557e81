#pragma once

#include <bitset>
#include <glm/vec2.hpp>
#include <set>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Engine {

// What a window system's events did between two frames, kept in order and
// handed to the game's Input at the next frame: the one place that the
// desktop window and the browser's canvas share, so that touches, the pointer
// and held keys behave the same on both. Each source maps its own events
// (SDL's, the browser's) onto these calls and knows nothing of the others.
//
// Every new touch gets an id of its own, so a quick lift and press never
// meets the id of a touch that is still reported. A key goes down once and is
// held until it comes up, across as many frames as that takes; a second
// down without an up (a repeat) and an up for a key not held change nothing.
class InputQueue {
  public:
    // A new touch; returns its id.
    int TouchDown(glm::vec2 at);
    // False, queueing nothing, for an id that is not down.
    bool TouchMove(int id, glm::vec2 at);
    // Moves the touch there, then lifts it; false for an id that is not down.
    bool TouchUp(int id, glm::vec2 at);

    void MovePointer(glm::vec2 at);
    // Moves the pointer there and presses it; false, queueing only the move,
    // while it is held.
    bool PressPointer(glm::vec2 at);
    // Moves the pointer there and releases it; false, queueing only the
    // move, while it is not held.
    bool ReleasePointer(glm::vec2 at);
    bool PointerHeld() const { return pointerHeld_; }

    // False, queueing nothing, when the key is held already.
    bool KeyDown(Key key);
    // False, queueing nothing, when the key is not held.
    bool KeyUp(Key key);
    bool KeyHeld(Key key) const { return keysHeld_.test(static_cast<std::size_t>(key)); }

    // Lifts every touch where it is, releases the pointer and lets go of
    // every held key: the source lost the events that would have ended them
    // (the window or the page lost the focus).
    void LiftEverything();

    // A touch, the pointer or a key went down since the last Deliver: a
    // person is playing. Moves and releases are not presses.
    bool HasPendingPress() const;
    // Hands the queued actions to input, in the order they came, and empties
    // the queue.
    void Deliver(Input& input);

  private:
    enum class Kind { Down, Move, Up, PointerMove, PointerDown, PointerUp, KeyDown, KeyUp };
    struct Action {
        Kind What = Kind::Down;
        int Id = 0;
        glm::vec2 Position{0.0f};
        Key Pressed = Key::Tab;
    };

    std::vector<Action> pending_;
    std::set<int> touches_;
    bool pointerHeld_ = false;
    std::bitset<KeyCount> keysHeld_;
    int nextId_ = 1;
};

}  // namespace Engine

#pragma once

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/Key.h"

namespace Engine {

// Screen positions are in pixels from the bottom-left corner of the screen, x to
// the right and y upward: the space the camera's world-to-screen projection
// gives, so a touch and a projected point compare directly. Windows that count
// y downward flip it when they report.

struct Touch {
    int Id = 0;
    glm::vec2 Position{0.0f};
    // Movement since the previous frame; zero in the frame the touch began.
    glm::vec2 DeltaPosition{0.0f};
    bool BeganThisFrame = false;
    // The finger was lifted in this frame. The touch is still reported in this
    // frame, where it was lifted and with this frame's movement, so a lift never
    // hides the last movement or a tap that lasted less than a frame; it is
    // gone from the next frame on.
    bool EndedThisFrame = false;
};

// The one pointer the UI reacts to: the mouse, or the first touch on a phone.
struct PointerState {
    glm::vec2 Position{0.0f};
    bool Held = false;
    bool PressedThisFrame = false;
    // A press and a release in the same frame set both flags.
    bool ReleasedThisFrame = false;
};

class InputSource;

// The input of the current frame. Sources write it, between BeginFrame and the
// first reader; the game only reads it.
class Input {
  public:
    // The frame loop's one call at the start of every frame: forgets what
    // belonged to the last frame, then lets the source report what happened since.
    void Update(std::uint64_t frame, InputSource& source);

    // Touches in the order they went down, the oldest first.
    int GetTouchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range for an index outside [0, GetTouchCount()).
    const Touch& GetTouch(int index) const;
    // The touch with this id, or none.
    const Touch* FindTouch(int id) const;
    // The key went down in this frame. A key held down counts once, in the
    // frame it went down; sources report no auto-repeat.
    bool GetKeyDown(Key key) const { return keysDown_.test(static_cast<std::size_t>(key)); }
    // The key is held at the end of this frame: from the frame it went down
    // with HoldKey to the frame before ReleaseKey. A key tapped with PressKey
    // is never held.
    bool IsKeyHeld(Key key) const { return keysHeld_.test(static_cast<std::size_t>(key)); }
    const PointerState& GetPointer() const { return pointer_; }

    // Written by sources.
    void BeginFrame();
    // False, changing nothing, when a touch with this id is still reported in
    // this frame (a source that reuses ids gives each new finger an id of its own).
    bool TouchDown(int id, glm::vec2 position);
    // False for an id that is not down.
    bool TouchMove(int id, glm::vec2 position);
    // Lifts the finger where it is; false for an id that is not down.
    bool TouchUp(int id);
    // Down and up again within the frame: it went down, and is not held.
    void PressKey(Key key) { keysDown_.set(static_cast<std::size_t>(key)); }
    // Goes down and stays held across frames; false, changing nothing, when
    // it is held already.
    bool HoldKey(Key key);
    // False, changing nothing, when the key is not held.
    bool ReleaseKey(Key key);
    void MovePointer(glm::vec2 position) { pointer_.Position = position; }
    // False, changing nothing, when the button is already held.
    bool PressPointer();
    // False, changing nothing, when the button is not held.
    bool ReleasePointer();

  private:
    struct TrackedTouch {
        Touch State;
        glm::vec2 FrameStart{0.0f};
    };
    TrackedTouch* FindLive(int id);

    std::vector<TrackedTouch> touches_;
    std::bitset<KeyCount> keysDown_;
    std::bitset<KeyCount> keysHeld_;
    PointerState pointer_;
};

// Where a frame's input comes from: the window, or a script in tests and
// headless runs.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Reports to input what happened since the last poll. Input::Update has
    // already begun the frame.
    virtual void Poll(std::uint64_t frame, Input& input) = 0;
};

}  // namespace Engine

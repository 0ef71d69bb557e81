#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/InputQueue.h"

namespace Quellbank::Web {

// The canvas's events as the game's input, by the desktop window's rules:
// every finger is a touch; the left mouse button held down is one more touch,
// so the game plays with a mouse; the pointer follows the mouse, and on a
// touch screen the first finger (the one that went down while no other was
// down); keys by their place on the keyboard. Events give positions in CSS
// pixels from the canvas's top-left corner; the game gets drawable pixels from
// the bottom-left corner, y up.
//
// The actions wait in the InputQueue the desktop window uses too: each new
// finger or mouse press gets an id of its own, and a key is held from its
// keydown to its keyup, so holding an arrow steers as it does on the desktop.
// Losing the page's focus lifts every touch, releases the pointer and lets go
// of every held key, as their own release would no longer arrive.
class CanvasInput final : public Engine::InputSource {
  public:
    // The canvas's size on the page (CSS pixels) and in drawable pixels.
    void SetScreen(glm::vec2 cssSize, glm::ivec2 pixels);

    // A finger by the browser's identifier, which it may reuse once lifted.
    void TouchStart(long finger, glm::vec2 at);
    void TouchMove(long finger, glm::vec2 at);
    // A lift and a cancel alike.
    void TouchEnd(long finger, glm::vec2 at);
    // Buttons as the browser numbers them: 0 is the main (left) button.
    void MouseDown(int button, glm::vec2 at);
    void MouseMove(glm::vec2 at);
    void MouseUp(int button, glm::vec2 at);
    // A key by its `code`; repeats of a held key are not presses.
    void KeyDown(std::string_view code, bool repeat);
    void KeyUp(std::string_view code);
    // The page lost the focus or was hidden.
    void LiftEverything();

    void Poll(std::uint64_t frame, Engine::Input& input) override;
    // A finger, a mouse button or a key went down since the last Poll: a
    // person is playing.
    bool HasPendingPress() const;
    // A finger or the main mouse button is down now.
    bool Touching() const { return !fingers_.empty() || mouseTouch_.has_value(); }

  private:
    glm::vec2 ToPixels(glm::vec2 at) const;

    Engine::InputQueue queue_;
    // Browser finger identifier to touch id.
    std::map<long, int> fingers_;
    // The finger the pointer follows.
    std::optional<long> pointerFinger_;
    std::optional<int> mouseTouch_;
    glm::vec2 css_{1.0f};
    glm::vec2 pixels_{1.0f};
};

}  // namespace Quellbank::Web

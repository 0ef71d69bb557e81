#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Quellbank::Web {

// The canvas's events as the game's input, by the desktop window's rules:
// every finger is a touch; the left mouse button held down is one more touch,
// so the game plays with a mouse; the pointer follows the mouse, and on a
// touch screen the first finger (the one that went down while no other was
// down); keys by their place on the keyboard. Events give positions in CSS
// pixels from the canvas's top-left corner; the game gets drawable pixels from
// the bottom-left corner, y up.
//
// Each new finger or mouse press gets an id of its own, so a quick lift and
// press never meets the id of a touch that is still reported. Losing the
// page's focus lifts every touch and releases the pointer, as their own
// release would no longer arrive.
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
    // The page lost the focus or was hidden.
    void LiftEverything();

    void Poll(std::uint64_t frame, Engine::Input& input) override;
    // A finger, a mouse button or a key went down since the last Poll: a
    // person is playing.
    bool HasPendingPress() const;

  private:
    enum class Kind { Down, Move, Up, PointerMove, PointerDown, PointerUp, Press };
    struct Action {
        Kind What = Kind::Down;
        int Id = 0;
        glm::vec2 Position{0.0f};
        Engine::Key Pressed = Engine::Key::Tab;
    };

    glm::vec2 ToPixels(glm::vec2 at) const;
    int NewId();

    std::vector<Action> pending_;
    // Browser finger identifier to touch id.
    std::map<long, int> fingers_;
    // The finger the pointer follows.
    std::optional<long> pointerFinger_;
    std::optional<int> mouseTouch_;
    bool pointerHeld_ = false;
    int nextId_ = 1;
    glm::vec2 css_{1.0f};
    glm::vec2 pixels_{1.0f};
};

}  // namespace Quellbank::Web

#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputQueue.h"
#include "engine/input/Key.h"

namespace Engine::Render {

class Window;

// The window's events as the game's input: every finger is a touch; the left
// mouse button held down is one more touch, so the game plays with a mouse;
// the pointer follows the mouse (on a touch screen SDL moves it with the first
// finger); keys by their place on the keyboard. Positions are in drawable
// pixels from the bottom-left corner, y up.
//
// The actions wait in an InputQueue, shared with the browser's canvas: each
// new finger or mouse press gets an id of its own, and a key is held from its
// press to its release. Losing the window's focus lifts every touch, releases
// the pointer and lets go of every held key, as their own release would no
// longer arrive.
//
// P and Escape belong to the run around the game (pausing and quitting) and
// never reach the game; they, a loss of focus and, while the input is held,
// a tap or click come out as requests.
class WindowInput final : public InputSource {
  public:
    enum class Request { PauseKey, EscapeKey, FocusLost, Tap };

    // Reads the waiting window system events up to and including the first
    // request, so that the caller can act on it (hold the input) before the
    // events after it are taken: input for the next Poll, quitting and
    // resizing for the caller.
    void Gather(const Window& window);
    // One event; the screen mapping is the last one set.
    void Take(const SDL_Event& event);
    // How window points (mouse) and pixels relate; Gather sets it from the window.
    void SetScreen(glm::ivec2 points, glm::ivec2 pixels);

    // The window was closed.
    bool QuitRequested() const { return quit_; }
    // The requests since the last call, in the order they came.
    std::vector<Request> TakeRequests();
    // While held (a paused game), nothing the person does reaches the game: a
    // finger or mouse press is only a Tap request, and its move and release
    // are ignored. Holding lets go of whatever is down, so the game sees
    // every touch lifted and every key released in the next frame it runs.
    void SetHeld(bool held);
    bool IsHeld() const { return held_; }
    // The drawable size changed since the last call.
    bool TakeResize();

    void Poll(std::uint64_t frame, Input& input) override;
    // A finger, a mouse button or a key went down since the last Poll: a person
    // is playing.
    bool HasPendingPress() const;

    // The key at an SDL scancode, if the game knows it.
    static std::optional<Key> KeyOf(SDL_Scancode scancode);

  private:
    glm::vec2 FromPoints(float x, float y) const;
    glm::vec2 FromFraction(float x, float y) const;
    void LiftEverything();

    InputQueue queue_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    std::optional<int> mouseTouch_;
    std::vector<Request> requests_;
    bool held_ = false;
    glm::vec2 points_{1.0f};
    glm::vec2 pixels_{1.0f};
    bool quit_ = false;
    bool resized_ = false;
};

}  // namespace Engine::Render

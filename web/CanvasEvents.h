#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "web/CanvasInput.h"
#include "web/StoredFile.h"

namespace Quellbank::Web {

// The page cannot run the game; the message says why.
class PageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The canvas's WebGL2 context, current for the page's life.
class CanvasContext {
  public:
    // Throws PageError when the browser offers no WebGL2.
    explicit CanvasContext(std::string selector);
    ~CanvasContext();
    CanvasContext(const CanvasContext&) = delete;
    CanvasContext& operator=(const CanvasContext&) = delete;

    // The drawing buffer, in pixels: the page sizes it to the canvas's size
    // on the screen at the device pixel ratio.
    glm::ivec2 DrawableSize() const;
    // The canvas's size on the page, in CSS pixels.
    glm::vec2 CssSize() const;

  private:
    std::string selector_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
};

// Sends the page's touches, mouse and keys on the canvas to input. Losing the
// focus or hiding the page lifts everything; hiding it also calls onHidden.
void ListenToPage(const std::string& selector, CanvasInput& input, std::function<void()> onHidden);

// The browser's localStorage.
class LocalStorage final : public TextStore {
  public:
    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, const std::string& text) override;
};

// What the page shows in place of the game when it cannot run.
void ShowProblem(const std::string& message);
// The first game finished: the page shows the report at once.
void TellPageGameFinished();
// The first frame was drawn: the page hides its loading bar.
void TellPageFirstFrame();

}  // namespace Quellbank::Web

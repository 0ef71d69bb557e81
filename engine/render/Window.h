#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace Engine::Render {

struct WindowOptions {
    std::string Title = "Quellbank";
    // In the window system's points; a high-DPI screen gives more pixels.
    glm::ivec2 Size{540, 960};
    // For pictures only: SDL's offscreen driver (EGL, no display needed) is
    // used unless SDL_VIDEODRIVER names another, and the window is not shown.
    bool Offscreen = false;
    // Wait for the display's refresh when presenting.
    bool VSync = true;
};

// The SDL window with its OpenGL 3.3 core context, current on the calling
// thread for the window's life. One at a time: SDL's video subsystem is
// started with the first and stopped with the last.
class Window {
  public:
    // Throws RenderError when there is no display to open a window on (or, in
    // the offscreen case, no offscreen driver), or no GL 3.3 core context.
    // An on-screen window is refused on SDL's offscreen or dummy drivers unless
    // SDL_VIDEODRIVER asked for them: nobody would see it.
    explicit Window(const WindowOptions& options);
    ~Window();
    // The first of those refusals, made without starting SDL: an on-screen
    // window where neither DISPLAY nor WAYLAND_DISPLAY names a display and
    // SDL_VIDEODRIVER chose no driver. Throws RenderError.
    static void RequireDisplay(const WindowOptions& options);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of what is drawn, in pixels.
    glm::ivec2 DrawableSize() const;
    // The size in the window system's points, in which the mouse is reported.
    glm::ivec2 PointSize() const;
    // Shows what was drawn since the last call.
    void Present();
    // The SDL video driver in use: "x11", "wayland", "offscreen"...
    std::string VideoDriver() const;
    std::string GlRenderer() const;

    SDL_Window* Handle() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace Engine::Render

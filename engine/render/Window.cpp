/*
 * Opens an SDL window with an OpenGL 3.3 core context and closes both again. The constructor works
 * in a fixed order: display check, hints, video subsystem, GL attributes, window, context, version
 * check, swap interval. Each step relies on the ones before it, and a failure undoes what was
 * started and throws RenderError. The remaining methods query or present through the two handles
 * made there.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include "engine/render/RenderError.h"

namespace Engine::Render {
namespace {

// An empty SDL_VIDEODRIVER counts as no choice.
bool DriverChosenByUser() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen != nullptr && chosen[0] != '\0';
}

// A display server is reached through one of these; without them SDL would
// try its drivers in turn, and their libraries complain on the terminal
// (Wayland's of XDG_RUNTIME_DIR) before SDL settles on one that shows nothing.
bool DisplayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

// SDL falls back to drivers that show nothing when there is no display.
bool ShowsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

}  // namespace

void Window::RequireDisplay(const WindowOptions& options) {
    if (!options.Offscreen && !DriverChosenByUser() && !DisplayNamed()) {
        throw RenderError("no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
}

Window::Window(const WindowOptions& options) {
    RequireDisplay(options);
    if (options.Offscreen && !DriverChosenByUser()) {
        // The driver hint is read when the video subsystem starts, so it has to be set before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // A finger is reported once, as a touch; the pointer follows SDL's mouse
    // events, which it synthesises from the first finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // SDL keeps the screensaver off by default while video is running; this lets it come on.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw RenderError(std::string("no display was found and no offscreen video driver is "
                                      "available (") +
                          SDL_GetError() + ")");
    }
    const std::string driver = VideoDriver();
    // A silent driver is accepted when the user named it, so SDL_VIDEODRIVER=dummy passes here
    // even for an on-screen window.
    if (!options.Offscreen && ShowsNothing(driver) && !DriverChosenByUser()) {
        // The destructor does not run for a constructor that throws, so each failure from here on
        // must release by hand whatever exists so far.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("no display was found (SDL fell back to its \"" + driver +
                          "\" video driver, which shows nothing)");
    }

    // SDL uses these attributes when it creates the window and context; setting them afterwards
    // would not change either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Multisampling smooths the edges of the shapes; pictures must not depend
    // on whether a driver offers it, so offscreen frames go without.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.Offscreen ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.Offscreen ? 0 : 4);

    // High DPI is what lets DrawableSize exceed PointSize: 540 x 960 points on a screen of scale 2
    // can give 1080 x 1920 pixels.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.Offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.Size.x, options.Size.y, flags);
    if (window_ == nullptr && !options.Offscreen) {
        // Some displays have no multisampled visuals.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        // The second attempt asks for no samples at all. An offscreen window already did so the
        // first time, hence no retry for it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.Size.x, options.Size.y, flags);
    }
    if (window_ == nullptr) {
        // Copied before the cleanup, because SDL_GetError returns SDL's own buffer, which later
        // SDL calls may overwrite.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("the window could not be opened on the \"" + driver +
                          "\" video driver (" + error + ")");
    }
    // SDL also makes the new context current on this thread, which the version check and the swap
    // interval below need.
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("no OpenGL 3.3 core context could be made on the \"" + driver +
                          "\" video driver (" + error + ")");
    }
    // epoxy reports ten times the major version plus the minor, so 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("the OpenGL context is older than 3.3");
    }
    // An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of
    // waiting another refresh. A nonzero result means it is not supported, and plain sync is used.
    if (options.VSync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!options.VSync) {
        SDL_GL_SetSwapInterval(0);
    }
}

Window::~Window() {
    // Released in the reverse of the order they were made: the context needs its window, and the
    // window needs the video subsystem.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::DrawableSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {width, height};
}

glm::ivec2 Window::PointSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {width, height};
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

std::string Window::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, and a std::string must not be built from
    // null.
    return driver != nullptr ? driver : "";
}

std::string Window::GlRenderer() const {
    // Needs the context to be current; glGetString gives null on an error, which becomes an empty
    // string here.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr ? renderer : "";
}

}  // namespace Engine::Render

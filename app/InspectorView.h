#pragma once

#include <SDL_events.h>

#include <atomic>
#include <glm/vec2.hpp>
#include <memory>

#include "app/Inspector.h"

namespace Engine {
class Runtime;
}

namespace Engine::Render {
class UiRenderer;
}

namespace Quellbank::Host {

class RunSession;

// The inspector of a run with a picture: sampled after every frame, drawn over
// the frame's picture (after the scene and its UI) with a UI renderer of its
// own in a monospaced font. In a window F1 shows and hides it; the key is
// watched, not taken, and the game knows no F1, so it never reaches a
// recording or takes over from the autopilot.
class InspectorView {
  public:
    // keyed: follow F1 (a window run; a picture run has no keyboard).
    InspectorView(bool shown, bool keyed);
    ~InspectorView();
    InspectorView(const InspectorView&) = delete;
    InspectorView& operator=(const InspectorView&) = delete;

    // Takes the F1 presses since the last call.
    bool IsShown();
    void AfterFrame(const RunSession& session);
    // Needs the window's GL context; the first call makes the renderer.
    void Draw(const Engine::Runtime& runtime, glm::ivec2 pixels);

  private:
    static int SDLCALL Watch(void* view, SDL_Event* event);

    Inspector inspector_;
    std::unique_ptr<Engine::Render::UiRenderer> renderer_;
    bool shown_;
    bool keyed_;
    // Written by SDL's event watch.
    std::atomic<int> presses_{0};
};

}  // namespace Quellbank::Host

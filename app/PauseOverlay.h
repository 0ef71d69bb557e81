#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/RenderStats.h"
#include "engine/render/UiRenderer.h"

namespace Engine {
class Runtime;
}

namespace Quellbank::Host {

// What a paused window shows over the game's last picture: the picture
// dimmed, "Paused" and how to go on. Its widgets are a small scene of their
// own, drawn by a UI renderer of their own, so the game's scene and widgets
// are never touched by a pause.
class PauseOverlay {
  public:
    static constexpr const char* Title = "Paused";
    static constexpr const char* Hint = "Press P or tap to resume";
    static constexpr const char* QuitHint = "Escape quits";

    // Needs the window's GL context to be current for its whole life. The
    // layout follows runtime's screen size.
    explicit PauseOverlay(Engine::Runtime& runtime);

    // Over what is in the framebuffer now.
    void Draw(glm::ivec2 pixels);

  private:
    Engine::Scene scene_;
    std::unique_ptr<Engine::Render::UiRenderer> renderer_;
    Engine::Render::RenderStats stats_;
};

}  // namespace Quellbank::Host

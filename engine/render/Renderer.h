#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/render/RenderStats.h"

namespace Engine {
class Scene;
}

namespace Engine::Render {

class SceneRenderer;
class UiRenderer;

// The whole picture of a frame: the scene as its main camera sees it, then the
// UI over it. Needs the GL context of a Window to be current for its whole
// life, and must go before the window does.
class Renderer {
  public:
    // Finds the default font through fontconfig. Throws RenderError when the
    // shaders cannot be made.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Into the default framebuffer, of pixels size.
    void Draw(const Scene& scene, glm::ivec2 pixels);
    // Waits until the GPU has finished what was drawn (for measuring).
    static void Finish();

    // One draw call for each object, for the benchmark's baseline.
    void SetInstancing(bool on);
    const RenderStats& LastFrame() const { return stats_; }

  private:
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    RenderStats stats_;
};

}  // namespace Engine::Render

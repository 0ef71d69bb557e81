/*
 * Draws a frame in two steps into the default framebuffer, the scene and then the UI over it,
 * handing both the same counters, which Draw zeroes first so that they hold one frame's figures.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include "engine/render/FontLocator.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"

namespace Engine::Render {

Renderer::Renderer()
    : scene_(std::make_unique<SceneRenderer>()),
      ui_(std::make_unique<UiRenderer>(FindFont(DefaultFontPattern))) {}

Renderer::~Renderer() = default;

void Renderer::Draw(const Scene& scene, glm::ivec2 pixels) {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene_->Draw(scene, pixels, stats_);
    ui_->Draw(scene, pixels, stats_);
}

void Renderer::Finish() {
    glFinish();
}

void Renderer::SetInstancing(bool on) {
    scene_->SetInstancing(on);
}

}  // namespace Engine::Render

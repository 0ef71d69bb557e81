#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Rect.h"
#include "engine/render/GlObjects.h"
#include "engine/render/GlyphSheet.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

namespace Engine {
class Camera;
class Scene;
class Image;
class Text;
enum class TextAlignment;
}  // namespace Engine

namespace Engine::Render {

// Draws the scene's canvases over the 3D picture, in the UI's drawing order:
// images (a sprite or a plain rectangle, tinted, cut to their fill amount)
// and text labels (from glyph sheets made at the size each label has on this
// screen), all faded by their canvas groups and turned by their rotation.
// Widgets that share a texture go in one call. Text labels outside any canvas
// stand in the world, face the camera and are drawn under the canvases.
class UiRenderer {
  public:
    // Needs a current GL 3.3 context. defaultFont is used by labels that
    // name no font; with none, those labels are not drawn (logged once).
    explicit UiRenderer(std::filesystem::path defaultFont);

    void Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats);

  private:
    struct UiVertex {
        glm::vec2 Position;
        glm::vec2 Uv;
        glm::vec4 Color;
    };
    struct Sheet {
        std::unique_ptr<GlyphSheet> Glyphs;
        GlTexture Texture;
        std::uint64_t LastUsed = 0;
    };
    struct Sprite {
        GlTexture Texture;
        bool Loaded = false;
    };

    void AddImage(const Image& image);
    void AddText(const Text& text);
    void AddWorldText(const Text& text, const Camera& camera, glm::vec2 screen);
    void AddGlyphs(const Text& text, const Rect& box, float pixels, TextAlignment alignment);
    // Corners in screen pixels, counter-clockwise from the lower left.
    void AddQuad(GLuint texture, const glm::vec2 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax,
                 glm::vec4 color);
    Sheet* SheetFor(const std::filesystem::path& font, int pixels);
    GLuint SpriteFor(const std::filesystem::path& file);
    void Flush(RenderStats& stats);
    void WarnOnce(const std::string& message);

    ShaderProgram program_;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::size_t bufferCapacity_ = 0;
    GlTexture white_;
    std::filesystem::path defaultFont_;
    std::map<std::pair<std::filesystem::path, int>, Sheet> sheets_;
    std::map<std::filesystem::path, Sprite> sprites_;
    std::uint64_t frame_ = 0;
    // Quads in drawing order; a run of quads on one texture is one call.
    std::vector<UiVertex> vertices_;
    std::vector<std::pair<GLuint, std::size_t>> runs_;
    float rotation_ = 0.0f;
    glm::vec2 pivot_{0.0f};
    std::set<std::string> warned_;
};

}  // namespace Engine::Render

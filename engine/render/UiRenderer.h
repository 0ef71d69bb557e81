#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/render/GlObjects.h"
#include "engine/render/GlyphSheetCache.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/Text.h"

namespace Engine {
class Camera;
class Scene;
class Image;
class Text;
enum class TextAlignment;
}  // namespace Engine

namespace Engine::Render {

// A piece of a tool's panel drawn over the picture (the inspector): a filled
// rectangle, or one line of text in a box. Pixels from the lower left.
struct OverlayItem {
    Rect Box;
    glm::vec4 Color{1.0f};
    // Empty for a filled rectangle.
    std::string Text;
    // The text's height; whole pixels keep the glyphs sharp.
    float Pixels = 0.0f;
    TextAlignment Alignment = TextAlignment::Left;
};

// Draws the scene's canvases over the 3D picture, in the UI's drawing order:
// images (a sprite or a plain rectangle, tinted, cut to their fill amount)
// and text labels, all faded by their canvas groups and turned by their
// rotation. Widgets that share a texture go in one call. Text labels outside
// any canvas stand in the world, face the camera and are drawn under the
// canvases.
//
// A canvas label that keeps its size is drawn from a sheet of its own size on
// this screen, as sharp as the font rasterises. Text whose size is on the
// move (every label standing in the world, a canvas label while it is being
// scaled) is drawn from the sheet cache's ladder, so it does not cost a sheet
// for every size it passes.
class UiRenderer {
  public:
    // Needs a current GL 3.3 context. defaultFont is used by labels that
    // name no font; with none, those labels are not drawn (logged once).
    explicit UiRenderer(std::filesystem::path defaultFont);

    void Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats);
    // Items over whatever is drawn, in their order, text in the default font.
    void DrawOverlay(std::span<const OverlayItem> items, glm::ivec2 pixels, RenderStats& stats);

  private:
    struct UiVertex {
        glm::vec2 Position;
        glm::vec2 Uv;
        glm::vec4 Color;
    };
    // The size a canvas label was last drawn at, to tell a settled label
    // from one being scaled.
    struct LabelSize {
        int Pixels = 0;
        // Draws in a row at that size.
        int Steady = 0;
        std::uint64_t Drawn = 0;
    };
    struct Sprite {
        GlTexture Texture;
        bool Loaded = false;
    };

    void AddImage(const Image& image);
    void AddText(const Text& text);
    void AddWorldText(const Text& text, const Camera& camera, glm::vec2 screen);
    // ownSize: from the sheet of the text's own whole-pixel size, else from
    // the ladder's rung above it.
    void AddGlyphs(const Text& text, const Rect& box, float pixels, TextAlignment alignment,
                   bool ownSize);
    void AddOverlayText(const OverlayItem& item);
    // Corners in screen pixels, counter-clockwise from the lower left.
    void AddQuad(GLuint texture, const glm::vec2 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax,
                 glm::vec4 color);
    GLuint TextureFor(const GlyphSheet& sheet);
    GLuint SpriteFor(const std::filesystem::path& file);
    // Draws the quads gathered, with the blending the UI uses.
    void Submit(glm::ivec2 pixels, RenderStats& stats);
    void Flush(RenderStats& stats);
    void WarnOnce(const std::string& message);

    ShaderProgram program_;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::size_t bufferCapacity_ = 0;
    GlTexture white_;
    std::filesystem::path defaultFont_;
    GlyphSheetCache sheets_;
    std::unordered_map<const GlyphSheet*, GlTexture> sheetTextures_;
    std::unordered_map<const Text*, LabelSize> labelSizes_;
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

/*
 * Gathers the UI as textured, tinted triangles on the CPU and then draws them in one pass over the
 * picture. Draw and DrawOverlay both clear vertices_ and runs_, let the Add methods append through
 * AddQuad, and call Submit, which sets the GL state and has Flush upload and draw. rotation_ and
 * pivot_ are passed as shared state: they must be set before a widget's quads are added. Textures
 * for sheets and sprites are made on first use and cached.
 */
#include "engine/render/UiRenderer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/Log.h"
#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderError.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiRect.h"

namespace Engine::Render {
namespace {

// Maps screen pixels to clip space: on a screen 540 wide, x = 0 gives -1, 270 gives 0 and 540
// gives 1. y is not flipped, so it runs up.
constexpr std::string_view UiVertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The tint multiplies the texel, so white texels give the plain tint and a texel's alpha scales
// the tint's alpha.
constexpr std::string_view UiFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// A canvas label that has kept its size for this many draws has settled and
// is worth a sheet of its own size; a sixth of a second at the game's rate.
constexpr int SettleDraws = 10;
// A label outside any canvas is FontSize hundredths of a world unit tall.
constexpr float WorldTextUnit = 0.01f;

// Acts on the texture bound at the time. Setting the minifying filter is required for textures
// without mipmaps, as GL's default filter expects them and would treat such a texture as
// incomplete. Clamping keeps linear sampling at one edge from mixing in the opposite edge.
void Filter(GLenum filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The turn of a widget in the screen's plane, from its rotation about z.
float ScreenAngle(const Transform& transform) {
    // Follows where the rotation takes the x axis: a quarter turn about z gives (0, 1, 0) and so
    // an angle of pi/2.
    const glm::vec3 right = transform.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(right.y, right.x);
}

}  // namespace

UiRenderer::UiRenderer(std::filesystem::path defaultFont)
    : program_("ui", UiVertexSource, UiFragmentSource),
      vertexArray_(MakeVertexArray()),
      buffer_(MakeBuffer()),
      white_(MakeTexture()),
      defaultFont_(std::move(defaultFont)),
      sheets_([this](const std::string& problem) {
          // The callback holds this, so the renderer has to stay at one address as long as sheets_
          // may call it.
          WarnOnce(problem + "; the labels that use it are not drawn");
      }) {
    // The vertex array records the buffer bound when each attribute pointer is set, so buffer_
    // must be bound before those calls. The offsets and types here have to follow UiVertex and the
    // locations in UiVertexSource.
    glBindVertexArray(vertexArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          BufferOffset(offsetof(UiVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          BufferOffset(offsetof(UiVertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          BufferOffset(offsetof(UiVertex, Color)));
    glBindVertexArray(0);

    // One white texel lets plain rectangles use the same shader as sprites: multiplied by white,
    // the tint comes out unchanged.
    const unsigned char white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    Filter(GL_NEAREST);
}

// The message text is the key, so two files that fail each get a line, while the same failure met
// again on later frames stays quiet.
void UiRenderer::WarnOnce(const std::string& message) {
    if (warned_.insert(message).second) {
        Log::Warning(message);
    }
}

// Textures are keyed by the sheet's address. The EndFrame callbacks erase the entry of the sheet
// they are given; otherwise a later sheet at the same address would be drawn with the old texture.
GLuint UiRenderer::TextureFor(const GlyphSheet& sheet) {
    auto it = sheetTextures_.find(&sheet);
    if (it == sheetTextures_.end()) {
        GlTexture texture = MakeTexture();
        glBindTexture(GL_TEXTURE_2D, texture.Get());
        // The bitmap has one byte per pixel and no padding between rows. With GL's default
        // alignment of 4, a sheet 5 pixels wide would be read as 8 bytes per row and come out
        // skewed. The default is put back after the upload for the other textures.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const glm::ivec2 size = sheet.BitmapSize();
        // Coverage as alpha under white, so one shader tints text and images.
#ifdef QB_GLES
        // WebGL2 has no texture swizzle: the white is stored.
        std::vector<std::uint8_t> white(sheet.Bitmap().size() * 4, 255);
        // Fills every fourth byte, the alpha, and leaves the colour bytes at 255.
        for (std::size_t i = 0; i < sheet.Bitmap().size(); ++i) {
            white[i * 4 + 3] = sheet.Bitmap()[i];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     white.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                     sheet.Bitmap().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Sampling returns 1 for red, green and blue and the stored red value as alpha, which
        // matches what the other branch stores.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
        Filter(GL_LINEAR);
        it = sheetTextures_.emplace(&sheet, std::move(texture)).first;
    }
    return it->second.Get();
}

// Failures are cached as well: an unreadable file leaves an entry with Loaded false, so it is not
// opened again on later frames and the white texture stands in for it.
GLuint UiRenderer::SpriteFor(const std::filesystem::path& file) {
    auto it = sprites_.find(file);
    if (it == sprites_.end()) {
        Sprite sprite;
        int width = 0;
        int height = 0;
        int channels = 0;
        // The final 4 asks for RGBA whatever channels the file has, to match the upload format
        // below.
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (pixels == nullptr) {
            WarnOnce("the image \"" + file.string() + "\" cannot be read (" +
                     stbi_failure_reason() + "); it is drawn as a plain rectangle");
        } else {
            sprite.Texture = MakeTexture();
            glBindTexture(GL_TEXTURE_2D, sprite.Texture.Get());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
            stbi_image_free(pixels);
            glGenerateMipmap(GL_TEXTURE_2D);
            Filter(GL_LINEAR);
            // Has to follow Filter, which sets a minifying filter that ignores mipmaps. Images
            // drawn smaller than their file are then sampled from the reduced levels.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            sprite.Loaded = true;
        }
        it = sprites_.emplace(file, std::move(sprite)).first;
    }
    return it->second.Loaded ? it->second.Texture.Get() : white_.Get();
}

void UiRenderer::AddQuad(GLuint texture, const glm::vec2 (&corners)[4], glm::vec2 uvMin,
                         glm::vec2 uvMax, glm::vec4 color) {
    // An invisible quad is dropped before it can start a new run, so it costs neither vertices nor
    // a draw call.
    if (color.a <= 0.0f) {
        return;
    }
    glm::vec2 at[4];
    const float c = std::cos(rotation_);
    const float s = std::sin(rotation_);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 d = corners[i] - pivot_;
        // With no rotation the corners are passed through untouched, so whole-pixel positions stay
        // exact. Otherwise each turns about pivot_: a corner 2 to its right lands 2 above it after
        // a quarter turn.
        at[i] = rotation_ == 0.0f ? corners[i]
                                  : pivot_ + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    }
    // uvMin belongs to the lower-left corner, uvMax to the upper-right.
    const glm::vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    // Joins a quad to the last run or starts a new one. Textures A, A, B, A give runs of 12, 6 and
    // 6 vertices; the last A is not merged with the first, since that would draw it beneath B.
    if (runs_.empty() || runs_.back().first != texture) {
        runs_.emplace_back(texture, 0);
    }
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        vertices_.push_back({at[i], uv[i], color});
    }
    runs_.back().second += 6;
}

void UiRenderer::AddImage(const Image& image) {
    const Ref<UiRect> rect = image.GetRect();
    const Rect whole = rect->WorldRect();
    const Rect filled = image.FilledRect();
    const glm::vec2 size = whole.Size();
    // Skips images with nothing to show, such as one filled to zero, and keeps the divisions by
    // size below away from zero.
    if (filled.Size().x <= 0.0f || filled.Size().y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    GLuint texture = white_.Get();
    glm::vec2 uvMin(0.0f);
    glm::vec2 uvMax(1.0f);
    if (image.HasSprite()) {
        texture = SpriteFor(image.Sprite().Absolute());
        // Images are stored top row first: v runs down the picture.
        const glm::vec2 low = (filled.Min - whole.Min) / size;
        const glm::vec2 high = (filled.Max - whole.Min) / size;
        // A sprite is cut by its fill, not squeezed. With the left half filled, low is (0, 0) and
        // high (0.5, 1), so uvMin is (0, 1) and uvMax (0.5, 0): the left half of the picture,
        // upright.
        uvMin = {low.x, 1.0f - low.y};
        uvMax = {high.x, 1.0f - high.y};
    }
    const glm::vec2 corners[4] = {
        filled.Min, {filled.Max.x, filled.Min.y}, filled.Max, {filled.Min.x, filled.Max.y}};
    AddQuad(texture, corners, uvMin, uvMax, image.EffectiveColor().ToVec4());
}

void UiRenderer::AddText(const Text& text) {
    const Ref<UiRect> rect = text.GetRect();
    const float pixels = text.FontSize() * rect->WorldScale().y;
    const int own = static_cast<int>(std::lround(pixels));
    // A label not drawn in the last frame is taken as settled, so a screen
    // shows sharp from its first frame.
    auto [it, added] = labelSizes_.try_emplace(&text, LabelSize{own, SettleDraws, frame_});
    LabelSize& label = it->second;
    if (!added) {
        // Sizes are compared after rounding, so 20.2 and 20.4 count as the same. A label going
        // from 20 to 21 drops to 0 and uses the ladder until the tenth further draw at 21 brings
        // it back to SettleDraws.
        label.Steady = label.Pixels == own ? std::min(label.Steady + 1, SettleDraws) : 0;
        label.Pixels = own;
        // Marks the label as seen in this frame; Draw forgets entries that lack the mark.
        label.Drawn = frame_;
    }
    AddGlyphs(text, rect->WorldRect(), pixels, text.Alignment(), label.Steady >= SettleDraws);
}

void UiRenderer::AddWorldText(const Text& text, const Camera& camera, glm::vec2 screen) {
    const Transform& transform = text.GetTransform();
    // A FontSize of 50 with a world scale of 2 gives a height of 1 world unit.
    const float height = text.FontSize() * WorldTextUnit * transform.LossyScale().y;
    const glm::vec3 at = camera.WorldToScreenPoint(transform.Position(), screen);
    // Written as a negation so that a height that is not a number is rejected too.
    if (at.z <= 0.0f || !(height > 0.0f)) {
        return;
    }
    // Turned towards the camera: its height on screen is that of an upright
    // line of that height where the label stands.
    const glm::vec3 top = camera.WorldToScreenPoint(
        transform.Position() + camera.GetTransform().Up() * height, screen);
    // Measuring between two projected points brings the camera's perspective in, so the text
    // shrinks with distance.
    const float pixels = glm::length(glm::vec2(top) - glm::vec2(at));
    const glm::vec2 centre(at);
    // A generous box, to keep lines from wrapping: 10 bytes of text at 20 pixels get a width of
    // 240. The count is in bytes, so characters of several bytes just widen it.
    const glm::vec2 half(pixels * 0.5f * static_cast<float>(text.GetText().size()) + pixels,
                         pixels);
    // Clears any turn left by the last widget of the frame before, which AddQuad would otherwise
    // apply here.
    rotation_ = 0.0f;
    pivot_ = centre;
    AddGlyphs(text, {centre - half, centre + half}, pixels, TextAlignment::Center, false);
}

void UiRenderer::AddGlyphs(const Text& text, const Rect& box, float pixels, TextAlignment alignment,
                           bool ownSize) {
    // Drops text under one pixel high, and the negated test also catches a size that is not a
    // number.
    if (text.GetText().empty() || !(pixels >= 1.0f)) {
        return;
    }
    std::filesystem::path font = text.Font().IsEmpty() ? defaultFont_ : text.Font().Absolute();
    if (font.empty()) {
        WarnOnce(
            "no font was found for text labels (fontconfig knows no \"DejaVu Sans\"), so "
            "labels are not drawn");
        return;
    }
    // A settled label asks for its rounded size, capped at the largest sheet; other text asks for
    // a ladder size, which many nearby sizes can share.
    const int sheetSize =
        ownSize ? std::min(static_cast<int>(std::lround(pixels)), GlyphSheet::LargestSize)
                : GlyphSheetCache::LadderSize(pixels);
    const GlyphSheet* sheet = sheets_.Find(font, sheetSize);
    if (sheet == nullptr) {
        return;
    }
    // Brings the sheet's glyphs to the wanted height: 30 pixels from a sheet of 40 gives 0.75. For
    // a settled label the ratio is kept just when it exceeds the largest sheet and has to be
    // enlarged.
    float scale = pixels / static_cast<float>(sheet->PixelSize());
    if (ownSize && pixels <= static_cast<float>(GlyphSheet::LargestSize)) {
        // Laid out at the sheet's whole-pixel size, its glyphs land on whole pixels.
        scale = 1.0f;
    }
    const GLuint texture = TextureFor(*sheet);
    const std::vector<PlacedGlyph> glyphs =
        LayOutText(text.GetText(), *sheet, box, alignment, scale);
    // The layout is done once and reused for each pass. The offset is added before AddQuad turns
    // the corners, so the rim turns with the text.
    const auto add = [&](glm::vec2 offset, const glm::vec4& color) {
        for (const PlacedGlyph& glyph : glyphs) {
            const glm::vec2 corners[4] = {
                glyph.Screen.Min + offset,
                glm::vec2(glyph.Screen.Max.x, glyph.Screen.Min.y) + offset,
                glyph.Screen.Max + offset,
                glm::vec2(glyph.Screen.Min.x, glyph.Screen.Max.y) + offset};
            // Sheet v runs down the bitmap, as glyph tops are its lower v.
            AddQuad(texture, corners, {glyph.UvMin.x, glyph.UvMax.y},
                    {glyph.UvMax.x, glyph.UvMin.y}, color);
        }
    };
    // The rim: the glyphs again in its colour, shifted around the eight
    // points of the compass beneath the text itself.
    const glm::vec4 outline = text.EffectiveOutlineColor().ToVec4();
    // The outline width is a fraction of the text height: 0.05 at 40 pixels is a rim of 2 pixels.
    // The diagonal steps are shortened by about 1/√2 so all eight shifts have the same length.
    const float rim = text.OutlineWidth() * pixels;
    if (rim > 0.0f && outline.a > 0.0f) {
        constexpr float Diagonal = 0.7071f;
        const glm::vec2 around[8] = {{1, 0},
                                     {-1, 0},
                                     {0, 1},
                                     {0, -1},
                                     {Diagonal, Diagonal},
                                     {-Diagonal, Diagonal},
                                     {Diagonal, -Diagonal},
                                     {-Diagonal, -Diagonal}};
        for (const glm::vec2 direction : around) {
            add(direction * rim, outline);
        }
    }
    // Comes last because quads are drawn in the order added, which puts the text on top of its
    // rim.
    add(glm::vec2(0.0f), text.EffectiveColor().ToVec4());
}

void UiRenderer::Flush(RenderStats& stats) {
    if (vertices_.empty()) {
        return;
    }
    glBindVertexArray(vertexArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    const std::size_t bytes = vertices_.size() * sizeof(UiVertex);
    StreamArrayBuffer(bufferCapacity_, vertices_.data(), bytes);
    glActiveTexture(GL_TEXTURE0);
    // Runs lie back to back in the buffer, so the start of each is the sum of the counts before
    // it: runs of 12 and 6 begin at 0 and 12. The counts in runs_ must therefore add up to the
    // size of vertices_.
    std::size_t first = 0;
    for (const auto& [texture, count] : runs_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
        first += count;
        ++stats.DrawCalls;
    }
    stats.UiQuads += static_cast<int>(vertices_.size() / 6);
    glBindVertexArray(0);
}

void UiRenderer::Submit(glm::ivec2 pixels, RenderStats& stats) {
    glViewport(0, 0, pixels.x, pixels.y);
    // All quads share one depth, so the order of drawing alone decides what is on top, and a
    // mirrored widget must not be culled.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage is kept: alpha 0.5 over an opaque
    // pixel gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    program_.Set("uScreen", glm::vec2(pixels));
    // Texture unit 0, the one Flush makes active before it binds each run's texture.
    program_.Set("uTexture", 0);
    Flush(stats);
    // Depth testing and culling stay off and the viewport stays as set, so whatever draws next has
    // to set the state it needs.
    glDisable(GL_BLEND);
}

void UiRenderer::AddOverlayText(const OverlayItem& item) {
    if (defaultFont_.empty()) {
        WarnOnce("no font was found for the overlay's text, so it is not drawn");
        return;
    }
    if (item.Text.empty() || !(item.Pixels >= 1.0f)) {
        return;
    }
    // Overlay text takes a sheet of its rounded size at once, without the settling that canvas
    // labels go through. No scale is passed to the layout, so a size above the largest sheet is
    // drawn at that sheet's size.
    const GlyphSheet* sheet =
        sheets_.Find(defaultFont_,
                     std::min(static_cast<int>(std::lround(item.Pixels)), GlyphSheet::LargestSize));
    if (sheet == nullptr) {
        return;
    }
    const GLuint texture = TextureFor(*sheet);
    for (const PlacedGlyph& glyph : LayOutText(item.Text, *sheet, item.Box, item.Alignment)) {
        const glm::vec2 corners[4] = {glyph.Screen.Min,
                                      {glyph.Screen.Max.x, glyph.Screen.Min.y},
                                      glyph.Screen.Max,
                                      {glyph.Screen.Min.x, glyph.Screen.Max.y}};
        AddQuad(texture, corners, {glyph.UvMin.x, glyph.UvMax.y}, {glyph.UvMax.x, glyph.UvMin.y},
                item.Color);
    }
}

void UiRenderer::DrawOverlay(std::span<const OverlayItem> items, glm::ivec2 pixels,
                             RenderStats& stats) {
    vertices_.clear();
    runs_.clear();
    // Draw leaves the turn of its last widget behind; the panel has to be drawn upright whatever
    // that was.
    rotation_ = 0.0f;
    pivot_ = glm::vec2(0.0f);
    for (const OverlayItem& item : items) {
        if (item.Text.empty()) {
            const glm::vec2 corners[4] = {item.Box.Min,
                                          {item.Box.Max.x, item.Box.Min.y},
                                          item.Box.Max,
                                          {item.Box.Min.x, item.Box.Max.y}};
            AddQuad(white_.Get(), corners, glm::vec2(0.0f), glm::vec2(1.0f), item.Color);
        } else {
            AddOverlayText(item);
        }
    }
    Submit(pixels, stats);
    // Must follow Submit: runs_ holds bare texture names, and erasing an entry destroys its
    // texture before it could be drawn.
    sheets_.EndFrame([this](const GlyphSheet& sheet) { sheetTextures_.erase(&sheet); });
}

void UiRenderer::Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats) {
    // The new number tells labels met in this draw from those last met earlier.
    ++frame_;
    const std::uint64_t builtBefore = sheets_.Built();
    vertices_.clear();
    runs_.clear();
    // Labels standing in the world go under every canvas. The scene keeps the
    // list of texts, so a frame need not look through a crowd for them.
    if (const Ref<Camera> camera = Camera::Main(scene)) {
        for (const Ref<Text>& text : scene.Listed<Text>()) {
            if (text->Enabled() && text->Object().ActiveInHierarchy() &&
                !text->Object().GetComponentInParent<Canvas>()) {
                AddWorldText(*text, *camera, glm::vec2(pixels));
            }
        }
    }
    for (const Ref<Graphic>& graphic : CollectUiGraphics(scene)) {
        const Transform& transform = graphic->GetTransform();
        rotation_ = ScreenAngle(transform);
        // Rounding in the rotation can leave a tiny angle on an upright widget. Snapping it to
        // zero lets AddQuad take its exact path, so glyphs stay on whole pixels.
        if (std::abs(rotation_) < 1e-5f) {
            rotation_ = 0.0f;
        }
        // Set for each widget before its quads are added, since AddQuad reads it. Graphics that
        // are neither image nor text add nothing.
        pivot_ = graphic->GetRect()->WorldPosition();
        if (const auto* image = dynamic_cast<const Image*>(graphic.Get())) {
            AddImage(*image);
        } else if (const auto* text = dynamic_cast<const Text*>(graphic.Get())) {
            AddText(*text);
        }
    }

    Submit(pixels, stats);

    // Forgets canvas labels not met in this frame. The keys are plain pointers, so an entry must
    // not outlive its label; one that is shown again later starts as settled.
    std::erase_if(labelSizes_, [&](const auto& entry) { return entry.second.Drawn != frame_; });
    sheets_.EndFrame([this](const GlyphSheet& sheet) { sheetTextures_.erase(&sheet); });
    // Built is a running total, so the difference is what this draw added. The next line sets the
    // present number of sheets instead of adding to it.
    stats.GlyphSheetsBuilt += static_cast<int>(sheets_.Built() - builtBefore);
    stats.GlyphSheets = static_cast<int>(sheets_.Count());
}

}  // namespace Engine::Render

#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine::Render {

class FontFile;

// Where a glyph goes relative to the pen on the baseline (pixels, y up) and
// where it is in the sheet's bitmap (0 to 1, v down the bitmap).
struct GlyphQuad {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec2 UvMin{0.0f};
    glm::vec2 UvMax{0.0f};
    float Advance = 0.0f;
};

// One font rasterised at one pixel size: the glyphs of Latin text (ASCII,
// Latin-1 and the usual typographic marks and symbols) packed into a one-byte
// coverage bitmap, with the metrics to lay them out.
class GlyphSheet {
  public:
    static constexpr int LargestSize = 256;

    // A font read once for the sheets of all its sizes. Throws RenderError for
    // a file that cannot be read or is not a TrueType font.
    static std::shared_ptr<const FontFile> OpenFont(const std::filesystem::path& font);

    // pixelSize is clamped to [1, LargestSize].
    GlyphSheet(std::shared_ptr<const FontFile> font, int pixelSize);
    // Throws RenderError as OpenFont does.
    GlyphSheet(const std::filesystem::path& font, int pixelSize);
    ~GlyphSheet();
    GlyphSheet(const GlyphSheet&) = delete;
    GlyphSheet& operator=(const GlyphSheet&) = delete;

    int PixelSize() const { return pixelSize_; }
    // From the baseline up to the tallest glyphs, and down (negative).
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    // A code point the sheet does not hold shows as '?'.
    const GlyphQuad& Glyph(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return glyphs_.contains(codePoint); }
    float Kerning(char32_t left, char32_t right) const;

    glm::ivec2 BitmapSize() const { return bitmapSize_; }
    const std::vector<unsigned char>& Bitmap() const { return bitmap_; }

  private:
    std::shared_ptr<const FontFile> font_;
    int pixelSize_ = 0;
    float scale_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    glm::ivec2 bitmapSize_{0};
    std::vector<unsigned char> bitmap_;
    std::unordered_map<char32_t, GlyphQuad> glyphs_;
};

}  // namespace Engine::Render

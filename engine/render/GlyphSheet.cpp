/*
 * Rasterises a font's glyphs into one coverage bitmap and records where each lies and how it is
 * placed. FontFile loads and checks the bytes, and sheets of several sizes can share it. The
 * GlyphSheet constructor does the work in order: metrics, the list of code points, packing into
 * ever larger bitmaps until they fit, then a quad for each glyph. Afterwards Glyph and Kerning
 * only read.
 */
#include "engine/render/GlyphSheet.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/render/RenderError.h"

namespace Engine::Render {

// The font's bytes, which stb_truetype reads in place for as long as the
// sheet lives.
class FontFile {
  public:
    // Throws rather than leave a half-made font, so a constructed one has an initialised info.
    // info keeps a pointer to the bytes, which must stay unchanged and in place from then on.
    explicit FontFile(const std::filesystem::path& path) : path(path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw RenderError("the font \"" + path.string() + "\" cannot be read");
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        // An empty file is turned away before stb_truetype reads a header from it. Index 0 picks
        // the first font of a collection.
        const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || stbtt_InitFont(&info, data, offset) == 0) {
            throw RenderError("\"" + path.string() + "\" is not a TrueType font");
        }
    }
    std::filesystem::path path;
    std::string bytes;
    stbtt_fontinfo info{};
};

namespace {

// Beyond Latin-1: dashes, quotes, the bullet, the ellipsis, the euro, arrows,
// the multiplication and check marks, pointers and a dot for hints, and a star.
constexpr int Extras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                          0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2713,
                          0x25B6, 0x25C0, 0x25CF, 0x2605, 0x2606};

}  // namespace

std::shared_ptr<const FontFile> GlyphSheet::OpenFont(const std::filesystem::path& font) {
    return std::make_shared<const FontFile>(font);
}

GlyphSheet::GlyphSheet(const std::filesystem::path& font, int pixelSize)
    : GlyphSheet(OpenFont(font), pixelSize) {}

GlyphSheet::GlyphSheet(std::shared_ptr<const FontFile> font, int pixelSize)
    : font_(std::move(font)), pixelSize_(std::clamp(pixelSize, 1, LargestSize)) {
    const stbtt_fontinfo& info = font_->info;
    // Pixels per font unit, such that ascent minus descent spans pixelSize_. With ascent 1900,
    // descent -500 and size 24, the scale is 24 / 2400 = 0.01, giving 19 and -5 pixels.
    scale_ = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize_));
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * scale_;
    descent_ = static_cast<float>(descent) * scale_;
    lineGap_ = static_cast<float>(lineGap) * scale_;

    std::vector<int> codePoints;
    // The two ranges skip the control codes and are added whether or not the font has them. So '?'
    // is in every sheet, which Glyph's fallback relies on.
    for (int c = 32; c <= 126; ++c) {
        codePoints.push_back(c);
    }
    for (int c = 160; c <= 255; ++c) {
        codePoints.push_back(c);
    }
    for (const int c : Extras) {
        // Index 0 means the font lacks the glyph. Left out here, it shows as '?' instead of the
        // font's missing-glyph shape.
        if (stbtt_FindGlyphIndex(&info, c) != 0) {
            codePoints.push_back(c);
        }
    }
    // packed runs parallel to codePoints. range holds raw pointers into both vectors, so neither
    // may be resized until packing is done.
    std::vector<stbtt_packedchar> packed(codePoints.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelSize_);
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = static_cast<int>(codePoints.size());
    range.chardata_for_range = packed.data();

    // The smallest square-ish power of two that holds them all.
    glm::ivec2 size(256, 256);
    const auto* data = reinterpret_cast<const unsigned char*>(font_->bytes.data());
    for (;;) {
        bitmap_.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y), 0);
        stbtt_pack_context context;
        // Stride 0 means rows are tightly packed; the padding of 1 keeps neighbouring glyphs
        // apart, so filtered sampling does not pick up the next one.
        if (stbtt_PackBegin(&context, bitmap_.data(), size.x, size.y, 0, 1, nullptr) == 0) {
            throw RenderError("no glyph sheet could be made for \"" + font_->path.string() + "\"");
        }
        const int fits = stbtt_PackFontRanges(&context, data, 0, &range, 1);
        stbtt_PackEnd(&context);
        if (fits != 0) {
            break;
        }
        // The shorter side doubles, width first: 256x256, 512x256, 512x512 and so on. 8192x8192 is
        // the last size tried.
        if (size.x >= 8192 && size.y >= 8192) {
            throw RenderError("the glyphs of \"" + font_->path.string() + "\" at " +
                              std::to_string(pixelSize_) + " pixels do not fit a sheet");
        }
        (size.x <= size.y ? size.x : size.y) *= 2;
    }
    bitmapSize_ = size;

    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        float x = 0.0f;
        float y = 0.0f;
        stbtt_aligned_quad quad;
        // x and y restart at 0 for each glyph, so the quad is relative to the pen; the final 1
        // snaps it to whole pixels.
        stbtt_GetPackedQuad(packed.data(), size.x, size.y, static_cast<int>(i), &x, &y, &quad, 1);
        GlyphQuad glyph;
        // stb_truetype's y runs down, so the signs flip and the edges swap: y0 = -10, y1 = 2
        // becomes Min.y = -2, Max.y = 10. The v coordinates are not flipped, so UvMin.y belongs to
        // the top edge, Max.y.
        glyph.Min = {quad.x0, -quad.y1};
        glyph.Max = {quad.x1, -quad.y0};
        glyph.UvMin = {quad.s0, quad.t0};
        glyph.UvMax = {quad.s1, quad.t1};
        glyph.Advance = packed[i].xadvance;
        glyphs_[static_cast<char32_t>(codePoints[i])] = glyph;
    }
}

GlyphSheet::~GlyphSheet() = default;

const GlyphQuad& GlyphSheet::Glyph(char32_t codePoint) const {
    const auto it = glyphs_.find(codePoint);
    return it != glyphs_.end() ? it->second : glyphs_.at(U'?');
}

// Looked up in the font by code point, not in the sheet, and scaled from font units to pixels; a
// negative result draws the pair closer.
float GlyphSheet::Kerning(char32_t left, char32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale_;
}

}  // namespace Engine::Render

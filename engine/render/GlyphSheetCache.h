#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/render/GlyphSheet.h"

namespace Engine::Render {

// The glyph sheets text is drawn from, each made once for its font and size
// and kept while it is in use; each font is read once for all its sheets.
//
// Text whose size is on the move (labels standing in the world as the camera
// swings, a label being scaled) would need a sheet for every size it passes.
// It is drawn from the ladder instead: a few sizes a quarter of an octave
// apart, each shrunk by at most a fifth, so a moving label makes a sheet only
// when it crosses to another rung.
class GlyphSheetCache {
  public:
    // Sheets beyond this many are let go, those unused longest first; the
    // ladder alone has 25 rungs, more than a screen shows at once.
    static constexpr std::size_t Capacity = 16;

    // The smallest rung at least pixels tall (the largest sheet above it).
    static int LadderSize(float pixels);

    // problem hears why a font, or a size of it, gives no sheet (once each).
    explicit GlyphSheetCache(std::function<void(const std::string&)> problem = {});

    // The sheet of font at pixelSize (clamped as GlyphSheet clamps it), made
    // now if it is not kept; nullptr for a font that cannot be used.
    const GlyphSheet* Find(const std::filesystem::path& font, int pixelSize);

    // After the frame's text: lets go of the sheets beyond Capacity unused
    // longest, never one found this frame (its texture is still to be drawn
    // from); dropping hears of each before it goes.
    void EndFrame(const std::function<void(const GlyphSheet&)>& dropping = {});

    std::size_t Count() const { return sheets_.size(); }
    // Sheets made since the cache was, for measuring how often text costs one.
    std::uint64_t Built() const { return built_; }

  private:
    struct Kept {
        std::unique_ptr<GlyphSheet> Sheet;
        std::uint64_t LastUsed = 0;
    };

    std::shared_ptr<const FontFile> FontFor(const std::filesystem::path& font);

    std::function<void(const std::string&)> problem_;
    std::map<std::filesystem::path, std::shared_ptr<const FontFile>> fonts_;
    std::set<std::filesystem::path> unusable_;
    std::set<std::pair<std::filesystem::path, int>> unpackable_;
    std::map<std::pair<std::filesystem::path, int>, Kept> sheets_;
    std::uint64_t frame_ = 0;
    std::uint64_t built_ = 0;
};

}  // namespace Engine::Render

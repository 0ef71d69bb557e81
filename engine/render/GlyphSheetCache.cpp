/*
 * Keeps glyph sheets by font and pixel size, building each on first request and dropping the
 * stalest ones at the end of a frame. Find stamps a sheet with the current frame number, and
 * EndFrame reads those stamps before advancing the number, so it belongs after all of a frame's
 * Find calls. Failures are remembered, so a bad font or size is not tried again.
 */
#include "engine/render/GlyphSheetCache.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/render/RenderError.h"

namespace Engine::Render {
namespace {

// 4 · 2^(k/4) to whole pixels: text smaller than the first rung is a smudge
// whichever sheet it comes from.
constexpr int Ladder[] = {4,  5,  6,  7,  8,  10, 11,  13,  16,  19,  23,  27, 32,
                          38, 45, 54, 64, 76, 91, 108, 128, 152, 181, 215, 256};
// Keeps the last rung equal to the size limit, so Find never clamps a rung to another size.
static_assert(Ladder[std::size(Ladder) - 1] == GlyphSheet::LargestSize);

}  // namespace

int GlyphSheetCache::LadderSize(float pixels) {
    // Relies on Ladder ascending: 16 gives 16, 20 gives 23, and 300 passes the end and gives 256.
    const int* rung = std::find_if(std::begin(Ladder), std::end(Ladder),
                                   [&](int size) { return static_cast<float>(size) >= pixels; });
    return rung != std::end(Ladder) ? *rung : GlyphSheet::LargestSize;
}

GlyphSheetCache::GlyphSheetCache(std::function<void(const std::string&)> problem)
    : problem_(std::move(problem)) {}

std::shared_ptr<const FontFile> GlyphSheetCache::FontFor(const std::filesystem::path& font) {
    if (const auto it = fonts_.find(font); it != fonts_.end()) {
        return it->second;
    }
    if (unusable_.contains(font)) {
        return nullptr;
    }
    try {
        return fonts_.emplace(font, GlyphSheet::OpenFont(font)).first->second;
    } catch (const RenderError& error) {
        unusable_.insert(font);
        if (problem_) {
            problem_(error.what());
        }
        return nullptr;
    }
}

const GlyphSheet* GlyphSheetCache::Find(const std::filesystem::path& font, int pixelSize) {
    // Clamped before the lookup, so requests for 256 and 300 share one sheet.
    const auto key = std::make_pair(font, std::clamp(pixelSize, 1, GlyphSheet::LargestSize));
    auto it = sheets_.find(key);
    if (it == sheets_.end()) {
        std::shared_ptr<const FontFile> file = FontFor(font);
        // FontFor has already reported an unusable font; unpackable_ covers a good font that
        // failed at this size.
        if (!file || unpackable_.contains(key)) {
            return nullptr;
        }
        try {
            it =
                sheets_.emplace(key, Kept{std::make_unique<GlyphSheet>(file, key.second), 0}).first;
        } catch (const RenderError& error) {
            // Tried once: every frame would fail the same way.
            unpackable_.insert(key);
            if (problem_) {
                problem_(error.what());
            }
            return nullptr;
        }
        ++built_;
    }
    it->second.LastUsed = frame_;
    return it->second.Sheet.get();
}

void GlyphSheetCache::EndFrame(const std::function<void(const GlyphSheet&)>& dropping) {
    if (sheets_.size() > Capacity) {
        std::vector<decltype(sheets_)::iterator> unused;
        for (auto it = sheets_.begin(); it != sheets_.end(); ++it) {
            if (it->second.LastUsed != frame_) {
                unused.push_back(it);
            }
        }
        std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) {
            return a->second.LastUsed < b->second.LastUsed;
        });
        // Sheets found this frame are not candidates, so the count can stay above Capacity: with
        // 20 sheets and 3 unused, min(4, 3) = 3 go and 17 remain.
        const std::size_t excess = std::min(sheets_.size() - Capacity, unused.size());
        for (std::size_t i = 0; i < excess; ++i) {
            if (dropping) {
                dropping(*unused[i]->second.Sheet);
            }
            // Erasing from a map invalidates only the erased iterator, so the others in unused
            // still hold.
            sheets_.erase(unused[i]);
        }
    }
    ++frame_;
}

}  // namespace Engine::Render

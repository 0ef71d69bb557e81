/*
 * Exercises a cache of glyph sheets told apart by font file and pixel size. The tests play out
 * frames: Find hands out sheets, and EndFrame closes the frame and lets go of those beyond the
 * bound. The size ladder is checked on its own, since Find takes whole sizes and does not round
 * them to a rung.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/GlyphSheetCache.h"

namespace {

using Engine::Render::GlyphSheet;
using Engine::Render::GlyphSheetCache;

const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(GlyphSheetCacheTest, EverySizeComesFromTheRungAboveItAndShrinksByAtMostAFifth) {
    struct Case {
        float Pixels;
        int Rung;
    };
    const Case cases[] = {{0.5f, 4},   {4.0f, 4},   {4.01f, 5},    {36.0f, 38},
                          {38.0f, 38}, {38.5f, 45}, {255.9f, 256}, {900.0f, 256}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphSheetCache::LadderSize(c.Pixels), c.Rung) << c.Pixels;
    }
    // The four-fifths bound holds only from 4 to 256, as 0.5 is raised to 4 and 900 lowered to
    // 256. Steps of 0.25 are exact in a float, so 256 itself is reached. A tight case is 4.01 on
    // rung 5, a ratio of 0.802.
    for (float pixels = 4.0f; pixels <= 256.0f; pixels += 0.25f) {
        const int rung = GlyphSheetCache::LadderSize(pixels);
        ASSERT_GE(static_cast<float>(rung), pixels);
        ASSERT_GE(pixels / static_cast<float>(rung), 0.8f) << pixels;
    }
}

TEST(GlyphSheetCacheTest, ASizeIsMadeOnceAndAnotherSizeGetsASheetOfItsOwn) {
    GlyphSheetCache cache;
    const GlyphSheet* first = cache.Find(DejaVu, 45);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PixelSize(), 45);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(cache.Find(DejaVu, 45), first);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Built(), 1u);
    const GlyphSheet* other = cache.Find(DejaVu, 54);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->PixelSize(), 54);
    // Sizes beyond the largest sheet share it.
    EXPECT_EQ(cache.Find(DejaVu, 300), cache.Find(DejaVu, GlyphSheet::LargestSize));
    // Three builds: 45, 54 and the largest size, which 300 shares.
    EXPECT_EQ(cache.Built(), 3u);
    EXPECT_EQ(cache.Count(), 3u);
}

TEST(GlyphSheetCacheTest, StaysBoundedLettingGoOfTheSheetsUnusedLongest) {
    GlyphSheetCache cache;
    std::vector<const GlyphSheet*> dropped;
    const auto drop = [&](const GlyphSheet& sheet) { dropped.push_back(&sheet); };
    // One size in every frame, as a steady label keeps it, among many passing ones.
    const GlyphSheet* steady = cache.Find(DejaVu, 32);
    cache.EndFrame(drop);
    // Sizes 5 to 44 make 40 distinct sheets. Asking for 32 in each frame renews it, so it outlives
    // newer sheets and is not built again.
    for (int size = 5; size < 45; ++size) {
        EXPECT_EQ(cache.Find(DejaVu, 32), steady);
        cache.Find(DejaVu, size);
        cache.EndFrame(drop);
        EXPECT_LE(cache.Count(), GlyphSheetCache::Capacity);
    }
    EXPECT_EQ(cache.Count(), GlyphSheetCache::Capacity);
    EXPECT_EQ(cache.Built(), 40u) << "32 itself was one of the passing sizes";
    // A sheet built is either still held or was passed to drop exactly once.
    EXPECT_EQ(dropped.size(), cache.Built() - cache.Count());
    EXPECT_EQ(cache.Find(DejaVu, 32), steady);
    EXPECT_EQ(cache.Find(DejaVu, 44)->PixelSize(), 44);
    EXPECT_EQ(cache.Built(), 40u) << "the latest sizes are still kept";
    cache.EndFrame(drop);

    // A frame that needs more sheets than the bound keeps them all until it is drawn.
    std::vector<const GlyphSheet*> inUse;
    // None of these sizes was asked for before, so Capacity + 4 new sheets join the old ones. The
    // first EndFrame lets go of the old ones alone; the second, with no Find before it, of the 4
    // in excess.
    for (int size = 50; size < 50 + static_cast<int>(GlyphSheetCache::Capacity) + 4; ++size) {
        inUse.push_back(cache.Find(DejaVu, size));
    }
    // Earlier addresses must go: a new sheet may be allocated where a dropped one was, and would
    // then look dropped while in use.
    dropped.clear();
    cache.EndFrame(drop);
    EXPECT_EQ(cache.Count(), inUse.size());
    for (const GlyphSheet* sheet : dropped) {
        EXPECT_THAT(inUse, testing::Not(testing::Contains(sheet)));
    }
    cache.EndFrame(drop);
    EXPECT_EQ(cache.Count(), GlyphSheetCache::Capacity) << "the next frame lets go of the excess";
}

TEST(GlyphSheetCacheTest, AFontThatCannotBeUsedIsReportedOnceAndGivesNoSheets) {
    std::vector<std::string> problems;
    GlyphSheetCache cache([&](const std::string& problem) { problems.push_back(problem); });
    for (const char* font : {"/no/such/font.ttf", "/etc/hostname"}) {
        for (int frame = 0; frame < 3; ++frame) {
            // The size differs in each frame, so a single report for each font shows that a
            // failure is remembered by font, not by size.
            EXPECT_EQ(cache.Find(font, 20 + frame), nullptr);
            cache.EndFrame();
        }
    }
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_THAT(problems[0], testing::HasSubstr("/no/such/font.ttf"));
    EXPECT_THAT(problems[1], testing::HasSubstr("not a TrueType font"));
    EXPECT_EQ(cache.Built(), 0u);
    EXPECT_NE(cache.Find(DejaVu, 20), nullptr);
}

}  // namespace

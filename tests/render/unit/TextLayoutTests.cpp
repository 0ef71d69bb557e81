/*
 * Checks how text is laid out into placed glyph rectangles, how a glyph sheet is built from a
 * font, and how UTF-8 is decoded. The layout tests share a fixture with a sheet of size 32 and a
 * box 400 wide and 200 high; most of them reduce the returned glyphs to one bounding rectangle and
 * compare that with the box. Y grows upwards, so Max.y is the top edge. Most limits are
 * tolerances, because the drawn shapes depend on the font's metrics. The font is read from a fixed
 * path and has to be installed there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/GlyphSheet.h"
#include "engine/render/RenderError.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"

namespace {

using Engine::Rect;
using Engine::TextAlignment;
using Engine::Render::GlyphSheet;
using Engine::Render::LayOutText;
using Engine::Render::PlacedGlyph;

const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Starts inverted, from 1e9 down to -1e9, so the first glyph replaces both corners. With no glyphs
// it stays inverted and its size is negative, so pass only text that draws something.
Rect Bounds(const std::vector<PlacedGlyph>& glyphs) {
    Rect bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const PlacedGlyph& glyph : glyphs) {
        bounds.Min = glm::min(bounds.Min, glyph.Screen.Min);
        bounds.Max = glm::max(bounds.Max, glyph.Screen.Max);
    }
    return bounds;
}

class TextLayoutTest : public ::testing::Test {
  protected:
    GlyphSheet sheet{DejaVu, 32};
    const Rect box{{100.0f, 200.0f}, {500.0f, 400.0f}};
};

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsBox) {
    struct Case {
        TextAlignment Alignment;
        // Which side the text keeps to (-1 low, 0 centred, 1 high) in x and y.
        int X, Y;
    };
    const Case cases[] = {
        {TextAlignment::TopLeft, -1, 1},     {TextAlignment::Top, 0, 1},
        {TextAlignment::TopRight, 1, 1},     {TextAlignment::Left, -1, 0},
        {TextAlignment::Center, 0, 0},       {TextAlignment::Right, 1, 0},
        {TextAlignment::BottomLeft, -1, -1}, {TextAlignment::Bottom, 0, -1},
        {TextAlignment::BottomRight, 1, -1},
    };
    for (const Case& c : cases) {
        const Rect text = Bounds(LayOutText("Hello", sheet, box, c.Alignment));
        SCOPED_TRACE(static_cast<int>(c.Alignment));
        // One pixel of slack on each side, since glyphs are moved to whole pixels.
        EXPECT_GE(text.Min.x, box.Min.x - 1.0f);
        EXPECT_LE(text.Max.x, box.Max.x + 1.0f);
        EXPECT_GE(text.Min.y, box.Min.y - 1.0f);
        EXPECT_LE(text.Max.y, box.Max.y + 1.0f);
        const float left = text.Min.x - box.Min.x;
        const float right = box.Max.x - text.Max.x;
        const float below = text.Min.y - box.Min.y;
        const float above = box.Max.y - text.Max.y;
        if (c.X == 0) {
            // The two gaps differ by twice the offset from the centre, so 3 lets the text sit 1.5
            // pixels off.
            EXPECT_NEAR(left, right, 3.0f);
        } else {
            // Only the gap on the side the text keeps to is bounded: for TopRight X is 1, so the
            // right gap is checked.
            EXPECT_LT(c.X < 0 ? left : right, 4.0f);
        }
        if (c.Y == 0) {
            // The block is centred with the font's ascent and descent, which
            // leave some room above capitals.
            EXPECT_NEAR(below, above, 12.0f);
        } else {
            EXPECT_LT(c.Y < 0 ? below : above, 12.0f);
        }
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndBetweenWordsThatDoNotFit) {
    const float lineHeight = std::round(sheet.LineHeight());
    // Height of what is drawn, without the empty room a line has above and below its letters.
    const auto rows = [&](const std::vector<PlacedGlyph>& glyphs) {
        return Bounds(glyphs).Size().y;
    };
    const float one = rows(LayOutText("AAA", sheet, box, TextAlignment::Center));
    const float two = rows(LayOutText("AAA\nAAA", sheet, box, TextAlignment::Center));
    // The rows hold the same letters, so their height cancels out and the step from one line to
    // the next remains.
    EXPECT_NEAR(two - one, lineHeight, 1.0f);

    const Rect narrow{{0.0f, 0.0f}, {90.0f, 400.0f}};
    const auto wrapped = LayOutText("one two three", sheet, narrow, TextAlignment::TopLeft);
    // Three rows span two line steps plus the letters, two rows only one step plus the letters.
    // More than 2.5 steps therefore means that each word got its own row.
    EXPECT_GT(Bounds(wrapped).Size().y, 2.5f * lineHeight);
    EXPECT_LE(Bounds(wrapped).Max.x, narrow.Max.x + 1.0f);
    // Spaces draw nothing, so every letter is one glyph.
    EXPECT_EQ(wrapped.size(), 11u);
    // A word wider than the box keeps one line and overflows it.
    const auto overflow = LayOutText("unbreakable", sheet, narrow, TextAlignment::Left);
    EXPECT_GT(Bounds(overflow).Max.x, narrow.Max.x);
    // Less than one line step high, so the word was not split over two rows.
    EXPECT_LT(Bounds(overflow).Size().y, lineHeight);
}

TEST_F(TextLayoutTest, GlyphsLandOnWholePixelsAndUnknownCharactersShowAsQuestionMarks) {
    // Centring halves the free space and can end on a fraction of a pixel, which makes it a good
    // case for the rounding.
    for (const PlacedGlyph& glyph : LayOutText("Level 12", sheet, box, TextAlignment::Center)) {
        EXPECT_FLOAT_EQ(glyph.Screen.Min.x, std::round(glyph.Screen.Min.x));
        EXPECT_FLOAT_EQ(glyph.Screen.Min.y, std::round(glyph.Screen.Min.y));
    }
    const auto question = LayOutText("?", sheet, box, TextAlignment::Center);
    // Three bytes that form one character, so one glyph is expected and not three.
    const auto unknown = LayOutText("\xe4\xb8\xad", sheet, box, TextAlignment::Center);
    // Stops the test here if the count is wrong, before the first element is read.
    ASSERT_EQ(unknown.size(), 1u);
    // The same corner on the sheet means the same picture as the question mark.
    EXPECT_EQ(unknown[0].UvMin, question[0].UvMin);
    EXPECT_TRUE(sheet.HasGlyph(U'\u00e9'));
    EXPECT_TRUE(sheet.HasGlyph(U'\u2605'));
    EXPECT_TRUE(LayOutText("", sheet, box, TextAlignment::Center).empty());
}

TEST(GlyphSheetTest, SizesAreClampedAndFilesThatAreNoFontsAreRefused) {
    // Sizes out of range are not an error: too large becomes LargestSize, zero becomes 1.
    EXPECT_EQ(GlyphSheet(DejaVu, 1000).PixelSize(), GlyphSheet::LargestSize);
    EXPECT_EQ(GlyphSheet(DejaVu, 0).PixelSize(), 1);
    EXPECT_THROW(GlyphSheet("/no/such/font.ttf", 20), Engine::Render::RenderError);
    EXPECT_THROW(GlyphSheet("/etc/hostname", 20), Engine::Render::RenderError);
}

TEST(Utf8Test, DecodesAndReplacesWhatIsBroken) {
    using Engine::Render::DecodeUtf8;
    // The second case joins sequences of two, three and four bytes. A broken sequence gives one
    // U+FFFD however many bytes it has, so the three bytes of the surrogate give a single one, and
    // a bad byte between good ones leaves its neighbours as they are.
    const std::pair<std::string, std::u32string> cases[] = {
        {"X2", U"X2"},
        {"\xc3\xa9\xe2\x98\x85\xf0\x9f\x98\x80", U"\u00e9\u2605\U0001F600"},
        {"a\xffz", U"a\uFFFDz"},
        // Overlong, surrogate, truncated and stray continuation bytes.
        {"\xc0\xaf", U"\uFFFD"},
        {"\xed\xa0\x80", U"\uFFFD"},
        {"\xe2\x98", U"\uFFFD"},
        {"\x80", U"\uFFFD"},
    };
    for (const auto& [text, expected] : cases) {
        const std::vector<char32_t> decoded = DecodeUtf8(text);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), expected) << text;
    }
}

}  // namespace

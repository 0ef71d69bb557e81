/*
 * Turns UTF-8 text into positioned glyph rectangles. The text is decoded to code points and broken
 * into lines against the box width; the height of the whole block then fixes the first baseline,
 * and each line is placed from its own measured width. Measuring and placing must add up advances
 * and kerning in the same way, or centred and right-aligned lines would miss their edge.
 */
#include "engine/render/TextLayout.h"

#include <cmath>

#include "engine/render/Utf8.h"

namespace Engine::Render {
namespace {

using Line = std::vector<char32_t>;

// Kerning applies between neighbours only, so the last glyph adds just its advance. Spaces at the
// end count, which is why lines are trimmed before they are measured for alignment.
float Width(const Line& line, const GlyphSheet& sheet, float scale) {
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        width += sheet.Glyph(line[i]).Advance;
        if (i + 1 < line.size()) {
            width += sheet.Kerning(line[i], line[i + 1]);
        }
    }
    return width * scale;
}

void TrimTrailingSpaces(Line& line) {
    while (!line.empty() && line.back() == U' ') {
        line.pop_back();
    }
}

// Greedy breaking: words are added while the line still fits.
std::vector<Line> BreakLines(const std::vector<char32_t>& text, const GlyphSheet& sheet,
                             float width, float scale) {
    std::vector<Line> lines;
    Line current;
    Line word;
    const auto flushWord = [&] {
        if (word.empty()) {
            return;
        }
        Line joined = current;
        joined.insert(joined.end(), word.begin(), word.end());
        // The fit is judged without trailing spaces, so a space hanging over the edge does not
        // force a break.
        Line trimmed = joined;
        TrimTrailingSpaces(trimmed);
        // A box width of 0 or less turns wrapping off. An empty current line takes the word
        // however wide it is, which also keeps empty lines from being pushed ahead of an overlong
        // word.
        if (width > 0.0f && !current.empty() && Width(trimmed, sheet, scale) > width) {
            TrimTrailingSpaces(current);
            lines.push_back(current);
            // The spaces that led to the break do not start the next line.
            std::size_t start = 0;
            while (start < word.size() && word[start] == U' ') {
                ++start;
            }
            current.assign(word.begin() + static_cast<std::ptrdiff_t>(start), word.end());
        } else {
            current = std::move(joined);
        }
        word.clear();
    };
    for (const char32_t c : text) {
        if (c == U'\n') {
            flushWord();
            TrimTrailingSpaces(current);
            lines.push_back(current);
            current.clear();
        } else if (c == U'\r') {
            // Skipped so that "\r\n" breaks the line once.
            continue;
        } else {
            // A word is its leading spaces and the letters after them.
            if (c == U' ' && !word.empty() && word.back() != U' ') {
                // Only the first space after a letter ends a word; further spaces join the next
                // one. "a  b" becomes "a" and "  b", so the gap survives if both stay on one line.
                flushWord();
            }
            word.push_back(c == U'\t' ? U' ' : c);
        }
    }
    // The last line is pushed even when empty: "" gives one line and "a\n" gives two. LayOutText
    // counts on at least one line when it subtracts 1 from the size.
    flushWord();
    TrimTrailingSpaces(current);
    lines.push_back(current);
    return lines;
}

enum class Side { Low, Middle, High };

Side Horizontal(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::TopLeft:
        case TextAlignment::Left:
        case TextAlignment::BottomLeft:
            return Side::Low;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            return Side::High;
        default:
            return Side::Middle;
    }
}

// y runs up, so Low is the bottom edge of the box.
Side Vertical(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            return Side::Low;
        case TextAlignment::TopLeft:
        case TextAlignment::Top:
        case TextAlignment::TopRight:
            return Side::High;
        default:
            return Side::Middle;
    }
}

}  // namespace

std::vector<PlacedGlyph> LayOutText(std::string_view text, const GlyphSheet& sheet, const Rect& box,
                                    TextAlignment alignment, float scale) {
    const std::vector<char32_t> codePoints = DecodeUtf8(text);
    const std::vector<Line> lines = BreakLines(codePoints, sheet, box.Size().x, scale);

    const float ascent = sheet.Ascent() * scale;
    const float descent = sheet.Descent() * scale;
    const float lineHeight = sheet.LineHeight() * scale;
    // Descent is negative below the baseline. With ascent 8, descent -2, line height 12 and three
    // lines the block is 10 + 24 = 34 high.
    const float blockHeight =
        (ascent - descent) + lineHeight * static_cast<float>(lines.size() - 1);
    float top = box.Max.y;
    switch (Vertical(alignment)) {
        case Side::High:
            break;
        case Side::Middle:
            top = box.Center().y + blockHeight * 0.5f;
            break;
        case Side::Low:
            top = box.Min.y + blockHeight;
            break;
    }

    std::vector<PlacedGlyph> placed;
    // Glyphs hang from a baseline, so the first one lies an ascent below the top of the block.
    float baseline = std::round(top - ascent);
    for (const Line& line : lines) {
        const float width = Width(line, sheet, scale);
        float pen = box.Min.x;
        switch (Horizontal(alignment)) {
            case Side::Low:
                break;
            case Side::Middle:
                pen = box.Center().x - width * 0.5f;
                break;
            case Side::High:
                pen = box.Max.x - width;
                break;
        }
        pen = std::round(pen);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const GlyphQuad& glyph = sheet.Glyph(line[i]);
            // A glyph without area, such as a space, gets no quad but still moves the pen.
            if (glyph.Max.x > glyph.Min.x && glyph.Max.y > glyph.Min.y) {
                // Only the drawn position is rounded; the pen keeps its fraction so errors do not
                // add up. Advances of 5.4 from 0 draw at 0, 5 and 11.
                const glm::vec2 origin(std::round(pen), baseline);
                placed.push_back({{origin + glyph.Min * scale, origin + glyph.Max * scale},
                                  glyph.UvMin,
                                  glyph.UvMax});
            }
            pen += glyph.Advance * scale;
            if (i + 1 < line.size()) {
                pen += sheet.Kerning(line[i], line[i + 1]) * scale;
            }
        }
        // The step is rounded by itself, which keeps every baseline on a whole pixel and the lines
        // evenly spaced.
        baseline -= std::round(lineHeight);
    }
    return placed;
}

}  // namespace Engine::Render

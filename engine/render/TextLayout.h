#pragma once

#include <string_view>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/render/GlyphSheet.h"
#include "engine/ui/Text.h"

namespace Engine::Render {

// A glyph placed on the screen (pixels, y up) with its part of the sheet.
struct PlacedGlyph {
    Rect Screen;
    glm::vec2 UvMin{0.0f};
    glm::vec2 UvMax{0.0f};
};

// Lays text out in box as a label shows it: lines break at '\n' and, where a
// line would be wider than the box, between words (a word wider than the box
// keeps a line of its own and overflows it); the block of lines sits in the
// box by alignment. scale enlarges the sheet's glyphs (for sizes beyond the
// largest sheet). Baselines and line starts land on whole pixels, so glyphs
// drawn at the sheet's own size stay sharp.
std::vector<PlacedGlyph> LayOutText(std::string_view text, const GlyphSheet& sheet, const Rect& box,
                                    TextAlignment alignment, float scale = 1.0f);

}  // namespace Engine::Render

/*
 * Decodes bytes into code points in one forward pass. The lead byte fixes the sequence length, its
 * payload bits and the smallest value allowed; continuation bytes are then folded in and the
 * result is checked once. Each turn of the loop uses at least one byte and emits one code point,
 * so it ends on any input.
 */
#include "engine/render/Utf8.h"

namespace Engine::Render {

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    constexpr char32_t Replacement = 0xFFFD;
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            // C0 80 decodes to 0, which is below 0x80 and so is refused as overlong.
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            smallest = 0x10000;
        } else {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        int taken = 1;
        while (taken < length && i + static_cast<std::size_t>(taken) < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]);
            // The offending byte is not counted in taken, so E2 41 gives U+FFFD and then 'A'.
            if ((next & 0xC0) != 0x80) {
                break;
            }
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (next & 0x3F);
            ++taken;
        }
        if (taken < length || value < smallest || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF)) {
            out.push_back(Replacement);
        } else {
            out.push_back(value);
        }
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

}  // namespace Engine::Render

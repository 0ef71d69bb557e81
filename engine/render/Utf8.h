#pragma once

#include <string_view>
#include <vector>

namespace Engine::Render {

// The code points of UTF-8 text; a byte that does not begin or continue a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// included) becomes U+FFFD, so broken text shows as such and never stops it.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace Engine::Render

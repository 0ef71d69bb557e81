#pragma once

#include <filesystem>
#include <string>

namespace Engine::Render {

// The font text labels use when they name none: DejaVu Sans (bold, for
// labels that read at a glance on a small screen), found through fontconfig.
inline constexpr const char* DefaultFontPattern = "DejaVu Sans:bold";

// The font file fontconfig picks for a pattern ("DejaVu Sans:bold"); empty
// when fontconfig finds no font file at all. A match from another family is
// logged, since the picture will differ from the one intended.
std::filesystem::path FindFont(const std::string& pattern);

}  // namespace Engine::Render

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/render/FontLocator.h"
#include "web/PageFiles.h"

namespace Engine::Render {

// The page has no fontconfig: the one face labels use, DejaVu Sans Bold, is
// packed with the content, and every pattern gets it.
std::filesystem::path FindFont(const std::string& pattern) {
    const std::filesystem::path file = Quellbank::Web::FontFolder / "DejaVuSans-Bold.ttf";
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Warning("the font file \"" + file.string() + "\" is missing from the page's files");
        return {};
    }
    if (pattern != DefaultFontPattern) {
        Log::Warning("only \"" + std::string(DefaultFontPattern) +
                     "\" is packed with the page; text asking for \"" + pattern +
                     "\" is drawn with it");
    }
    return file;
}

}  // namespace Engine::Render

/*
 * Asks fontconfig for the installed font closest to a pattern and returns the path of its file.
 * Each step that fails gives an empty path; only a failed start and a match from another family
 * are logged.
 */
#include "engine/render/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "engine/base/Log.h"

namespace Engine::Render {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

std::filesystem::path FindFont(const std::string& pattern) {
    if (FcInit() != FcTrue) {
        Log::Warning("fontconfig could not be started, so no font was found for \"" + pattern +
                     "\"");
        return {};
    }
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    if (!wanted) {
        return {};
    }
    // FcFontMatch expects both substitutions first: the configuration's rules, then defaults for
    // what the pattern leaves unset.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
    if (!match) {
        return {};
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return {};
    }
    // The string belongs to match, so the path takes its own copy.
    const std::filesystem::path path(reinterpret_cast<const char*>(file));
    FcChar8* family = nullptr;
    // Parsed afresh because the substitutions may have added families to wanted. A pattern that
    // names no family, such as ":bold", has nothing to compare and logs nothing.
    const Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    FcChar8* askedFamily = nullptr;
    if (asked && FcPatternGetString(asked.get(), FC_FAMILY, 0, &askedFamily) == FcResultMatch &&
        FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch &&
        FcStrCmpIgnoreCase(family, askedFamily) != 0) {
        Log::Warning("no font \"" + pattern + "\" is installed; text is drawn with \"" +
                     reinterpret_cast<const char*>(family) + "\" (" + path.string() + ")");
    }
    return path;
}

}  // namespace Engine::Render

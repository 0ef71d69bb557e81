#pragma once

#include <filesystem>

namespace Quellbank::Web {

// Where the page's packed files are in Emscripten's file system.
inline const std::filesystem::path PackedRoot = "/game";
inline const std::filesystem::path ContentFolder = PackedRoot / "content";
inline const std::filesystem::path FontFolder = PackedRoot / "fonts";
// The preferences file the game saves to, in memory; StoredFile keeps a copy
// in the browser's storage.
inline const std::filesystem::path PreferencesFile = "/home/web_user/quellbank/preferences.json";

}  // namespace Quellbank::Web

/*
 * Turns a path written in content into a real file under the root, in two stages. Normalize looks
 * at the text alone and never touches the disk; Resolve starts from its result and then asks the
 * file system. Both stages are needed, since a symbolic link can lead outside although its text
 * does not.
 */
#include "engine/files/ContentFolder.h"

#include <algorithm>
#include <system_error>

namespace Engine {
namespace {

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components, not characters, so "/data/content2" is not inside
    // "/data/content". The folder counts as inside itself.
    const auto [folderEnd, pathAt] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

}  // namespace

ContentFolder::ContentFolder(const std::filesystem::path& root) {
    std::error_code error;
    // Resolve compares canonical paths with root_, so root_ has to be canonical too, or a link in
    // its own path would make every file seem outside.
    root_ = std::filesystem::canonical(root, error);
    if (error || !std::filesystem::is_directory(root_, error)) {
        throw EngineError("the content folder \"" + root.string() + "\" is not a folder" +
                          (error ? " (" + error.message() + ")" : ""));
    }
}

std::string ContentFolder::Normalize(std::string_view path) {
    if (path.empty()) {
        throw ContentPathError("an empty path names no file");
    }
    if (path.find('\0') != std::string_view::npos) {
        throw ContentPathError("a path cannot hold a NUL character");
    }
    const std::filesystem::path written{std::string(path)};
    if (written.is_absolute() || written.has_root_name() || written.has_root_directory()) {
        throw ContentPathError("the path \"" + std::string(path) +
                               "\" is absolute; content paths are relative to the content folder");
    }
    const std::filesystem::path normal = written.lexically_normal();
    if (normal == ".") {
        throw ContentPathError("the path \"" + std::string(path) +
                               "\" names the content folder itself, not a file");
    }
    // Normalising a relative path leaves any remaining ".." at the front, so the first component
    // decides: "a/../b.json" becomes "b.json" and passes, "a/../../b.json" becomes "../b.json" and
    // is refused.
    if (*normal.begin() == "..") {
        throw ContentPathError("the path \"" + std::string(path) + "\" leaves the content folder");
    }
    return normal.generic_string();
}

std::filesystem::path ContentFolder::Resolve(std::string_view path) const {
    const std::string normal = Normalize(path);
    std::error_code error;
    const std::filesystem::path full = root_ / normal;
    // With an error code, exists returns false on failure instead of throwing, so a failed query
    // ends in this message too.
    if (!std::filesystem::exists(full, error)) {
        throw ContentPathError("there is no file \"" + std::string(path) +
                               "\" in the content folder");
    }
    const std::filesystem::path real = std::filesystem::canonical(full, error);
    if (error) {
        throw ContentPathError("the path \"" + std::string(path) +
                               "\" cannot be followed: " + error.message());
    }
    if (!IsInside(real, root_)) {
        throw ContentPathError("the path \"" + std::string(path) +
                               "\" leads out of the content folder through a symbolic link");
    }
    // Refuses what exists inside the folder but is no regular file, such as a subfolder.
    if (!std::filesystem::is_regular_file(real, error)) {
        throw ContentPathError("\"" + std::string(path) + "\" is not a file");
    }
    return real;
}

}  // namespace Engine

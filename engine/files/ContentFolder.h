#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/Error.h"

namespace Engine {

// A content path that does not name a file inside the content folder.
class ContentPathError : public EngineError {
  public:
    using EngineError::EngineError;
};

// The folder content is read from. Paths written in content are relative to
// it and must stay inside it: an absolute path, one that climbs out with "..",
// or one that leads out through a symbolic link is refused, so content can
// never make the game read a file elsewhere on the machine.
class ContentFolder {
  public:
    // Throws EngineError when root is not an existing folder.
    explicit ContentFolder(const std::filesystem::path& root);

    // Canonical: absolute, with no symbolic links.
    const std::filesystem::path& Root() const { return root_; }

    // The normalised form of a content path ("a/./b.json" is "a/b.json"), the
    // key under which content is cached. Throws ContentPathError for an empty,
    // absolute or escaping path.
    static std::string Normalize(std::string_view path);
    // The file a content path names. Throws ContentPathError as Normalize does,
    // and for a path that does not name an existing regular file inside the folder.
    std::filesystem::path Resolve(std::string_view path) const;

  private:
    std::filesystem::path root_;
};

}  // namespace Engine

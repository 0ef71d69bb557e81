#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// A file of the content folder named by a component or asset field (a mesh, a
// texture, a font): checked to exist inside the folder when the content loads.
class ContentFile {
  public:
    ContentFile() = default;
    ContentFile(std::string relative, std::filesystem::path absolute)
        : relative_(std::move(relative)), absolute_(std::move(absolute)) {}

    bool IsEmpty() const { return relative_.empty(); }
    // As written in content, normalised: "meshes/raft.obj".
    const std::string& Relative() const { return relative_; }
    const std::filesystem::path& Absolute() const { return absolute_; }

  private:
    std::string relative_;
    std::filesystem::path absolute_;
};

}  // namespace Engine

#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

// Reads a content file as JSON, strictly: a file that cannot be read, is not
// JSON, or repeats a key inside one object (which a plain parse would settle
// by silently dropping one of the values) throws ContentError naming the file
// as displayName.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);
nlohmann::json ParseJson(const std::string& text, const std::string& displayName);

}  // namespace Engine

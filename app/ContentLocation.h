#pragma once

#include <filesystem>
#include <optional>

namespace Quellbank::Host {

// Where the content folder is: the one given, else the installed one beside
// the executable (<prefix>/share/quellbank/content for <prefix>/bin/quellbank),
// else the source tree's when there is one. Throws HostError when the given
// folder does not exist or none is found.
std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executable,
                                        const std::filesystem::path& sourceContent);

}  // namespace Quellbank::Host

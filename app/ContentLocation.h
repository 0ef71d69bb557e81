#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quellbank::Host {

// Where the content folder is: the one given, else the installed one beside
// the executable (<prefix>/share/quellbank/content for <prefix>/bin/quellbank),
// else the source tree's when there is one. Throws HostError when the given
// folder does not exist or none is found.
std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executable,
                                        const std::filesystem::path& sourceContent);

// How a person starts this executable from a shell, for messages that suggest
// another way to run it: "quellbank" where it is installed (its content beside
// it), else the source tree's "scripts/play".
std::string LaunchCommand(const std::filesystem::path& executable);

}  // namespace Quellbank::Host

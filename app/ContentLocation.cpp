/*
 * Picks the folder to load content from by testing candidates on disk in a fixed order. The launch
 * hint uses the same test for an installed copy, so the two agree on what counts as installed.
 */
#include "app/ContentLocation.h"

#include <string>
#include <system_error>

#include "app/HeadlessRun.h"

namespace Quellbank::Host {
namespace {

bool IsFolder(const std::filesystem::path& path) {
    // With an error code the test does not throw: a path that cannot be examined counts as no
    // folder.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::filesystem::path InstalledContent(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "quellbank" / "content";
}

}  // namespace

std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executable,
                                        const std::filesystem::path& sourceContent) {
    // A given folder is final: when it is missing, the other places are not tried.
    if (given) {
        if (!IsFolder(*given)) {
            throw HostError("the content folder \"" + given->string() + "\" does not exist");
        }
        return *given;
    }
    // Stays empty when the executable's path is unknown, so the message then names only the source
    // folder.
    std::string looked;
    if (!executable.empty()) {
        const std::filesystem::path installed = InstalledContent(executable);
        if (IsFolder(installed)) {
            return installed;
        }
        looked = "\"" + installed.string() + "\" and ";
    }
    if (IsFolder(sourceContent)) {
        return sourceContent;
    }
    throw HostError("no content folder was found (looked in " + looked + "\"" +
                    sourceContent.string() + "\"); give one with --content DIR");
}

std::string LaunchCommand(const std::filesystem::path& executable) {
    return !executable.empty() && IsFolder(InstalledContent(executable)) ? "quellbank"
                                                                         : "scripts/play";
}

}  // namespace Quellbank::Host

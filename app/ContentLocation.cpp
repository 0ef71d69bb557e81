#include "app/ContentLocation.h"

#include <system_error>

#include "app/HeadlessRun.h"

namespace Quellbank::Host {
namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executable,
                                        const std::filesystem::path& sourceContent) {
    if (given) {
        if (!IsFolder(*given)) {
            throw HostError("the content folder \"" + given->string() + "\" does not exist");
        }
        return *given;
    }
    const std::filesystem::path installed =
        executable.parent_path().parent_path() / "share" / "quellbank" / "content";
    if (!executable.empty() && IsFolder(installed)) {
        return installed;
    }
    if (IsFolder(sourceContent)) {
        return sourceContent;
    }
    throw HostError("no content folder was found (looked in \"" + installed.string() + "\" and \"" +
                    sourceContent.string() + "\"); give one with --content DIR");
}

}  // namespace Quellbank::Host

/*
 * Puts text and folder entries on disk with raw POSIX calls, and passes errors on through errno or
 * a Failure that holds a copy of it.
 */
#include "engine/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Engine::FileSync {

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A zero count sets no errno, so EIO stands in for whatever value was left there.
            if (count == 0) {
                errno = EIO;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // close may change errno, so the value from fsync is kept and put back.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

std::optional<Failure> WriteTemporary(const std::filesystem::path& temporary,
                                      std::string_view text) {
    // ENOENT only means that there was no leftover to remove.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        return Failure{"removing the leftover", errno};
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Failure{"creating", errno};
    }
    int error = 0;
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        error = errno;
    }
    // close can report a write error too, but it must not replace an earlier one.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failure{"writing", error};
    }
    return std::nullopt;
}

}  // namespace Engine::FileSync

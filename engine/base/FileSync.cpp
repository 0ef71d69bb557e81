/*
 * Replaces a file's contents by writing them to a uniquely named neighbour, flushing that and
 * renaming it over the target. The TemporaryFile constructor creates, writes and flushes,
 * MoveOverTarget renames, and the caller then uses SyncFolder to make the rename durable. Errors
 * travel through errno, so it is copied before a clean-up call can change it. The present_ flag
 * says whether a file is still there to be removed.
 */
#include "engine/base/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace Engine::FileSync {
namespace {

// Enough tries that only a folder full of our own names, or an attacker who
// can predict them, makes a save fail.
constexpr int NameAttempts = 64;
// Leaves room for the suffix within the 255 bytes a name may have.
constexpr std::size_t MaximumStemBytes = 160;

std::uint64_t RandomNumber() {
    // One generator per thread, seeded on its first use, so drawing a number needs no lock.
    thread_local std::mt19937_64 generator = [] {
        std::uint64_t seed = 0;
        try {
            std::random_device device;
            seed = (std::uint64_t{device()} << 32) ^ device();
        } catch (const std::exception&) {
            // No entropy source: the id and count keep names apart regardless.
        }
        seed ^=
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        seed ^= std::hash<std::thread::id>{}(std::this_thread::get_id());
        return std::mt19937_64(seed);
    }();
    return generator();
}

std::filesystem::path UniqueName(const std::filesystem::path& target) {
    static std::atomic<std::uint64_t> saves{0};
    std::string stem = target.filename().string();
    if (stem.size() > MaximumStemBytes) {
        stem.resize(MaximumStemBytes);
    }
    // At most 20 characters each for the id and the count, 16 hex digits and 7 fixed characters
    // make 63, which fits here and, with a 160-byte stem, stays under 255.
    char suffix[80];
    std::snprintf(suffix, sizeof suffix, ".%ld-%llu-%016llx.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(saves.fetch_add(1, std::memory_order_relaxed)),
                  static_cast<unsigned long long>(RandomNumber()));
    // Staying in the target's folder keeps both names on one file system, which rename requires.
    return target.parent_path() / (stem + suffix);
}

}  // namespace

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller to report.
            if (count == 0) {
                errno = EIO;
            }
            return false;
        }
        // After 4 of 10 bytes are accepted, the next pass offers the remaining 6.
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
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

TemporaryFile::TemporaryFile(const std::filesystem::path& target, std::string_view text)
    : target_(target) {
    int fd = -1;
    for (int attempt = 0; attempt < NameAttempts && fd < 0; ++attempt) {
        path_ = UniqueName(target_);
        fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; a missing folder or denied permission
        // would fail the same way each time.
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        failed_ = Failure{"creating", errno};
        return;
    }
    present_ = true;
    int error = 0;
    // The flush must come before the rename, or a crash could leave the target's name on
    // incomplete data.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        error = errno;
    }
    // Close can report a late write error, but it must not replace an earlier one.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        failed_ = Failure{"writing", error};
        ::unlink(path_.c_str());
        present_ = false;
    }
}

TemporaryFile::~TemporaryFile() {
    if (present_) {
        ::unlink(path_.c_str());
    }
}

std::optional<Failure> TemporaryFile::MoveOverTarget() {
    if (failed_) {
        return failed_;
    }
    // Reached when called again after a successful move or a failed rename.
    if (!present_) {
        return Failure{"renaming", ENOENT};
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(path_.c_str());
        present_ = false;
        return Failure{"renaming", error};
    }
    // The destructor now has nothing to unlink.
    present_ = false;
    return std::nullopt;
}

}  // namespace Engine::FileSync

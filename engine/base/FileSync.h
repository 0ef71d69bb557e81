#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The pieces of a save that survives a crash: every byte written, and the
// folder's entry on disk after a rename.
namespace Engine::FileSync {

// Writes all of text to fd, going on after short writes and interrupts.
// False with errno set on failure.
bool WriteAll(int fd, std::string_view text);

// Flushes the folder (the current one when empty), so that a rename into it
// is durable. False with errno set on failure.
bool SyncFolder(const std::filesystem::path& folder);

// What went wrong in a step of a save, and the system's error number.
struct Failure {
    const char* Step = "";
    int Error = 0;
};

// The new contents of a file, written beside it and flushed to disk, waiting
// to be renamed over it. The name is this save's alone: the target's name,
// the process id, a count of the process's saves and a random number, created
// exclusively (which also refuses to follow a link put in its place) and
// picked again should it exist. Saves to one file from many threads or
// processes at once therefore never write into each other's file: each lands
// whole and the last rename wins.
class TemporaryFile {
  public:
    // Writes text; Failed() says whether that worked.
    TemporaryFile(const std::filesystem::path& target, std::string_view text);
    // Removes the file unless it has been moved over its target.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The first error of the write, not one of the clean-up after it; nothing
    // is left behind then.
    const std::optional<Failure>& Failed() const { return failed_; }
    // Where the file is (or was to be, for a failure message).
    const std::filesystem::path& Path() const { return path_; }

    // Renames the file over its target; the caller flushes the folder after.
    // On failure the file is removed. A write that failed returns its failure.
    std::optional<Failure> MoveOverTarget();

  private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    std::optional<Failure> failed_;
    // A file of ours is at path_, to be removed unless it is moved.
    bool present_ = false;
};

}  // namespace Engine::FileSync

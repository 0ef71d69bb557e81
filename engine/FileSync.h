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

// Writes text into a new file at temporary and flushes it to disk, after
// removing whatever an interrupted save left there (creating it exclusively
// also refuses to follow a link put in its place). On failure nothing is left
// at temporary, and the first error is returned, not one of the clean-up.
std::optional<Failure> WriteTemporary(const std::filesystem::path& temporary,
                                      std::string_view text);

}  // namespace Engine::FileSync

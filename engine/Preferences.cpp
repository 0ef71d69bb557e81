/*
 * Keeps named integers in memory and stores them as one JSON object in a file. The constructor
 * loads the file once; after that the getters and setters touch only the map, and nothing reaches
 * the disk until Save. An unreadable or damaged file does not stop loading: usable entries are
 * kept, and keepDamagedFile_ tells the next Save to move the old file aside first. Save writes a
 * temporary file and renames it into place, so the real name never holds half a file.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/FileSync.h"
#include "engine/Log.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Our own file is a few dozen bytes; anything this large was not written by us
// and is not worth holding in memory.
constexpr std::size_t MaximumFileSize = 1 << 20;
// Names tried for a damaged copy before giving up rather than looping forever.
constexpr int MaximumDamagedCopies = 1000;

std::string ErrorText(int error) {
    return std::system_category().message(error);
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = path.string();
    quoted.insert(quoted.begin(), '\'');
    quoted.push_back('\'');
    return quoted;
}

// A value from a damaged file, short enough for one log line.
std::string Excerpt(const Json& value) {
    // The replace handler puts a substitute character in place of bad UTF-8, where the default
    // would throw. The limit counts bytes, before the dots are added.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr std::size_t limit = 40;
    if (text.size() > limit) {
        text.resize(limit);
        text += "...";
    }
    return text;
}

// Unset, empty and relative values all give an empty path, which callers take as "not set". A
// relative one would make the location depend on the working directory.
std::filesystem::path AbsolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeFromUserDatabase() {
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int result = 0;
    // ERANGE means the buffer was too small. From 16384 bytes it doubles six times to reach 1 MiB;
    // if that fails too, the error ends the loop and the result is an empty path.
    while ((result = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // A result of 0 with found still null means that the user has no entry.
    if (result != 0 || found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    // pw_dir points into buffer, so it has to be copied before the function returns.
    std::filesystem::path home(found->pw_dir);
    return home.is_absolute() ? home : std::filesystem::path();
}

// Missing is the normal case of a first start and no fault. Failed is the default, so any way out
// that does not set another status counts as a failure, with the reason in problem.
struct FileContents {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Failed;
    std::string text;
    std::string problem;
};

FileContents ReadFile(const std::filesystem::path& path) {
    FileContents contents;
    // Non-blocking so that a FIFO planted at the path cannot hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            contents.status = FileContents::Status::Missing;
        } else {
            contents.problem = ErrorText(error);
        }
        return contents;
    }
    // Asks about the opened descriptor and not the path, so the check and the reads concern the
    // same file. A directory can be opened for reading and is turned away here.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        contents.problem = ErrorText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        contents.problem = "not a regular file";
    } else {
        char chunk[4096];
        while (true) {
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                contents.problem = ErrorText(errno);
                break;
            }
            // End of file is the only place that reports success; text gathered before an error
            // must not be used.
            if (count == 0) {
                contents.status = FileContents::Status::Read;
                break;
            }
            contents.text.append(chunk, static_cast<std::size_t>(count));
            // Checked after each chunk, so at most one chunk beyond the limit is held. Exactly 1
            // MiB still passes.
            if (contents.text.size() > MaximumFileSize) {
                contents.problem = "larger than 1 MiB";
                break;
            }
        }
    }
    ::close(fd);
    return contents;
}

// The unsigned test must come first, since the library counts unsigned numbers as integers too:
// 18446744073709551615 read as signed would become -1 and pass. A number written as 5.0 is a float
// and does not fit.
bool FitsInt(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= INT_MIN && number <= INT_MAX;
    }
    return false;
}

// Load asks only about documents that are not objects, which leaves numbers for the default case.
std::string_view KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::array:
            return "a JSON array";
        case Json::value_t::string:
            return "a JSON string";
        case Json::value_t::boolean:
            return "a JSON boolean";
        case Json::value_t::null:
            return "JSON null";
        default:
            return "a JSON number";
    }
}

// Moves from to to unless to exists; EEXIST in errno when it does.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only these two errors mean that the call itself is not supported. Others, EEXIST among them,
    // go back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // Filesystems without RENAME_NOREPLACE: a hard link fails just as atomically
    // on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    // Until this succeeds both names refer to the same file, so the contents are never without a
    // name.
    return ::unlink(from.c_str()) == 0;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : path_(std::move(file)) {
    Load();
}

// The empty path makes Load do nothing. The flag sets this apart from preferences that found no
// home folder, whose Save fails.
Preferences Preferences::InMemory() {
    Preferences preferences{std::filesystem::path()};
    preferences.inMemory_ = true;
    return preferences;
}

// With HOME set to /home/player and XDG_DATA_HOME unset this gives
// /home/player/.local/share/quellbank/preferences.json. If no home is found the path is empty:
// Load then stays silent and Save reports the error.
std::filesystem::path Preferences::DefaultPath() {
    std::filesystem::path dataHome = AbsolutePathFromEnvironment("XDG_DATA_HOME");
    if (dataHome.empty()) {
        std::filesystem::path home = AbsolutePathFromEnvironment("HOME");
        if (home.empty()) {
            home = HomeFromUserDatabase();
        }
        if (home.empty()) {
            return {};
        }
        dataHome = home / ".local" / "share";
    }
    return dataHome / "quellbank" / "preferences.json";
}

void Preferences::Load() {
    if (path_.empty()) {
        return;
    }
    const std::string file = Quoted(path_);
    const std::string keptNote = "; the file will be kept aside at the next save";
    const FileContents contents = ReadFile(path_);
    if (contents.status == FileContents::Status::Missing) {
        return;
    }
    if (contents.status == FileContents::Status::Failed) {
        Log::Warning("preferences file " + file + " could not be read (" + contents.problem +
                     "); starting without stored preferences" + keptNote);
        keepDamagedFile_ = true;
        return;
    }

    // The parser keeps only the last of two equal keys; spotting them here
    // keeps the other value from vanishing unnoticed.
    std::set<std::string, std::less<>> seen;
    std::set<std::string, std::less<>> repeated;
    // Depth 1 is the outermost object, so equal keys inside nested values are not noted. Returning
    // true keeps every parsed value in the document.
    const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event,
                                                 Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1) {
            std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second) {
                repeated.insert(std::move(key));
            }
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(contents.text, noteKeys);
    } catch (const Json::parse_error& error) {
        Log::Warning("preferences file " + file + " is damaged (not JSON: " + error.what() +
                     "); starting without stored preferences" + keptNote);
        keepDamagedFile_ = true;
        return;
    }
    // Valid JSON of another kind, such as a list, holds no keys to rescue, so the whole file
    // counts as damaged.
    if (!document.is_object()) {
        Log::Warning(
            "preferences file " + file + " is damaged (" + std::string(KindName(document)) +
            ", expected an object of integers); starting without stored preferences" + keptNote);
        keepDamagedFile_ = true;
        return;
    }
    // Entries are judged one by one: {"a": 1, "b": "x"} keeps a, drops b and marks the file as
    // damaged.
    for (const auto& [key, value] : document.items()) {
        // Neither value of a repeated key is used: {"a": 1, "a": 2} leaves a absent, so GetInt
        // returns the caller's default.
        if (repeated.contains(key)) {
            Log::Warning("preferences file " + file + " is damaged: " + Excerpt(Json(key)) +
                         " appears more than once; reading that key as absent" + keptNote);
            keepDamagedFile_ = true;
        } else if (!FitsInt(value)) {
            Log::Warning("preferences file " + file + " is damaged: " + Excerpt(Json(key)) +
                         " holds " + Excerpt(value) +
                         ", not an integer in the 32-bit range; reading that key as absent" +
                         keptNote);
            keepDamagedFile_ = true;
        } else {
            // FitsInt has already held, so the narrowing loses nothing.
            values_.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        }
    }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void Preferences::SetInt(std::string_view key, int value) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = value;
        return;
    }
    // dump throws on bad UTF-8. Trying it here reports the key to whoever sets it; otherwise the
    // exception would come out of a later Save. Keys already in the map have passed this check or
    // came from the parser.
    try {
        (void)Json(std::string(key)).dump();
    } catch (const Json::type_error&) {
        throw std::invalid_argument("preference key is not valid UTF-8");
    }
    values_.emplace(std::string(key), value);
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
}

// Takes the first free name: with .damaged-1 and .damaged-2 present the file becomes .damaged-3.
// True means that Save may go on. On failure keepDamagedFile_ stays set, so the next Save tries
// again.
bool Preferences::SetDamagedFileAside() {
    for (int n = 1; n <= MaximumDamagedCopies; ++n) {
        std::filesystem::path copy = path_;
        copy += ".damaged-" + std::to_string(n);
        if (RenameWithoutReplacing(path_, copy)) {
            Log::Warning("kept the damaged preferences file as " + Quoted(copy));
            keepDamagedFile_ = false;
            return true;
        }
        // Taken at once, before logging or another call can change errno.
        const int error = errno;
        if (error == EEXIST) {
            continue;
        }
        if (error == ENOENT) {
            // Removed since we read it: nothing is left to keep.
            keepDamagedFile_ = false;
            return true;
        }
        Log::Error("could not save preferences: the damaged file " + Quoted(path_) +
                   " could not be kept aside (" + ErrorText(error) + "); it was left as it is");
        return false;
    }
    Log::Error("could not save preferences: " + std::to_string(MaximumDamagedCopies) +
               " damaged copies of " + Quoted(path_) +
               " already exist; remove some so that the file can be kept aside");
    return false;
}

// Every false comes with a logged error, and the values in memory stay as they were, so the caller
// can try again.
bool Preferences::Save() {
    if (inMemory_) {
        return true;
    }
    if (path_.empty()) {
        Log::Error("could not save preferences: they have no file (no home folder was found)");
        return false;
    }
    // A default Json is null, which Load would call damaged; starting from an object makes an
    // empty map save as {}.
    Json document = Json::object();
    for (const auto& [key, value] : values_) {
        document[key] = value;
    }
    const std::string text = document.dump(2) + "\n";

    const std::filesystem::path folder = path_.parent_path();
    // A bare file name has no parent, and there is no folder to create. A folder that already
    // exists is no error.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            Log::Error("could not save preferences to " + Quoted(path_) + ": the folder " +
                       Quoted(folder) + " could not be created (" + error.message() + ")");
            return false;
        }
    }

    // Placed beside the real file because a rename cannot cross filesystems.
    std::filesystem::path temporary = path_;
    temporary += ".tmp";
    // The error comes in as a value, since errno may have changed by the time of the call.
    const auto fail = [&](std::string_view step, int error) {
        Log::Error("could not save preferences to " + Quoted(path_) + ": " + std::string(step) +
                   " " + Quoted(temporary) + " failed (" + ErrorText(error) + ")");
        return false;
    };
    if (const std::optional<FileSync::Failure> failed = FileSync::WriteTemporary(temporary, text)) {
        return fail(failed->Step, failed->Error);
    }
    // Only now, with the new contents safely on disk, does a damaged file move.
    if (keepDamagedFile_ && !SetDamagedFileAside()) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename replaces an existing file in one step. errno is saved first because unlink can
    // overwrite it.
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail("renaming", error);
    }
    // The new name is recorded in the folder, which needs its own flush to survive a power cut.
    // The file is already in place, so a failure here only warns and the save still counts.
    if (!FileSync::SyncFolder(folder)) {
        Log::Warning("saved preferences to " + Quoted(path_) +
                     ", but its folder could not be flushed (" + ErrorText(errno) +
                     "); a power cut now could still lose the save");
    }
    return true;
}

}  // namespace Engine

#include "engine/prefs/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/FileSync.h"
#include "engine/base/Log.h"
#include "engine/files/JsonFile.h"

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

std::filesystem::path AbsolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeFromUserDatabase() {
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int result = 0;
    while ((result = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (result != 0 || found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    std::filesystem::path home(found->pw_dir);
    return home.is_absolute() ? home : std::filesystem::path();
}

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
            if (count == 0) {
                contents.status = FileContents::Status::Read;
                break;
            }
            contents.text.append(chunk, static_cast<std::size_t>(count));
            if (contents.text.size() > MaximumFileSize) {
                contents.problem = "larger than 1 MiB";
                break;
            }
        }
    }
    ::close(fd);
    return contents;
}

// A file we wrote is one object of integers; anything nested deeper than this
// was never ours, and reading on would only cost time.
constexpr int MaximumNesting = 32;
// nlohmann's id for a number it read but could not hold (1e400 overflows a double).
constexpr int NumberOverflow = 406;

bool IsNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// JSON's number grammar, whole: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view token) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && IsDigit(token[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < token.size() && token[i] == '-') {
        ++i;
    }
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == token.size();
}

// The parser stops at a number beyond the range of a double, which would cost
// every key after it. Such numbers are found here first, in one pass that
// steps over strings, and each is overwritten with a 0 padded to the same
// length: still JSON, with every later line and column where it was. They are
// returned by their place among the file's numbers, which is the order in
// which the parser reports numbers, so the reader knows which of its numbers
// stood for one of them.
std::map<std::size_t, std::string> DefuseOverflowingNumbers(std::string& text) {
    std::map<std::size_t, std::string> overflowing;
    std::size_t ordinal = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                i += text[i] == '\\' ? 2 : 1;
            }
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && IsNumberByte(text[end])) {
                ++end;
            }
            std::string token = text.substr(i, end - i);
            // Only a number the parser reads as one: a malformed one must stay
            // the syntax error it is.
            if (IsJsonNumber(token) && std::isinf(std::strtod(token.c_str(), nullptr))) {
                text.replace(i, token.size(), "0" + std::string(token.size() - 1, ' '));
                overflowing.emplace(ordinal, std::move(token));
            }
            ++ordinal;
            i = end;
        } else {
            ++i;
        }
    }
    return overflowing;
}

// Reads the file's one object key by key as the parser goes, in one pass.
// Below the top level nothing is kept: a key holding anything but an integer
// in the 32-bit range is damaged, however large or deep that is.
class FlatReader {
  public:
    struct Entry {
        int Count = 0;
        std::optional<int> Value;
        // What the key held, when that is not an integer we can keep.
        std::string Held;
    };

    explicit FlatReader(const std::map<std::size_t, std::string>& overflowing)
        : overflowing_(overflowing) {}

    bool null() { return Scalar("JSON null", "null"); }
    bool boolean(bool value) { return Scalar("a JSON boolean", value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) {
        if (const auto overflowed = Overflowed()) {
            return Scalar("a JSON number", *overflowed);
        }
        if (value >= INT_MIN && value <= INT_MAX) {
            return Integer(static_cast<int>(value));
        }
        return Scalar("a JSON number", std::to_string(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (const auto overflowed = Overflowed()) {
            return Scalar("a JSON number", *overflowed);
        }
        if (value <= static_cast<std::uint64_t>(INT_MAX)) {
            return Integer(static_cast<int>(value));
        }
        return Scalar("a JSON number", std::to_string(value));
    }
    bool number_float(Json::number_float_t, const Json::string_t& token) {
        return Scalar("a JSON number", Overflowed().value_or(BytesExcerpt(token)));
    }
    bool string(Json::string_t& value) { return Scalar("a JSON string", QuotedExcerpt(value, 40)); }
    bool binary(Json::binary_t&) { return Scalar("binary data", "binary data"); }

    bool start_object(std::size_t) { return Open("a JSON object", true); }
    bool start_array(std::size_t) { return Open("a JSON array", false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& key) {
        if (depth_ == 1) {
            current_ = &entries_[std::move(key)];
            ++current_->Count;
            current_->Value.reset();
            current_->Held.clear();
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string& lastToken, const Json::exception& error) {
        // Overflowing numbers were defused before the parse; one that still
        // overflows was read differently here, and the file is judged whole.
        problem_ = error.id == NumberOverflow ? "a number beyond the range of a double"
                                              : "not JSON: " + SyntaxProblem(error, lastToken);
        return false;
    }

    // Why the file as a whole gives no keys, or empty.
    const std::string& Problem() const { return problem_; }
    const std::map<std::string, Entry, std::less<>>& Entries() const { return entries_; }

  private:
    // Every number the parser reports counts, at any depth, to match the
    // places found before the parse. What the number was, when it was one of
    // those defused.
    std::optional<std::string> Overflowed() {
        const auto found = overflowing_.find(numbers_++);
        if (found == overflowing_.end()) {
            return std::nullopt;
        }
        return BytesExcerpt(found->second) + ", beyond the range of a double";
    }

    bool Integer(int value) {
        if (depth_ == 0) {
            return Whole("a JSON number");
        }
        if (depth_ == 1) {
            current_->Value = value;
        }
        return true;
    }

    bool Scalar(const char* kind, std::string shown) {
        if (depth_ == 0) {
            return Whole(kind);
        }
        if (depth_ == 1) {
            current_->Held = std::move(shown);
        }
        return true;
    }

    bool Open(const char* kind, bool object) {
        if (depth_ == 0 && !object) {
            return Whole(kind);
        }
        if (depth_ == 1) {
            current_->Held = kind;
        }
        if (++depth_ > MaximumNesting) {
            return Whole("nested deeper than " + std::to_string(MaximumNesting) + " levels");
        }
        return true;
    }

    bool Close() {
        --depth_;
        return true;
    }

    bool Whole(std::string problem) {
        problem_ = std::move(problem) + ", expected an object of integers";
        return false;
    }

    const std::map<std::size_t, std::string>& overflowing_;
    std::size_t numbers_ = 0;
    int depth_ = 0;
    Entry* current_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
    std::string problem_;
};

// Moves from to to unless to exists; EEXIST in errno when it does.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // Filesystems without RENAME_NOREPLACE: a hard link fails just as atomically
    // on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    return ::unlink(from.c_str()) == 0;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : path_(std::move(file)) {
    Load();
}

Preferences Preferences::InMemory() {
    Preferences preferences{std::filesystem::path()};
    preferences.inMemory_ = true;
    return preferences;
}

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

    std::string text = contents.text;
    const std::map<std::size_t, std::string> overflowing = DefuseOverflowingNumbers(text);
    FlatReader reader(overflowing);
    Json::sax_parse(text, &reader);
    if (!reader.Problem().empty()) {
        Log::Warning("preferences file " + file + " is damaged (" + reader.Problem() +
                     "); starting without stored preferences" + keptNote);
        keepDamagedFile_ = true;
        return;
    }
    for (const auto& [key, entry] : reader.Entries()) {
        if (entry.Count > 1) {
            Log::Warning("preferences file " + file + " is damaged: " + QuotedExcerpt(key, 40) +
                         " appears more than once; reading that key as absent" + keptNote);
            keepDamagedFile_ = true;
        } else if (!entry.Value) {
            Log::Warning("preferences file " + file + " is damaged: " + QuotedExcerpt(key, 40) +
                         " holds " + entry.Held +
                         ", not an integer in the 32-bit range; reading that key as absent" +
                         keptNote);
            keepDamagedFile_ = true;
        } else {
            values_.emplace(key, *entry.Value);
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

bool Preferences::SetDamagedFileAside() {
    for (int n = 1; n <= MaximumDamagedCopies; ++n) {
        std::filesystem::path copy = path_;
        copy += ".damaged-" + std::to_string(n);
        if (RenameWithoutReplacing(path_, copy)) {
            Log::Warning("kept the damaged preferences file as " + Quoted(copy));
            keepDamagedFile_ = false;
            return true;
        }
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

bool Preferences::Save() {
    if (inMemory_) {
        return true;
    }
    if (path_.empty()) {
        Log::Error("could not save preferences: they have no file (no home folder was found)");
        return false;
    }
    Json document = Json::object();
    for (const auto& [key, value] : values_) {
        document[key] = value;
    }
    const std::string text = document.dump(2) + "\n";

    const std::filesystem::path folder = path_.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            Log::Error("could not save preferences to " + Quoted(path_) + ": the folder " +
                       Quoted(folder) + " could not be created (" + error.message() + ")");
            return false;
        }
    }

    FileSync::TemporaryFile temporary(path_, text);
    const auto fail = [&](const FileSync::Failure& failed) {
        Log::Error("could not save preferences to " + Quoted(path_) + ": " + failed.Step + " " +
                   Quoted(temporary.Path()) + " failed (" + ErrorText(failed.Error) + ")");
        return false;
    };
    if (temporary.Failed()) {
        return fail(*temporary.Failed());
    }
    // Only now, with the new contents safely on disk, does a damaged file move.
    if (keepDamagedFile_ && !SetDamagedFileAside()) {
        return false;
    }
    if (const std::optional<FileSync::Failure> failed = temporary.MoveOverTarget()) {
        return fail(*failed);
    }
    if (!FileSync::SyncFolder(folder)) {
        Log::Warning("saved preferences to " + Quoted(path_) +
                     ", but its folder could not be flushed (" + ErrorText(errno) +
                     "); a power cut now could still lose the save");
    }
    return true;
}

}  // namespace Engine

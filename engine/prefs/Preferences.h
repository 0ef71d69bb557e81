#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

// Integer preferences by key, kept in one JSON file: an object whose values are
// integers in the 32-bit range, e.g. {"CurrentLevel": 3}.
//
// Reading happens once, in the constructor, in one pass over the text. A
// missing file is simply empty. Damage is judged per key: a file that is not a
// JSON object (not JSON at all, empty, an array, cut short), that nests deeper
// than 32 levels, that is larger than 1 MiB or that cannot be read gives no
// keys; inside an object, a key whose value is not an integer in the 32-bit
// range (a fraction, text, a list, a number too large even for a double such
// as 1e400), or that appears twice, reads as absent while the other keys keep
// their values. Every
// kind of damage logs a warning naming the file, and the file as found is kept:
// the first Save moves it aside to "<name>.damaged-<n>" (the first free n)
// before it writes anything, so neither the damaged keys nor an earlier
// damaged copy are ever lost. Until a save, the file stays where it is.
//
// Save replaces the file atomically: it writes a temporary file of its own in
// the same folder ("<name>.<pid>-<count>-<random>.tmp"), flushes it to disk and
// renames it over the old file, so a crash leaves either the old or the new
// file, never a mix, and saves from several threads or processes at once each
// land whole (the last one wins). A temporary file left by an interrupted save
// is never read and never in a later save's way.
class Preferences {
  public:
    // An empty path keeps the values in memory only; Save then reports failure,
    // since the values were meant to be kept and cannot be.
    explicit Preferences(std::filesystem::path file);
    // Values for this run only, by choice (a test or a headless run that must
    // not touch the player's save): Save keeps them and reports success.
    static Preferences InMemory();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    Preferences(Preferences&&) = default;
    Preferences& operator=(Preferences&&) = default;

    // "$XDG_DATA_HOME/quellbank/preferences.json", else
    // "$HOME/.local/share/quellbank/preferences.json". A relative or empty
    // XDG_DATA_HOME is ignored (as the XDG rules ask), a relative or empty HOME
    // too, and without HOME the home folder comes from the user database.
    // Empty when no home folder can be found at all.
    static std::filesystem::path DefaultPath();

    int GetInt(std::string_view key, int defaultValue) const;
    // Throws std::invalid_argument for a key that is not valid UTF-8: it could
    // never be written, and failing later, at save time, would lose every key.
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes every key now. Returns false, with an error in the log, when the
    // file could not be written; the file on disk is then unchanged. Values
    // kept in memory by choice are saved by keeping them.
    bool Save();

    const std::map<std::string, int, std::less<>>& All() const { return values_; }
    const std::filesystem::path& GetPath() const { return path_; }

  private:
    void Load();
    bool SetDamagedFileAside();

    std::filesystem::path path_;
    std::map<std::string, int, std::less<>> values_;
    // The file on disk holds something we could not read back in full; it must
    // be kept before a save replaces it.
    bool keepDamagedFile_ = false;
    bool inMemory_ = false;
};

}  // namespace Engine

#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quellbank::Web {

// Text kept by name across visits to the page: the browser's localStorage.
class TextStore {
  public:
    virtual ~TextStore() = default;
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // False when the browser refused (storage full or switched off).
    virtual bool Write(const std::string& key, const std::string& text) = 0;
};

// A file of the page's in-memory file system that outlives the page: its
// stored text is put back before anything reads the file, and Keep stores the
// file's text again whenever it has changed. The game goes on writing a plain
// file, with the engine's atomic saves, as it does on the desktop.
class StoredFile {
  public:
    // Writes the stored text, if any, to file (making its folder); a file
    // without stored text is left as it is.
    StoredFile(TextStore& store, std::filesystem::path file, std::string key);

    // Stores the file's text when it differs from what was last stored. A
    // missing file stores nothing. A refused write is logged once and tried
    // again at the next Keep.
    void Keep();

  private:
    TextStore& store_;
    std::filesystem::path file_;
    std::string key_;
    std::optional<std::string> stored_;
    bool warned_ = false;
};

}  // namespace Quellbank::Web

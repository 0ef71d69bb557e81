/*
 * Checks that a StoredFile keeps a file in step with a text kept under a key in a TextStore.
 * Constructing it puts the stored text, if there is one, into the file; Keep copies the file to
 * the store when its text has changed. The store here is a map that counts writes and can be told
 * to refuse them. Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "web/StoredFile.h"

namespace {

using Quellbank::Web::StoredFile;
using Quellbank::Web::TextStore;

class MapStore final : public TextStore {
  public:
    std::optional<std::string> Read(const std::string& key) override {
        const auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional(it->second);
    }
    bool Write(const std::string& key, const std::string& text) override {
        // Counts attempts, the refused ones too.
        ++writes;
        if (refuse) {
            return false;
        }
        texts[key] = text;
        return true;
    }
    std::map<std::string, std::string> texts;
    int writes = 0;
    bool refuse = false;
};

class StoredFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("qb-stored-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A file left by an earlier run would pass for one that was there before.
        std::filesystem::remove_all(folder);
        // The saves folder is not made here, so a StoredFile has to create it when it puts a text
        // back.
        file = folder / "saves" / "preferences.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A missing file reads as empty text.
    std::string ReadFile() const {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::filesystem::path file;
    MapStore store;
};

TEST_F(StoredFileTest, TheStoredTextIsPutBackBeforeAnythingReadsIt) {
    store.texts["prefs"] = "{\"CurrentLevel\": 4}";
    StoredFile stored(store, file, "prefs");
    EXPECT_EQ(ReadFile(), "{\"CurrentLevel\": 4}");
    // Putting it back is not a change to store.
    stored.Keep();
    EXPECT_EQ(store.writes, 0);
}

TEST_F(StoredFileTest, NothingStoredLeavesTheFileAsItIs) {
    WriteFile("{\"CurrentLevel\": 2}");
    StoredFile stored(store, file, "prefs");
    EXPECT_EQ(ReadFile(), "{\"CurrentLevel\": 2}");
    stored.Keep();
    // This text was in the file from the start but never in the store, so the first Keep writes
    // it.
    EXPECT_EQ(store.texts.at("prefs"), "{\"CurrentLevel\": 2}");
}

TEST_F(StoredFileTest, KeepStoresOnlyWhatChangedAndNothingForAMissingFile) {
    StoredFile stored(store, file, "prefs");
    stored.Keep();
    EXPECT_EQ(store.writes, 0);
    WriteFile("{\"CurrentLevel\": 2}");
    stored.Keep();
    // The text is the same as at the last Keep, so no second write follows.
    stored.Keep();
    EXPECT_EQ(store.writes, 1);
    WriteFile("{\"CurrentLevel\": 3}");
    stored.Keep();
    EXPECT_EQ(store.writes, 2);
    EXPECT_EQ(store.texts.at("prefs"), "{\"CurrentLevel\": 3}");
}

TEST_F(StoredFileTest, ARefusedWriteIsTriedAgainAtTheNextKeep) {
    StoredFile stored(store, file, "prefs");
    WriteFile("{\"CurrentLevel\": 5}");
    store.refuse = true;
    stored.Keep();
    EXPECT_FALSE(store.texts.contains("prefs"));
    store.refuse = false;
    // The file has not changed since the refused attempt. It is written now because only a
    // successful write counts as stored.
    stored.Keep();
    EXPECT_EQ(store.texts.at("prefs"), "{\"CurrentLevel\": 5}");
}

}  // namespace

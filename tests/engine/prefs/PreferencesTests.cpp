/*
 * Checks how integer preferences are loaded from and saved to a JSON file, mostly through real
 * files in a throwaway folder. The main fixture creates that folder, collects log lines in memory
 * and cleans up afterwards. A typical test plants a file, constructs Preferences on it, changes a
 * value, saves, then builds a second object on the same path to see what reached the disk. Folder
 * listings and collected log lines show side effects that return values don't. A separate fixture
 * covers the default path, which depends on environment variables, so it saves and restores them
 * around each test.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Engine::Preferences;
using Values = std::map<std::string, int, std::less<>>;

// A file that cannot be opened gives an empty string, the same result as an empty file.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failed ASSERT returns only from this helper. The test is marked as failed, but the caller
// carries on with its next statement.
void WriteText(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// Each test gets its own folder and sees every log line written while it runs.
class PreferencesTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time in separate folders.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterized tests have slashes in their suite and test names, such as
        // "Files/DamagedPreferencesTest". Left in, they would split the name into nested folders
        // instead of one.
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = fs::temp_directory_path() /
                  ("quellbank-" + std::to_string(::getpid()) + "-" + std::move(name));
        // A folder of the same name may remain from an earlier process that had the same id, so
        // each test starts by clearing it.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Engine::Log::SetStandardError(false);
    }

    void TearDown() override {
        std::error_code ignored;
        // The read-only folder test takes away write permission, and without it the entries inside
        // could not be removed. The error_code overloads keep a cleanup problem from throwing out
        // of TearDown.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
        Engine::Log::SetStandardError(true);
    }

    fs::path File() const { return folder_ / "preferences.json"; }

    // Returns copies in the order the lines were logged, so the result stays valid if log_ is
    // cleared or grows.
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> found;
        for (const auto& [lineLevel, text] : log_) {
            if (lineLevel == level) {
                found.push_back(text);
            }
        }
        return found;
    }

    bool Logged(LogLevel level, std::string_view part) const {
        for (const std::string& line : Lines(level)) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Lists bare names of the top level only. Directory iteration has no fixed order, so the names
    // are sorted to make comparisons with a literal list stable.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    std::vector<std::pair<LogLevel, std::string>> log_;
    // Must stay declared after log_. Members are built in order and destroyed in reverse, so log_
    // exists before the sink can be called and outlives the handle. The lambda stores each line as
    // its own string because a string_view does not own its text.
    Engine::Log::SinkHandle sink_ = Engine::Log::AddSink(
        [this](LogLevel level, std::string_view line) { log_.emplace_back(level, line); });
};

TEST_F(PreferencesTest, ValuesSurviveASaveIntoANewFolder) {
    // Neither "new" nor "deeper" exists yet, so the save has to create both levels.
    const fs::path file = folder_ / "new" / "deeper" / "preferences.json";
    {
        Preferences preferences(file);
        preferences.SetInt("CurrentLevel", 7);
        preferences.SetInt("Lowest", INT_MIN);
        preferences.SetInt("Highest", INT_MAX);
        preferences.SetInt("Gone", 1);
        preferences.DeleteKey("Gone");
        // A second set of the same key replaces the first, so 8 is expected after reloading and
        // not 7. "Gone" is set and deleted before the save and must not reach the file.
        preferences.SetInt("CurrentLevel", 8);
        ASSERT_TRUE(preferences.Save());
    }
    Preferences reloaded(file);
    EXPECT_EQ(reloaded.All(),
              (Values{{"CurrentLevel", 8}, {"Highest", INT_MAX}, {"Lowest", INT_MIN}}));
    EXPECT_FALSE(reloaded.HasKey("Gone"));
    // The fallback of -5 was never stored, so getting it back proves the key is absent rather than
    // holding a default.
    EXPECT_EQ(reloaded.GetInt("Gone", -5), -5);
    EXPECT_EQ(reloaded.GetPath(), file);
    EXPECT_TRUE(log_.empty());
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(file.parent_path()), {}),
              std::vector<fs::path>{file});
}

TEST_F(PreferencesTest, MissingFileReadsAsEmptyWithoutAWordAndWithoutWriting) {
    Preferences preferences(File());
    EXPECT_FALSE(preferences.HasKey("CurrentLevel"));
    EXPECT_EQ(preferences.GetInt("CurrentLevel", 0), 0);
    EXPECT_TRUE(preferences.All().empty());
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(Entries().empty());
}

// Kept in memory by choice, saving is keeping: no file, no complaint. Without
// a file for want of a home folder, the values were meant to last, and a save
// says it could not.
TEST_F(PreferencesTest, InMemoryByChoiceSavesQuietlyWhereAMissingFileFails) {
    Preferences chosen = Preferences::InMemory();
    chosen.SetInt("CurrentLevel", 4);
    EXPECT_TRUE(chosen.Save());
    EXPECT_EQ(chosen.GetInt("CurrentLevel", 0), 4);
    EXPECT_TRUE(log_.empty());

    // Braces are needed here: with parentheses the line would declare a function taking a
    // function, not an object built from an empty path.
    Preferences homeless{fs::path()};
    EXPECT_FALSE(homeless.Save());
    EXPECT_TRUE(Logged(LogLevel::Error, "could not save preferences"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PreferencesTest, KeysThatCannotBeWrittenAreRefusedAtOnce) {
    Preferences preferences(File());
    preferences.SetInt("CurrentLevel", 2);
    // The byte 0xff never occurs in valid UTF-8, so this key has no valid JSON form. The exception
    // must come from SetInt itself, leaving the earlier value in place and the later save working.
    EXPECT_THROW(preferences.SetInt("bad\xff", 1), std::invalid_argument);
    ASSERT_TRUE(preferences.Save());
    EXPECT_EQ(Preferences(File()).All(), (Values{{"CurrentLevel", 2}}));
}

// One planted file and the entries that should still load from it. CurrentLevel must be unusable
// in every case and so never appears in survivors, because the test expects its fallback of -1.
struct DamagedCase {
    const char* name;
    const char* text;
    Values survivors;
};

class DamagedPreferencesTest : public PreferencesTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedPreferencesTest, ReadsAsAbsentWarnsAndIsKeptAsideBeforeTheNextSave) {
    const DamagedCase& damaged = GetParam();
    WriteText(File(), damaged.text);

    Preferences preferences(File());
    EXPECT_EQ(preferences.All(), damaged.survivors);
    EXPECT_EQ(preferences.GetInt("CurrentLevel", -1), -1);
    ASSERT_FALSE(Lines(LogLevel::Warning).empty());
    for (const std::string& warning : Lines(LogLevel::Warning)) {
        EXPECT_NE(warning.find(File().string()), std::string::npos) << warning;
    }
    // Reading alone changes nothing on disk.
    EXPECT_EQ(Entries(), std::vector<std::string>{"preferences.json"});

    // The first save has to move the damaged file aside, byte for byte, before writing the new
    // one, and log the name it was moved to.
    preferences.SetInt("CurrentLevel", 1);
    ASSERT_TRUE(preferences.Save());
    EXPECT_EQ(ReadText(folder_ / "preferences.json.damaged-1"), damaged.text);
    EXPECT_TRUE(Logged(LogLevel::Warning, "preferences.json.damaged-1"));

    // Drops the warnings gathered so far, so the final check sees only what reloading the repaired
    // file logs.
    log_.clear();
    // Survivors must be carried into the new file along with the new value. For "Fraction", Volume
    // 4 survives loading and the saved file holds CurrentLevel 1 and Volume 4.
    Values expected = damaged.survivors;
    expected["CurrentLevel"] = 1;
    EXPECT_EQ(Preferences(File()).All(), expected);
    EXPECT_TRUE(log_.empty());
}

// The range cases sit one step outside int: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN -
// 1, while EdgesKept shows both limits themselves load. In "Twice" neither 4 nor 9 is taken. The
// name becomes part of the test name, so it must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPreferencesTest,
    ::testing::Values(
        DamagedCase{"NotJson", "CurrentLevel = 3\n", {}}, DamagedCase{"Empty", "", {}},
        DamagedCase{"Blank", " \n\t", {}}, DamagedCase{"Array", "[3, 4]", {}},
        DamagedCase{"Number", "3", {}}, DamagedCase{"CutShort", "{\"CurrentLevel\": 3", {}},
        DamagedCase{"Fraction", "{\"CurrentLevel\": 2.5, \"Volume\": 4}", {{"Volume", 4}}},
        DamagedCase{"Exponent", "{\"CurrentLevel\": 3e0}", {}},
        DamagedCase{"Text", "{\"CurrentLevel\": \"3\"}", {}},
        DamagedCase{"Null", "{\"CurrentLevel\": null}", {}},
        DamagedCase{"Nested", "{\"CurrentLevel\": {\"value\": 3}}", {}},
        DamagedCase{"AboveRange", "{\"CurrentLevel\": 2147483648}", {}},
        DamagedCase{"BelowRange", "{\"CurrentLevel\": -2147483649}", {}},
        DamagedCase{"Huge", "{\"CurrentLevel\": 123456789012345678901234567890}", {}},
        DamagedCase{"Twice", "{\"CurrentLevel\": 4, \"CurrentLevel\": 9}", {}},
        DamagedCase{"EdgesKept",
                    "{\"Top\": 2147483647, \"Bottom\": -2147483648, \"CurrentLevel\": true}",
                    {{"Bottom", INT_MIN}, {"Top", INT_MAX}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Number 1 is already taken, so "first" goes to damaged-2. The next round overwrites the freshly
// saved file with "second", which goes to damaged-3. No value is set in either round, so a save
// without changes must still put the damaged file aside.
TEST_F(PreferencesTest, DamagedCopiesNeverReplaceEarlierOnes) {
    WriteText(folder_ / "preferences.json.damaged-1", "older");
    for (const char* text : {"first", "second"}) {
        WriteText(File(), text);
        Preferences preferences(File());
        ASSERT_TRUE(preferences.Save());
    }
    EXPECT_EQ(ReadText(folder_ / "preferences.json.damaged-1"), "older");
    EXPECT_EQ(ReadText(folder_ / "preferences.json.damaged-2"), "first");
    EXPECT_EQ(ReadText(folder_ / "preferences.json.damaged-3"), "second");
}

TEST_F(PreferencesTest, SomethingThatIsNotAFileReadsAsAbsentAndIsKeptAside) {
    // A blocking open of a FIFO would hang here instead of failing.
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    {
        Preferences preferences(File());
        EXPECT_TRUE(preferences.All().empty());
        EXPECT_TRUE(Logged(LogLevel::Warning, File().string()));
        ASSERT_TRUE(preferences.Save());
        EXPECT_TRUE(fs::is_fifo(folder_ / "preferences.json.damaged-1"));
    }
    // Removes the regular file the save just wrote, since a directory cannot be created under a
    // name already in use.
    fs::remove(File());
    fs::create_directory(File());
    WriteText(File() / "inside", "kept");
    Preferences preferences(File());
    EXPECT_TRUE(Logged(LogLevel::Warning, File().string()));
    ASSERT_TRUE(preferences.Save());
    // The FIFO still holds damaged-1, so the directory becomes damaged-2, moved with its contents.
    EXPECT_EQ(ReadText(folder_ / "preferences.json.damaged-2" / "inside"), "kept");
    EXPECT_TRUE(fs::is_regular_file(File()));
}

TEST_F(PreferencesTest, LeftoverOfAnInterruptedSaveIsNeverReadAndDoesNotBlockTheNextSave) {
    const fs::path leftover = folder_ / "preferences.json.tmp";
    const fs::path outside = folder_ / "outside.txt";
    // The lambdas capture the paths by reference and run only in the loop below, while those paths
    // are still in scope.
    const std::vector<std::pair<const char*, std::function<void()>>> leftovers = {
        {"cut-short file", [&] { WriteText(leftover, "{\"CurrentLevel\": 9"); }},
        {"read-only file",
         [&] {
             WriteText(leftover, "{\"CurrentLevel\": 9}");
             fs::permissions(leftover, fs::perms::owner_read);
         }},
        {"link to another file",
         [&] {
             // Saving through this link would overwrite outside.txt, which the check after the
             // loop would reveal.
             WriteText(outside, "not ours");
             fs::create_symlink(outside, leftover);
         }},
    };
    for (const auto& [what, makeLeftover] : leftovers) {
        SCOPED_TRACE(what);
        WriteText(File(), "{\"CurrentLevel\": 3}");
        makeLeftover();

        Preferences preferences(File());
        EXPECT_EQ(preferences.All(), (Values{{"CurrentLevel", 3}}));
        preferences.SetInt("CurrentLevel", 4);
        ASSERT_TRUE(preferences.Save());
        EXPECT_EQ(Preferences(File()).All(), (Values{{"CurrentLevel", 4}}));
        // Saves write files of their own names, so a leftover is never in the
        // way, and it is left as it is.
        EXPECT_TRUE(fs::exists(fs::symlink_status(leftover)));
        const std::vector<std::string> entries = Entries();
        // The one name ending in .tmp is the planted leftover, so the save has left no temporary
        // file of its own.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& name) { return name.ends_with(".tmp"); }),
                  1);
        EXPECT_TRUE(log_.empty());
        // Clears the name for the next case, because a symlink cannot be created over an existing
        // entry. For the link this removes only the link, not outside.txt.
        fs::remove(leftover);
    }
    EXPECT_EQ(ReadText(outside), "not ours");
}

TEST_F(PreferencesTest, FailedSaveReportsFalseLogsAndLeavesTheOldFileAlone) {
    WriteText(File(), "{\"CurrentLevel\": 3}");
    Preferences preferences(File());
    preferences.SetInt("CurrentLevel", 4);
    {
        // Lives only inside these braces, so it is destroyed before the checks and the second
        // save.
        const EngineTest::FileSizeLimit full(1);
        EXPECT_FALSE(preferences.Save());
    }
    EXPECT_TRUE(Logged(LogLevel::Error, File().string()));
    EXPECT_EQ(ReadText(File()), "{\"CurrentLevel\": 3}");
    EXPECT_EQ(Entries(), std::vector<std::string>{"preferences.json"});

    // Once the disk takes bytes again, the values still held in memory are saved.
    EXPECT_TRUE(preferences.Save());
    EXPECT_EQ(Preferences(File()).GetInt("CurrentLevel", 0), 4);
}

TEST_F(PreferencesTest, SaveWhereNoFolderCanBeMadeFails) {
    // A regular file stands where a parent folder would be needed, so the folders below it cannot
    // be created.
    WriteText(folder_ / "plain-file", "");
    const fs::path file = folder_ / "plain-file" / "quellbank" / "preferences.json";
    Preferences preferences(file);
    preferences.SetInt("CurrentLevel", 1);
    EXPECT_FALSE(preferences.Save());
    EXPECT_TRUE(Logged(LogLevel::Error, file.string()));

    Preferences nowhere{fs::path()};
    nowhere.SetInt("CurrentLevel", 1);
    EXPECT_EQ(nowhere.GetInt("CurrentLevel", 0), 1);
    EXPECT_FALSE(nowhere.Save());
    EXPECT_FALSE(Lines(LogLevel::Error).empty());
}

TEST_F(PreferencesTest, SaveIntoAReadOnlyFolderFails) {
    WriteText(File(), "{\"CurrentLevel\": 3}");
    // Read and execute still allow listing and entering the folder, but not creating or renaming
    // entries in it. The preferences file has to be written before this point.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    // Root can write regardless of the mode bits, so the save would succeed and the test would
    // prove nothing. TearDown still runs after a skip.
    if (::access(folder_.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "permissions do not bind this user (root)";
    }
    Preferences preferences(File());
    preferences.SetInt("CurrentLevel", 4);
    EXPECT_FALSE(preferences.Save());
    EXPECT_TRUE(Logged(LogLevel::Error, File().string()));
    EXPECT_EQ(ReadText(File()), "{\"CurrentLevel\": 3}");
}

// DefaultPath reads the environment; each case sets it and the fixture puts it back.
class PreferencesPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Copies the text because the pointer from getenv may stop being valid once the
            // variable is changed. nullopt records a variable that was unset, which differs from
            // one set to an empty string.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            Set(name, value);
        }
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(PreferencesPathTest, FollowsXdgDataHomeThenHomeThenTheUserDatabase) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // Copied at once, since getpwuid may return static storage that a later lookup overwrites.
    const fs::path databaseHome = user->pw_dir;
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        fs::path expected;
    };
    // Unset, empty and relative values are all passed over. With "relative/data" and "/home/ann"
    // the path comes from HOME, and with "relative/home" and no XDG_DATA_HOME it comes from the
    // user database. The last case shows that HOME is not needed when XDG_DATA_HOME is absolute.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/ann", "/data/xdg/quellbank/preferences.json"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/quellbank/preferences.json"},
        {"", "/home/ann", "/home/ann/.local/share/quellbank/preferences.json"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/quellbank/preferences.json"},
        {std::nullopt, std::nullopt, databaseHome / ".local/share/quellbank/preferences.json"},
        {std::nullopt, "", databaseHome / ".local/share/quellbank/preferences.json"},
        {std::nullopt, "relative/home", databaseHome / ".local/share/quellbank/preferences.json"},
        {"/data/xdg", std::nullopt, "/data/xdg/quellbank/preferences.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.dataHome.value_or("(unset)") +
                     " HOME=" + c.home.value_or("(unset)"));
        Set("XDG_DATA_HOME", c.dataHome);
        Set("HOME", c.home);
        EXPECT_EQ(Preferences::DefaultPath(), c.expected);
    }
}

}  // namespace

/*
 * Saves one preferences file from several threads and then several processes at once, and checks
 * that the file holds one whole save and that no temporary file stays behind. Each save gives all
 * its keys one value, so a file mixing two saves shows by comparing values. The last two tests use
 * TemporaryFile directly, for its naming, its removal when it is not moved, and the step and error
 * it reports on failure. The fixture keeps all targets in one folder, whose listing afterwards
 * shows any leftover.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "FileSizeLimit.h"
#include "engine/base/FileSync.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

namespace {

namespace fs = std::filesystem;
using Engine::FileSync::TemporaryFile;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, just as an empty file does.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorted because a directory iterator promises no order, and the tests compare whole lists, so a
// stray file fails them as a missing one does.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One save's worth of keys, all with the same value: a file that mixes two
// saves, or holds part of one, shows at once.
constexpr int KeysPerSave = 24;

void Fill(Engine::Preferences& preferences, int value) {
    for (int key = 0; key < KeysPerSave; ++key) {
        preferences.SetInt("Key" + std::to_string(key), value);
    }
}

// Empty when the file holds exactly one whole save.
std::string WholeSaveProblem(const fs::path& file) {
    const Engine::Preferences read(file);
    const auto& values = read.All();
    // This also catches an empty set of values, so begin() can be dereferenced below.
    if (values.size() != KeysPerSave) {
        // The file is read a second time for the message, so while writers run the text may
        // already be a later save than the one that failed.
        return std::to_string(values.size()) + " keys in\n" + ReadText(file);
    }
    const int first = values.begin()->second;
    for (const auto& [key, value] : values) {
        if (value != first) {
            return key + " is from another save than the rest:\n" + ReadText(file);
        }
    }
    return "";
}

class ConcurrentSaves : public testing::Test {
  protected:
    ConcurrentSaves() {
        Engine::Log::SetStandardError(false);
        // The member temp is built before this body runs, so Folder() has a root to work from.
        fs::create_directories(Folder());
    }
    ~ConcurrentSaves() override { Engine::Log::SetStandardError(true); }

    fs::path Folder() const { return temp.Root() / "saves"; }
    fs::path File() const { return Folder() / "preferences.json"; }

    EngineTest::TempFolder temp;
};

TEST_F(ConcurrentSaves, ThreadsSavingOneFileEachLandWhole) {
    constexpr int Writers = 8;
    constexpr int SavesEach = 40;
    // The count runs on across tests in the process, so it is compared with this reading and not
    // with zero.
    const std::uint64_t errorsBefore = Engine::Log::ErrorCount();
    std::atomic<int> failed{0};
    std::atomic<int> writing{Writers};
    // No lock guards this: the reader thread alone appends to it, and the test looks at it after
    // joining that thread.
    std::vector<std::string> torn;

    std::vector<std::thread> writers;
    for (int writer = 0; writer < Writers; ++writer) {
        // The index is copied, since the loop changes it while threads run. The rest is captured
        // by reference and outlives the threads, which are joined below.
        writers.emplace_back([&, writer] {
            // Each thread has its own object, so the threads meet at the file and not in shared
            // memory.
            Engine::Preferences preferences(File());
            for (int save = 0; save < SavesEach; ++save) {
                // No two saves share a value, as save stays below 1000: writer 3 at save 7 fills
                // in 3007.
                Fill(preferences, writer * 1000 + save);
                if (!preferences.Save()) {
                    ++failed;
                }
            }
            --writing;
        });
    }
    // Whatever moment a reader picks, it finds one whole save.
    std::thread reader([&] {
        while (writing > 0) {
            // Until the first save lands there is no file, which is not a torn one.
            if (!fs::exists(File())) {
                continue;
            }
            if (std::string problem = WholeSaveProblem(File()); !problem.empty()) {
                torn.push_back(std::move(problem));
                return;
            }
        }
    });
    for (std::thread& thread : writers) {
        thread.join();
    }
    // The reader ends by itself once the writers have counted down to zero, so it is joined after
    // them.
    reader.join();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore);
    EXPECT_EQ(torn, std::vector<std::string>{});
    EXPECT_EQ(WholeSaveProblem(File()), "");
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"preferences.json"});
}

// Processes share no memory, so a lock inside one process can't keep these saves apart, and
// temporary names must differ between processes too.
TEST_F(ConcurrentSaves, ProcessesSavingOneFileEachLandWhole) {
    constexpr int Processes = 4;
    constexpr int SavesEach = 40;
    std::vector<pid_t> children;
    for (int process = 0; process < Processes; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed: " << errno;
        if (child == 0) {
            // The child's status is its count of failed saves; _exit keeps it
            // out of the test framework's own ending.
            int failures = 0;
            Engine::Preferences preferences(File());
            for (int save = 0; save < SavesEach; ++save) {
                Fill(preferences, process * 1000 + save);
                // At most 40, which fits the 8 bits an exit status keeps.
                failures += preferences.Save() ? 0 : 1;
            }
            ::_exit(failures);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to read, so this comes before WEXITSTATUS.
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves in process " << child;
    }
    EXPECT_EQ(WholeSaveProblem(File()), "");
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"preferences.json"});
}

TEST_F(ConcurrentSaves, TemporaryFilesOfOneTargetAreApartAndGoWhenNotMoved) {
    {
        const TemporaryFile first(File(), "first");
        const TemporaryFile second(File(), "second");
        ASSERT_FALSE(first.Failed());
        ASSERT_FALSE(second.Failed());
        EXPECT_NE(first.Path(), second.Path());
        // A rename can't cross file systems, so the temporary file has to sit beside its target.
        EXPECT_EQ(first.Path().parent_path(), Folder());
        EXPECT_TRUE(first.Path().filename().string().starts_with("preferences.json."));
        EXPECT_EQ(ReadText(first.Path()), "first");
        EXPECT_EQ(ReadText(second.Path()), "second");
    }
    // Neither file was moved, so the end of the block removed both, and the target itself was not
    // created.
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{});

    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // the move.
    std::ofstream(File()) << "old";
    TemporaryFile next(File(), "new");
    EXPECT_FALSE(next.MoveOverTarget().has_value());
    EXPECT_EQ(ReadText(File()), "new");
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"preferences.json"});

    // A name far too long to take a suffix is cut short, not refused.
    const fs::path longName = Folder() / std::string(250, 'n');
    // Names are commonly limited to 255 bytes: 250 fit, but leave five for a suffix.
    TemporaryFile beside(longName, "long");
    EXPECT_FALSE(beside.Failed());
    EXPECT_FALSE(beside.MoveOverTarget().has_value());
    EXPECT_EQ(ReadText(longName), "long");
}

TEST_F(ConcurrentSaves, FailedStepsLeaveNothingBehind) {
    // A folder of its own in the target's place, which no rename can replace.
    const fs::path busy = Folder() / "busy";
    fs::create_directories(busy / "inside");
    struct Case {
        const char* What;
        fs::path Target;
        const char* Step;
        int Error;
        bool LimitFileSize;
    };
    const Case cases[] = {
        {"no folder", Folder() / "missing" / "file.json", "creating", ENOENT, false},
        {"disk refuses the bytes", Folder() / "file.json", "writing", EFBIG, true},
        {"a folder in the way", busy, "renaming", EISDIR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Declared outside the block, so it can be checked after the temporary file and the size
        // limit are gone.
        std::optional<Engine::FileSync::Failure> failed;
        {
            std::optional<EngineTest::FileSizeLimit> limit;
            if (c.LimitFileSize) {
                limit.emplace(1);
            }
            TemporaryFile temporary(c.Target, "more than a byte");
            // Failures to create or write are reported here as well as failed renames, so one call
            // serves all the cases.
            failed = temporary.MoveOverTarget();
            // Checked while the object still lives, so a failed move has to clean up without
            // waiting for the destructor. symlink_status does not follow links, so even a dangling
            // one would count as a leftover.
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary.Path()))) << temporary.Path();
        }
        ASSERT_TRUE(failed.has_value());
        EXPECT_STREQ(failed->Step, c.Step);
        EXPECT_EQ(failed->Error, c.Error);
        EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"busy"});
    }
    EXPECT_EQ(Entries(busy), std::vector<std::string>{"inside"});
}

}  // namespace

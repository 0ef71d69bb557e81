/*
 * Tests the host from the command line inwards: how options are parsed, which content folder is
 * chosen, and what a headless run returns, reports and saves. The Host fixture writes a two-object
 * scene to a temporary folder and registers the scripts Announcer and Failing, so that RunHost
 * plays a game whose events are known in advance. The tests then compare the exit status, the
 * captured output, the JSON report and the saved preferences. The statuses they expect are 0 for a
 * run that went well, 1 for one that failed and 2 for a refused command line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/ContentLocation.h"
#include "app/Host.h"
#include "app/HostOptions.h"
#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"

namespace {

using Quellbank::Host::HostOptions;
using testing::HasSubstr;

// Plays a tiny game: starts at once, finishes when Tab goes down, and leaves
// a trace of the random source in the preferences.
class Announcer : public Engine::Behaviour {
  public:
    int Level = 1;
    static void DescribeFields(Engine::Fields<Announcer>& fields) {
        fields.Field("level", &Announcer::Level);
    }

  protected:
    void OnCreate() override {
        // Sent on creation, so a run of this scene has one notification even if Tab is never
        // pressed.
        GetRuntime().GetPublisher().GameStarted(Level);
        // The roll depends on the run's seed, which lets a test tell equal runs from different
        // ones by a single number.
        GetRuntime().GetPreferences().SetInt("Roll", GetRandom().Range(0, 1000000));
    }
    void OnUpdate() override {
        if (GetInput().GetKeyDown(Engine::Key::Tab)) {
            // Stores the frame's own number, so that a test can check that scripted input arrives
            // in the frame the script names.
            GetRuntime().GetPreferences().SetInt("FinishedAt", static_cast<int>(GetTime().Frame()));
            GetRuntime().GetPublisher().GameFinished(true, 2.5f);
        }
    }
    // Written at the last possible moment: the key reaches the saved file only if saving comes
    // after teardown.
    void OnTeardown() override { GetRuntime().GetPreferences().SetInt("TornDown", 1); }
};

// Fails where it is told to, as a broken scene script would; "warning" only
// warns, which is no failure.
class Failing : public Engine::Behaviour {
  public:
    // The name of the hook that is to throw: "create", "update" or "teardown". "warning" matches
    // no hook and so throws nowhere.
    std::string When;
    static void DescribeFields(Engine::Fields<Failing>& fields) {
        fields.Field("when", &Failing::When);
    }

  protected:
    void OnCreate() override { Fail("create"); }
    // Throws anew in each frame, so the number of errors grows with the length of the run.
    void OnUpdate() override { Fail("update"); }
    void OnTeardown() override { Fail("teardown"); }

  private:
    void Fail(const std::string& hook) {
        // Tied to one hook so that the warning is logged once in a run, not once a frame.
        if (When == "warning" && hook == "create") {
            Engine::Log::Warning("a warning is not an error");
        }
        if (When == hook) {
            throw std::runtime_error("broken in " + hook);
        }
    }
};

// A temporary folder that lasts as long as the object. Process id and counter make its name unique
// among parallel test programs and among the folders of one program.
class Folder {
  public:
    Folder() {
        static std::atomic<int> counter{0};
        root_ =
            std::filesystem::temp_directory_path() /
            ("quellbank-host-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~Folder() {
        // Errors are dropped, as a destructor must not throw and a leftover folder is no reason to
        // fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // Joins the names without touching the disk, so it also serves to name files and folders that
    // are meant to be missing.
    std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }
    // Makes the parent folders as needed and returns the full path as a string, ready to be put on
    // a command line. Binary mode keeps the line ends exactly as given.
    std::string Write(const std::string& relative, const std::string& text) const {
        const auto path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

  private:
    std::filesystem::path root_;
};

// The fixture shares its name with the namespace Quellbank::Host, which is why the code here
// spells the namespace out in full.
class Host : public testing::Test {
  protected:
    Host() {
        Engine::Log::SetStandardError(false);
        // Two objects, a number the report test counts on. The camera has no script of the test's,
        // so every notification comes from the Announcer.
        folder.Write("content/scene.json", R"({"objects": [
            {"name": "game", "components": [{"type": "Test.Announcer", "fields": {"level": 1}}]},
            {"name": "camera", "components": [{"type": "Engine.Camera"}]}]})");
        // A folder that is not created, so that a run cannot fall back on a real source tree when
        // its content is not found.
        setup.SourceContent = folder.Path("no-source-tree");
        setup.Prepare = [](Engine::Runtime& runtime) {
            // These names must match the "type" strings in the scenes written by the tests.
            runtime.Types().RegisterComponent<Announcer>("Test.Announcer");
            runtime.Types().RegisterComponent<Failing>("Test.Failing");
        };
    }
    ~Host() override { Engine::Log::SetStandardError(true); }

    // Passes the arguments on as they are, for tests of the command line itself; Headless adds the
    // usual ones. Clearing both streams first keeps the text of an earlier run out of the checks.
    int Run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return Quellbank::Host::RunHost(arguments, setup, out, err);
    }
    std::vector<std::string> Headless(std::vector<std::string> more) {
        // The order matters: a later test replaces the content path by its index, 2.
        std::vector<std::string> arguments = {"--headless",
                                              "--content",
                                              folder.Path("content").string(),
                                              "--prefs",
                                              folder.Path("prefs.json").string(),
                                              "--report",
                                              folder.Path("report.json").string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    nlohmann::json Report() const {
        std::ifstream in(folder.Path("report.json"));
        return nlohmann::json::parse(in);
    }

    Folder folder;
    Quellbank::Host::HeadlessSetup setup;
    std::ostringstream out;
    std::ostringstream err;
};

// Covers both "--seed=N" and "--frames N". The seed is the largest 32-bit value, 4294967295, which
// a signed parse would lose.
TEST(HostOptionsTest, ReadsEveryOptionInBothSpellings) {
    const std::vector<std::string> arguments = {
        "--headless", "--frames", "600",       "--seed=4294967295", "--input", "in.txt",
        "--content",  "c",        "--prefs=p", "--report",          "r.json",  "--until-finished"};
    const HostOptions options = Quellbank::Host::ParseHostOptions(arguments);
    EXPECT_TRUE(options.Headless);
    EXPECT_EQ(options.Frames, 600u);
    EXPECT_EQ(options.Seed, 4294967295u);
    EXPECT_EQ(options.Input, std::filesystem::path("in.txt"));
    EXPECT_EQ(options.Content, std::filesystem::path("c"));
    EXPECT_EQ(options.Preferences, std::filesystem::path("p"));
    EXPECT_EQ(options.Report, std::filesystem::path("r.json"));
    EXPECT_TRUE(options.UntilFinished);
    const std::vector<std::string> plain = {"--headless", "--frames", "0"};
    // Without --seed the seed is 1, not a random one, so plain runs repeat too. Zero frames is a
    // valid length for a headless run.
    EXPECT_EQ(Quellbank::Host::ParseHostOptions(plain).Seed, 1u);

    // The frames to draw come sorted and once each; the run lasts to the last.
    const std::vector<std::string> pictures = {"--screenshot", "dir",      "--at=600,60,1,60",
                                               "--autopilot",  "--record", "r.txt"};
    const HostOptions many = Quellbank::Host::ParseHostOptions(pictures);
    // "600,60,1,60" names 60 twice and is out of order; it becomes 1, 60, 600, and the run gets
    // its 600 frames without a --frames option.
    EXPECT_EQ(many.ShotFrames, (std::vector<std::uint64_t>{1, 60, 600}));
    EXPECT_EQ(many.Frames, 600u);
    EXPECT_TRUE(many.Autopilot);
    EXPECT_EQ(many.Record, std::filesystem::path("r.txt"));
    // A replay in the window is allowed: its input is the recording.
    const std::vector<std::string> replay = {"--input", "i.txt"};
    EXPECT_EQ(Quellbank::Host::ParseHostOptions(replay).Input, std::filesystem::path("i.txt"));
}

TEST_F(Host, RefusesCommandLinesItCannotFollow) {
    // The messages are matched as substrings, so an entry may hold just the start of one. Several
    // cases sit right at a limit: 10000001 frames and seed 4294967296 are each one too many.
    // "in.txt" and "./in.txt" show that the script and the recording are compared as places on
    // disk, not as spelled.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--headless", "--frames", "10", "--fast"}, "unknown option \"--fast\" (see --help)"},
        {{"--headless", "--frames", "10", "extra"}, "unexpected argument \"extra\""},
        {{"--headless"}, "--headless needs --frames N"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--frames", "ten"},
         "--frames expects a whole number from 0 to 10000000, not \"ten\""},
        {{"--headless", "--frames", "-1"}, "--frames expects a whole number"},
        {{"--headless", "--frames", "10000001"}, "--frames expects a whole number"},
        {{"--headless", "--frames", "5x"}, "--frames expects a whole number"},
        {{"--headless", "--frames", "5", "--seed", "4294967296"},
         "--seed expects a whole number from 0 to 4294967295"},
        {{"--headless", "--frames", "5", "--seed="}, "--seed expects a whole number"},
        {{"--headless", "--frames", "5", "--report", ""}, "--report needs a path"},
        {{"--headless=yes", "--frames", "5"}, "--headless takes no value"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N (1 or more)"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs --frames N (1 or more)"},
        {{"--headless", "--frames", "5", "--screenshot", "a.png"},
         "--screenshot draws a picture, which a --headless run does not"},
        {{"--at", "5"}, "--at lists the frames of --screenshot DIR"},
        {{"--screenshot", "shots", "--at", "5,0"}, "--at lists frames from 1 on"},
        {{"--screenshot", "shots", "--at", "5,,6"}, "--at expects a whole number"},
        {{"--screenshot", "shots", "--at", "60,600", "--frames", "100"},
         "--at lists frame 600, after the last frame the run has (--frames 100)"},
        {{"--headless", "--frames", "5", "--autopilot", "--input", "in.txt"},
         "--autopilot plays the game itself and --input replays a script"},
        {{"--headless", "--frames", "5", "--input", "in.txt", "--record", "./in.txt"},
         "--record would write over the script that --input plays"},
        {{"--check-content", "--autopilot"}, "--check-content runs no game"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(Run(arguments), 2) << message;
        EXPECT_THAT(err.str(), HasSubstr("quellbank: " + message));
    }
}

// The window itself is tested with the real executable (tests/render), where
// a GL context is allowed its driver's leaks.
TEST_F(Host, HelpListsEveryOption) {
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* option :
         {"--headless", "--screenshot", "--at", "--frames", "--until-finished", "--seed", "--input",
          "--record", "--autopilot", "--content", "--prefs", "--report", "--help", "--version"}) {
        EXPECT_THAT(out.str(), HasSubstr(option));
    }
    EXPECT_THAT(out.str(), HasSubstr("Exit status:"));
}

TEST_F(Host, HeadlessRunReportsWhatHappened) {
    // Frames are numbered from 0, so this is the sixth frame of the run.
    const std::string input = folder.Write("input.txt", "frame 5 key Tab\n");
    EXPECT_EQ(Run(Headless({"--frames", "20", "--seed", "7", "--input", input})), 0) << err.str();
    nlohmann::json report = Report();
    // Finishing the game in frame 5 does not end the run: without --until-finished it goes on for
    // the 20 frames asked for.
    EXPECT_EQ(report["frames"], 20);
    EXPECT_EQ(report["seed"], 7);
    EXPECT_EQ(report["sceneObjects"], 2);
    // The whole list is compared, so an extra notification or another order fails as well. The
    // score 2.5 is exact in binary, which makes the comparison of floating numbers reliable.
    EXPECT_EQ(report["notifications"], nlohmann::json::parse(R"([
        {"name": "GameStarted", "level": 1},
        {"name": "GameFinished", "levelComplete": true, "score": 2.5}])"));
    EXPECT_EQ(report["preferences"]["FinishedAt"], 5);
    const int roll = report["preferences"]["Roll"];
    // Saved at the end of the run, after the scene's teardown.
    const Engine::Preferences saved(folder.Path("prefs.json"));
    EXPECT_EQ(saved.GetInt("Roll", -1), roll);
    EXPECT_EQ(saved.GetInt("TornDown", 0), 1);

    // --until-finished stops in the frame that sent the notification.
    std::filesystem::remove(folder.Path("prefs.json"));
    // The stored preferences were removed first, so this run starts from the same state as the
    // first one and an equal roll can come only from the seed.
    EXPECT_EQ(
        Run(Headless({"--frames", "20", "--seed", "7", "--input", input, "--until-finished"})), 0);
    report = Report();
    // Frames 0 to 5 make six; the finishing frame itself is counted.
    EXPECT_EQ(report["frames"], 6);
    // The same seed gives the same run; another seed another one.
    EXPECT_EQ(report["preferences"]["Roll"], roll);
    // The preferences of the last run are still there, but OnCreate writes a new roll over the old
    // one.
    EXPECT_EQ(Run(Headless({"--frames", "1", "--seed", "8"})), 0);
    EXPECT_NE(Report()["preferences"]["Roll"], roll);
    // No input script this time, so only GameStarted is sent.
    EXPECT_EQ(Report()["notifications"].size(), 1u);
}

// A headless run is a test or a tool, not the player's game: without --prefs
// it neither reads nor writes the save in the data folder, and says nothing
// of saving, as its preferences are meant to live in memory.
TEST_F(Host, HeadlessRunWithoutPrefsLeavesTheDataFolderAlone) {
    const std::filesystem::path data = folder.Path("data");
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is set again.
    const std::string kept = before != nullptr ? before : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Declared before the sink, so that it is destroyed after the sink's handle; the lambda holds
    // a reference to it.
    std::vector<std::string> lines;
    const Engine::Log::SinkHandle sink = Engine::Log::AddSink(
        [&](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const std::string input = folder.Write("input.txt", "frame 2 key Tab\n");
    // Spelled out instead of using Headless, which would add the --prefs that this test has to do
    // without.
    const int status = Run({"--headless", "--frames", "5", "--content",
                            folder.Path("content").string(), "--input", input});
    // The environment belongs to the whole process, so it is put back before anything is checked.
    // A variable that was not set is removed again, as an empty one is not the same as none.
    if (before != nullptr) {
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(status, 0) << err.str();
    // Nobody made this folder, so its mere existence would show that the run had written there.
    EXPECT_FALSE(std::filesystem::exists(data));
    for (const std::string& line : lines) {
        EXPECT_THAT(line, testing::Not(HasSubstr("preferences")));
    }
}

// The game goes on past a script that throws, so only the exit status can
// tell a tool that the run it asked for is not the one it got.
TEST_F(Host, ErrorLoggedInAHeadlessRunFailsItAfterTheReport) {
    // One way of failing, with the exit status, the error count in the report and the exact error
    // text expected for it.
    struct Case {
        const char* When;
        int Status;
        int Errors;
        const char* Says;
    };
    // The run lasts five frames, so a throw in each update gives five errors, while creation and
    // teardown happen once and give one. The text changes between "error" and "errors" with the
    // count.
    const Case cases[] = {
        {"create", 1, 1, "quellbank: the run logged 1 error\n"},
        {"update", 1, 5, "quellbank: the run logged 5 errors\n"},
        // After the last frame, while the scene is torn down: still counted.
        {"teardown", 1, 1, "quellbank: the run logged 1 error\n"},
        {"warning", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.When);
        // Otherwise the report of the case before could pass for this one's.
        std::filesystem::remove(folder.Path("report.json"));
        const std::string content = std::string("failing-") + c.When;
        // The Announcer stands beside the broken object to show that one script's failure does not
        // stop another.
        folder.Write(content + "/scene.json", std::string(R"({"objects": [
            {"name": "game", "components": [{"type": "Test.Announcer", "fields": {"level": 1}}]},
            {"name": "broken", "components": [{"type": "Test.Failing", "fields": {"when": ")") +
                                                  c.When + R"("}}]}]})");
        std::vector<std::string> arguments = Headless({"--frames", "5"});
        // Index 2 is the value after --content in the list that Headless builds.
        arguments[2] = folder.Path(content).string();
        EXPECT_EQ(Run(arguments), c.Status) << err.str();
        // An assertion that ends the test here, as reading a missing report would only throw a
        // less helpful parse error.
        ASSERT_TRUE(std::filesystem::exists(folder.Path("report.json"))) << err.str();
        const nlohmann::json report = Report();
        EXPECT_EQ(report["errors"], c.Errors);
        // All five frames are run in each case, even when a script throws in every one of them.
        EXPECT_EQ(report["frames"], 5);
        EXPECT_EQ(report["notifications"].size(), 1u);
        // Compared as a whole, not as a substring: the summary line is all that is printed, and a
        // mere warning prints nothing.
        EXPECT_EQ(err.str(), c.Says);
    }
}

// These command lines are well formed, so the status is 1, not the 2 of a refused one.
TEST_F(Host, RunThatCannotBeMadeFailsWithItsReason) {
    // The reason names the place in the scene as a path with indices from 0: the first component
    // of the first object.
    folder.Write("broken/scene.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
    const std::string script = folder.Write("bad-input.txt", "frame 1 wiggle\n");
    // The cases run from the content folder over the scene and the input script to the report. The
    // last one shows that missing parent folders of the report are not created but make the run
    // fail.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--headless", "--frames", "1", "--content", folder.Path("missing").string()},
         "the content folder \"" + folder.Path("missing").string() + "\" does not exist"},
        {{"--headless", "--frames", "1", "--content", folder.Path("broken").string()},
         "scene.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {Headless({"--frames", "1", "--input", folder.Path("none.txt").string()}), "none.txt"},
        {Headless({"--frames", "1", "--input", script}), "bad-input.txt:1: "},
        {{"--headless", "--frames", "1", "--content", folder.Path("content").string(), "--prefs",
          folder.Path("prefs.json").string(), "--report",
          folder.Path("no/such/folder/report.json").string()},
         "the report \"" + folder.Path("no/such/folder/report.json").string() +
             "\" could not be written"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(Run(arguments), 1) << message;
        EXPECT_THAT(err.str(), HasSubstr(message));
    }
}

TEST(ContentLocationTest, GivenThenInstalledThenSourceTree) {
    Folder folder;
    // An empty file will do for the executable, as only its place on disk matters: from prefix/bin
    // the search leads to prefix/share/quellbank/content.
    folder.Write("prefix/bin/quellbank", "");
    folder.Write("source/content/scene.json", "{}");
    const auto executable = folder.Path("prefix/bin/quellbank");
    const auto source = folder.Path("source/content");
    using Quellbank::Host::FindContentFolder;

    // The installed folder does not exist yet, so the source tree is the one left.
    EXPECT_EQ(FindContentFolder(std::nullopt, executable, source), source);
    folder.Write("prefix/share/quellbank/content/scene.json", "{}");
    // Both exist now, and the installed one goes before the source tree.
    EXPECT_EQ(FindContentFolder(std::nullopt, executable, source),
              folder.Path("prefix/share/quellbank/content"));
    // A folder given outright wins over the installed one, though that is still there.
    EXPECT_EQ(FindContentFolder(folder.Path("source/content"), executable, source), source);
    // Nothing is given, nothing is installed beside this executable and the source tree is
    // missing, so there is no folder to return.
    EXPECT_THROW(FindContentFolder(std::nullopt, folder.Path("elsewhere/bin/quellbank"),
                                   folder.Path("gone")),
                 Quellbank::Host::HostError);
}

}  // namespace

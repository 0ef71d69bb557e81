#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameHostSupport.h"
#include "engine/prefs/Preferences.h"

namespace {

using testing::HasSubstr;

using GameTest::MenuContent;
using GameTest::ShippedContent;
using GameOptions = GameTest::GameHost;

TEST_F(GameOptions, LevelIsStoredBeforeTheSceneLoadsAndKept) {
    ASSERT_EQ(Run({"--frames", "3", "--level", "-3"}), 0) << err.str();
    nlohmann::json report = Report();
    EXPECT_EQ(report["currentLevel"], -3);
    EXPECT_EQ(report["activePlatformSet"], 3);
    EXPECT_EQ(report["entities"]["gameplay"], nullptr) << "nobody pressed start";
    EXPECT_EQ(report["entities"]["menu"]["StartGameRequest"], 0);
    EXPECT_EQ(Engine::Preferences(root / "prefs.json").GetInt("CurrentLevel", 0), -3);

    // Without --level the stored one goes on.
    ASSERT_EQ(Run({"--frames", "1"}), 0) << err.str();
    EXPECT_EQ(Report()["currentLevel"], -3);
    ASSERT_EQ(Run({"--frames", "1", "--level=5"}), 0) << err.str();
    EXPECT_EQ(Report()["activePlatformSet"], 1);
}

TEST_F(GameOptions, PressStartClicksTheStartButtonInTheFirstFrame) {
    ASSERT_EQ(Run({"--frames", "1", "--level", "4", "--press-start"}), 0) << err.str();
    const nlohmann::json report = Report();
    EXPECT_EQ(report["activePlatformSet"], 2);
    EXPECT_EQ(report["currentLevel"], 4);
    // The first run phase came in the same frame and made the crowd of one.
    EXPECT_EQ(report["entities"]["gameplay"]["PlayerAgentComponent"], 1);
    EXPECT_EQ(report["entities"]["gameplay"]["ChangeAgentsCountRequest"], 0);
    EXPECT_EQ(report["entities"]["gameplay"]["RaftComponent"], 1);
    EXPECT_EQ(report["entities"]["menu"]["StartGameRequest"], 0);
}

TEST_F(GameOptions, PressStartKeepsTheInputScript) {
    std::ofstream(root / "input.txt") << "frame 2 key Tab\n";
    ASSERT_EQ(Run({"--frames", "4", "--press-start", "--input", (root / "input.txt").string()}), 0)
        << err.str();
    // The crowd of one, then the Tab key's test crowd of the fixture's 7.
    EXPECT_EQ(Report()["entities"]["gameplay"]["PlayerAgentComponent"], 7);
}

TEST_F(GameOptions, PressStartWithoutAStartButtonIsAFailedRun) {
    std::filesystem::create_directories(root / "bare");
    std::ofstream(root / "bare" / "scene.json") << R"({"objects": [{"name": "nothing"}]})";
    EXPECT_EQ(Run({"--frames", "1", "--press-start"}, root / "bare"), 1);
    EXPECT_THAT(err.str(), HasSubstr("--press-start: the scene in"));
    EXPECT_THAT(err.str(), HasSubstr("has no start button"));

    // Without the option the same scene runs, and the report says there is no game in it.
    ASSERT_EQ(Run({"--frames", "1"}, root / "bare"), 0) << err.str();
    EXPECT_EQ(Report()["activePlatformSet"], nullptr);
    EXPECT_EQ(Report()["entities"], nlohmann::json::parse(R"({"menu": null, "gameplay": null})"));
}

TEST_F(GameOptions, RefusesValuesItCannotFollow) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frames", "1", "--level", "four"},
         "--level expects a whole number from -2147483648 to 2147483647, not \"four\""},
        {{"--frames", "1", "--level", "2147483648"}, "--level expects a whole number"},
        {{"--frames", "1", "--level", "4.5"}, "--level expects a whole number"},
        {{"--frames", "1", "--level="}, "--level expects a whole number"},
        {{"--frames", "1", "--press-start=yes"}, "--press-start takes no value"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(Run(arguments), 2) << message;
        EXPECT_THAT(err.str(), HasSubstr("quellbank: " + message));
    }
    // In a window the tap is the player's.
    out.str("");
    err.str("");
    const std::vector<std::string> windowed = {"--press-start"};
    EXPECT_EQ(Quellbank::Host::RunHost(windowed, setup, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("--press-start taps the start button in --headless runs"));

    const std::vector<std::string> help = {"--help"};
    EXPECT_EQ(Quellbank::Host::RunHost(help, setup, out, err), 0);
    EXPECT_THAT(out.str(), HasSubstr("--level N"));
    EXPECT_THAT(out.str(), HasSubstr("--press-start"));
}

// Whole runs of the shipped game with nobody steering: the first set's course
// is run straight through to the stairs, while on the second the crowd meets
// a river with no raft on its line and drowns.
// No river is crossed without the player: no raft lies on the crowd's line
// where a river begins, so a run nobody steers drowns in every set.
TEST_F(GameOptions, AnUnsteeredRunDrownsInEverySet) {
    for (const int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        std::filesystem::remove(root / "prefs.json");
        ASSERT_EQ(Run({"--level", std::to_string(level), "--press-start", "--until-finished",
                       "--frames", "4000"},
                      ShippedContent),
                  0)
            << err.str();
        const nlohmann::json report = Report();
        EXPECT_EQ(report["outcome"], "lose");
        EXPECT_EQ(report["notifications"].back()["levelComplete"], false);
        EXPECT_EQ(report["preferences"]["CurrentLevel"], level) << "a loss keeps the level";
        EXPECT_EQ(report["entities"]["gameplay"]["FinishGameRequest"], 0);
        EXPECT_EQ(report["entities"]["gameplay"]["PlayerAgentComponent"], 0);
        EXPECT_TRUE(report["finale"].is_null());
    }
}

}  // namespace

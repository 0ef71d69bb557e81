#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../game/GameTestSupport.h"
#include "app/HeadlessRun.h"
#include "app/HostOptions.h"
#include "app/RunObserver.h"
#include "engine/base/Log.h"
#include "engine/input/Key.h"
#include "engine/ui/UiRect.h"
#include "game/GameTypes.h"

namespace {

using nlohmann::json;

// The object at a path of names from the top of a scene file.
json& At(json& scene, const std::vector<std::string>& path) {
    json* found = &scene;
    for (const std::string& name : path) {
        json& objects = found == &scene ? scene.at("objects") : found->at("children");
        const auto named = std::find_if(objects.begin(), objects.end(), [&](const json& object) {
            return object.value("name", "") == name;
        });
        if (named == objects.end()) {
            throw std::runtime_error("no object " + name + " in the scene");
        }
        found = &*named;
    }
    return *found;
}

// The shipped game as the host runs it headless, each run with preferences
// of its own.
class ShippedRun : public testing::Test {
  protected:
    ShippedRun() {
        Engine::Log::SetStandardError(false);
        setup.SourceContent = GameTest::ShippedContent;
        setup.Prepare = [](Engine::Runtime& runtime) {
            Quellbank::RegisterGameTypes(runtime.Types());
        };
    }
    ~ShippedRun() override { Engine::Log::SetStandardError(true); }

    json Run(std::vector<std::string> arguments) {
        const std::filesystem::path prefs =
            folder.Root() / ("prefs-" + std::to_string(runs++) + ".json");
        arguments.insert(arguments.begin(), {"--headless", "--prefs", prefs.string()});
        return Quellbank::Host::RunHeadless(Quellbank::Host::ParseHostOptions(arguments), setup);
    }

    // The shipped content with level 1's finish line moved up to z 12, right
    // after the start, and its staircase gap units beyond it; Tab asks for a
    // crowd of one row of each width.
    std::filesystem::path ShortCourse(float gap) {
        const std::filesystem::path copy = folder.Root() / ("course-" + std::to_string(runs));
        std::filesystem::copy(GameTest::ShippedContent, copy,
                              std::filesystem::copy_options::recursive);
        std::ifstream in(copy / "scene.json");
        json scene = json::parse(in);
        in.close();
        constexpr float finish = 12.0f;
        At(scene, {"PlatformsLevel1", "FinishLine"})["position"][2] = finish;
        At(scene, {"PlatformsLevel1", "Stairs"})["position"][2] = finish + gap;
        At(scene, {"TestSettings"})["components"][0]["fields"]["agentsCount"] = 25;
        std::ofstream(copy / "scene.json") << scene.dump(2);
        std::ofstream(copy / "tab.txt") << "frame 10 key Tab\n";
        return copy;
    }

    GameTest::TempFolder folder;
    Quellbank::Host::HeadlessSetup setup;
    int runs = 0;
};

// What holds for every finale, whatever the course: the rows hold the tower's
// agents, widest at the bottom, and the step's factor is the one its label shows.
void ExpectConsistentFinale(const json& report) {
    const json& finale = report["finale"];
    ASSERT_TRUE(finale.is_object()) << report.dump(2);
    const int agents = finale["agents"];
    EXPECT_GE(agents, 1);
    EXPECT_EQ(agents, report["crowd"]["current"]) << "every agent stays on its step";
    const std::vector<int> rows = finale["rows"];
    EXPECT_EQ(std::accumulate(rows.begin(), rows.end(), 0), agents);
    EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend())) << finale["rows"].dump();
    EXPECT_TRUE(finale["stackedBeforeStairs"].is_boolean());
    const int step = finale["highestStep"];
    ASSERT_GE(step, 1);
    EXPECT_NEAR(finale["multiplier"].get<double>(), 1.0 + 0.2 * (step - 1), 1e-5);
}

void ExpectFinishedIn(const json& report, const char* outcome) {
    EXPECT_EQ(report["outcome"], outcome);
    ASSERT_TRUE(report["finishFrame"].is_number());
    EXPECT_EQ(report["frames"], report["finishFrame"].get<int>() + 1);
    EXPECT_GE(report["crowd"]["largest"], report["crowd"]["current"]);
}

TEST_F(ShippedRun, AWinEndsWithTheTowerOnTheStairs) {
    const json report =
        Run({"--level", "1", "--autopilot", "--until-finished", "--frames", "6000"});
    ExpectFinishedIn(report, "win");
    ExpectConsistentFinale(report);
}

TEST_F(ShippedRun, ACrowdLostInTheRiverHasNoFinale) {
    const json report =
        Run({"--level", "2", "--press-start", "--until-finished", "--frames", "6000"});
    ExpectFinishedIn(report, "lose");
    EXPECT_EQ(report["crowd"]["current"], 0);
    EXPECT_GE(report["crowd"]["largest"], 1);
    EXPECT_TRUE(report["finale"].is_null());
}

TEST_F(ShippedRun, ARunStoppedBeforeTheEndTellsNoEnding) {
    // At the menu, and on the way.
    const json menu = Run({"--frames", "30"});
    EXPECT_EQ(menu["crowd"], json::parse(R"({"current": 0, "largest": 0})"));
    const json running = Run({"--level", "1", "--press-start", "--frames", "300"});
    EXPECT_GE(running["crowd"]["current"], 1);
    EXPECT_GE(running["crowd"]["largest"], running["crowd"]["current"]);
    for (const json& report : {menu, running}) {
        EXPECT_TRUE(report["outcome"].is_null());
        EXPECT_TRUE(report["finishFrame"].is_null());
        EXPECT_TRUE(report["finale"].is_null());
    }
}

// Stacking takes 2.4 seconds for a crowd of 25: stairs 3 units past the line
// are touched long before, stairs 50 units past it only well after.
TEST_F(ShippedRun, TheTowerCountsAsStackedOnlyWhenItStoodCompleteBeforeTheStairs) {
    for (const auto& [gap, stacked] : {std::pair{3.0f, false}, std::pair{50.0f, true}}) {
        SCOPED_TRACE(gap);
        const std::filesystem::path course = ShortCourse(gap);
        const json report =
            Run({"--content", course.string(), "--input", (course / "tab.txt").string(), "--level",
                 "1", "--press-start", "--until-finished", "--frames", "3000"});
        ExpectFinishedIn(report, "win");
        ExpectConsistentFinale(report);
        const json& finale = report["finale"];
        EXPECT_EQ(finale["agents"], 25);
        EXPECT_EQ(finale["rows"], json::parse("[11, 9, 3, 1, 1]"));
        EXPECT_EQ(finale["stackedBeforeStairs"], stacked);
        if (stacked) {
            // Each row walks into the step of its own height.
            EXPECT_EQ(finale["highestStep"], 5);
        }
    }
}

// The observer driven by hand, so that the run can go on past a restart.
class Restart : public testing::Test, public GameTest::GameRun {
  protected:
    void Frame() {
        runtime.RunFrame();
        observer.AfterFrame(++frames, runtime, publisher);
    }
    void Tap(Engine::Button& button) {
        input.Tap(button.GetComponent<Engine::UiRect>()->WorldRect().Center());
        Frame();
    }

    Quellbank::Host::RunObserver observer;
    std::uint64_t frames = 0;
};

TEST_F(Restart, LeavesTheKeysAsTheFirstGameEnded) {
    Preferences().SetInt("CurrentLevel", 2);
    Load(GameTest::ShippedContent);
    Tap(StartButton());
    while (!publisher.HasGameFinished() && frames < 3000) {
        Frame();
    }
    for (int i = 0; i < 240; ++i) {
        Frame();
    }
    const json ended = observer.Keys();
    ASSERT_EQ(ended["outcome"], "lose");

    Tap(RestartButton());
    // A second game with a larger crowd than the first had, lost again.
    Tap(StartButton());
    input.PressKey(Engine::Key::Tab);
    Frame();
    ASSERT_EQ(GameTest::CountOf(*Gameplay().GetWorld(), "PlayerAgentComponent"), 40u);
    for (int i = 0; i < 600 && publisher.Notifications().size() < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(observer.Keys(), ended);
}

}  // namespace

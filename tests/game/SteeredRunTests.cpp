#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameTestSupport.h"
#include "app/Autopilot.h"
#include "engine/ScriptedInput.h"

namespace {

using GameTest::GameRun;
using Quellbank::Host::Autopilot;

class SteeredRun : public testing::TestWithParam<int>, public GameRun {
  protected:
    // Plays from the menu until the game is finished or the frames run out.
    void Play(Engine::InputSource& player, int level) {
        runtime.SetInputSource(&player);
        Preferences().SetInt("CurrentLevel", level);
        Load(GameTest::ShippedContent);
        for (int frame = 0; frame < 6000 && !publisher.HasGameFinished(); ++frame) {
            runtime.RunFrame();
        }
    }
};

TEST_P(SteeredRun, ThePilotWinsTheSet) {
    Autopilot pilot(runtime);
    Play(pilot, GetParam());
    ASSERT_TRUE(publisher.HasGameFinished());
    EXPECT_TRUE(publisher.Notifications().back().LevelComplete);
    EXPECT_FALSE(pilot.HandedOver());
}

INSTANTIATE_TEST_SUITE_P(PlatformSets, SteeredRun, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// A person who puts a finger down as the run starts and does nothing
// more: from that touch on the pilot steers no longer, so the crowd meets the
// river unsteered, as the second set is made for, and drowns.
TEST(SteeredHandOver, APersonsFirstTouchTakesOverForTheRestOfTheRun) {
    GameRun run;
    Engine::ScriptedInput person = Engine::ScriptedInput::Parse(
        "frame 1 touch-down 3 100 100\nframe 2 touch-up 3\n", "person.txt");
    std::uint64_t frame = 0;
    Autopilot pilot(run.runtime, &person, [&] { return frame == 1; });
    run.runtime.SetInputSource(&pilot);
    run.Preferences().SetInt("CurrentLevel", 2);
    run.Load(GameTest::ShippedContent);
    for (; frame < 6000 && !run.publisher.HasGameFinished(); ++frame) {
        run.runtime.RunFrame();
    }
    EXPECT_TRUE(pilot.HandedOver());
    ASSERT_TRUE(run.publisher.HasGameFinished());
    EXPECT_FALSE(run.publisher.Notifications().back().LevelComplete);
}

}  // namespace

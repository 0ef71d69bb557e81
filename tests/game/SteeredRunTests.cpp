#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

#include "GameTestSupport.h"
#include "app/Autopilot.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "game/StairStep.h"
#include "game/StairsTrophy.h"
#include "game/ViewScripts.h"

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

    // Once the hops are over, the trophy stands on the step the top of the
    // tower reached, beside the highest runner.
    for (int frame = 0; frame < 60; ++frame) {
        runtime.RunFrame();
    }
    const std::vector<Engine::Ref<Quellbank::StairsTrophy>> trophies =
        runtime.ActiveScene().FindObjectsOfType<Quellbank::StairsTrophy>();
    ASSERT_EQ(trophies.size(), 1u);
    float highest = -1.0e9f;
    for (const Engine::Ref<Quellbank::PlayerAgent>& agent :
         runtime.ActiveScene().FindObjectsOfType<Quellbank::PlayerAgent>()) {
        highest = std::max(highest, agent->GetTransform().Position().y);
    }
    const glm::vec3 trophy = trophies[0]->GetTransform().Position();
    bool onAStep = false;
    for (const Engine::Ref<Quellbank::StairStep>& step :
         runtime.ActiveScene().FindObjectsOfType<Quellbank::StairStep>()) {
        onAStep = onAStep || glm::length(trophies[0]->PlaceOn(*step) - trophy) < 0.01f;
    }
    EXPECT_TRUE(onAStep) << trophy.x << " " << trophy.y << " " << trophy.z;
    EXPECT_NEAR(trophy.y, highest, 0.6f);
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

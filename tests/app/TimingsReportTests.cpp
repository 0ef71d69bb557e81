/*
 * Checks the timings section of a run's report against the groups that produced it. Some tests
 * step a RunSession by hand and read its report so far; others use the fixture's Run and read the
 * report it leaves. Step names and counts come from the live groups where possible, so a new
 * gameplay system needs no edit here. The fixed numbers follow from the frames run, including
 * across a scene reload and before the game is started.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameHostSupport.h"
#include "app/HostOptions.h"
#include "app/RunSession.h"
#include "ecs/Systems.h"
#include "engine/base/FrameTimings.h"
#include "game/ApplicationRoot.h"
#include "game/GameplayRoot.h"

namespace {

using GameTest::ShippedContent;
using nlohmann::json;
using Timings = GameTest::GameHost;

// Keeps the order of the steps, so comparing with ReportedNames checks the order of the report's
// rows as well as their names.
std::vector<std::string> StepNames(const Ecs::Systems& group) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < group.StepCount(); ++i) {
        names.push_back(group.StepName(i));
    }
    return names;
}

std::vector<std::string> ReportedNames(const json& group) {
    std::vector<std::string> names;
    for (const json& system : group.at("systems")) {
        names.push_back(system.at("name").get<std::string>());
    }
    return names;
}

Quellbank::Host::HostOptions Options(std::vector<std::string> arguments) {
    return Quellbank::Host::ParseHostOptions(arguments);
}

TEST_F(Timings, TheReportTimesEveryPhaseAndEveryGameplaySystemUnderItsGroupsName) {
    const Quellbank::Host::HostOptions options = Options(
        {"--headless", "--frames", "12", "--press-start", "--content", ShippedContent.string()});
    Quellbank::Host::RunSession session(options, setup,
                                        Quellbank::Host::RunSession::PreferenceStore::Fresh);
    // The frames are run by hand, as many as the options ask for, and the report is taken while
    // the session and its scene are still alive to compare with.
    for (int i = 0; i < 12; ++i) {
        session.RunFrame();
    }
    const json timings = session.ReportSoFar().at("timings");
    for (int i = 0; i < Engine::FramePhaseCount; ++i) {
        const std::string phase(Engine::FramePhaseName(static_cast<Engine::FramePhase>(i)));
        ASSERT_TRUE(timings["phases"][phase].is_object()) << phase << ": " << timings.dump();
        EXPECT_EQ(timings["phases"][phase]["count"], 12) << phase;
        // A mean cannot exceed the largest sample, so this holds whatever the machine's speed; no
        // test here relies on an actual duration.
        EXPECT_LE(timings["phases"][phase]["meanMs"], timings["phases"][phase]["worstMs"]);
    }
    EXPECT_EQ(timings["frame"]["count"], 12);
    // 12 frames of 1/60 s: 0.2 s of 0.02 s steps.
    EXPECT_EQ(timings["physicsStep"]["count"], 10);

    const auto root = session.Runtime().ActiveScene().FindObjectOfType<Quellbank::GameplayRoot>();
    // GetSystems gives null for a game that has not started, so this has to stop the test before
    // the group is dereferenced below.
    ASSERT_TRUE(root && root->GetSystems() != nullptr);
    const json& gameplay = timings["groups"]["gameplay"];
    ASSERT_TRUE(gameplay.is_object()) << timings.dump();
    const std::vector<std::string> names = StepNames(*root->GetSystems());
    EXPECT_EQ(ReportedNames(gameplay), names);
    for (const char* system :
         {"Quellbank::InitializeGameplaySystem", "Quellbank::HandleInputSystem",
          "Quellbank::ProcessGameplayScreenSystem"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), system), names.end()) << system;
    }
    // Started in the first frame: the group ran in every one, its init once.
    EXPECT_EQ(gameplay["init"]["count"], 1);
    EXPECT_EQ(gameplay["run"]["count"], 12);
    // Row i of the report stands for step i of the group, which the comparison of names above
    // checks.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const json& system = gameplay["systems"][i];
        const Ecs::PhaseTimings& own = root->GetSystems()->StepTimings(i);
        // A phase a system has no samples for is reported as null, not as an object with a count
        // of 0. The group's own timings decide which of the two is expected.
        EXPECT_EQ(system["run"].is_null(), own.Run.Count == 0) << names[i];
        EXPECT_EQ(system["init"].is_null(), own.Init.Count == 0) << names[i];
        if (own.Run.Count > 0) {
            EXPECT_EQ(system["run"]["count"], 12) << names[i];
        }
    }
    EXPECT_TRUE(timings["groups"]["menu"].is_object());
}

// Five frames before the reload request and four after make nine. The reload takes effect at the
// end of frame 6, so the first scene has 6 frames and the second has 3.
TEST_F(Timings, GroupsOfAReloadedSceneAddToThoseBeforeThem) {
    const Quellbank::Host::HostOptions options = Options(
        {"--headless", "--frames", "9", "--press-start", "--content", ShippedContent.string()});
    Quellbank::Host::RunSession session(options, setup,
                                        Quellbank::Host::RunSession::PreferenceStore::Fresh);
    for (int i = 0; i < 5; ++i) {
        session.RunFrame();
    }
    // A restart: the scene, with its roots and groups, is made again at the
    // end of the next frame. The start tap was the first frame's only.
    session.Runtime().ReloadScene();
    for (int i = 0; i < 4; ++i) {
        session.RunFrame();
    }
    const json groups = session.ReportSoFar().at("timings").at("groups");
    // One init for each scene's menu group, and 6 + 3 runs added up under the same name.
    EXPECT_EQ(groups["menu"]["init"]["count"], 2) << groups.dump();
    EXPECT_EQ(groups["menu"]["run"]["count"], 9);
    // The first scene lived through frame 6, at whose end the reload came;
    // the second one's game never started.
    EXPECT_EQ(groups["gameplay"]["run"]["count"], 6);
    // Looked up after the reload, so this is the second scene's root. Its missing group shows that
    // the 6 gameplay runs above all belong to the first scene.
    const auto game = session.Runtime().ActiveScene().FindObjectOfType<Quellbank::GameplayRoot>();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetSystems(), nullptr);
    const auto menu =
        session.Runtime().ActiveScene().FindObjectOfType<Quellbank::ApplicationRoot>();
    ASSERT_TRUE(menu && menu->GetSystems() != nullptr);
    EXPECT_EQ(ReportedNames(groups["menu"]), StepNames(*menu->GetSystems()))
        << "one row per step, not one per scene";
}

TEST_F(Timings, AHeadlessRunWritesThemToItsReportFile) {
    // A failed run ends the test here with its error text, before the report is read.
    ASSERT_EQ(Run({"--frames", "6", "--press-start"}, ShippedContent), 0) << err.str();
    const json report = Report();
    ASSERT_TRUE(report.contains("timings")) << report.dump();
    EXPECT_EQ(report["timings"]["frame"]["count"], 6);
    EXPECT_FALSE(report["timings"]["groups"]["gameplay"]["systems"].empty());
}

// Without --press-start the game is not started in these two frames, so there are no gameplay
// steps to time.
TEST_F(Timings, BeforeStartTheGameplayGroupIsNull) {
    ASSERT_EQ(Run({"--frames", "2"}, ShippedContent), 0) << err.str();
    EXPECT_TRUE(Report()["timings"]["groups"]["gameplay"].is_null());
}

}  // namespace

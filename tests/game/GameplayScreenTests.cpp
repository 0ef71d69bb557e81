/*
 * Checks the in-game screen during a run: the level number it shows and the fill of its progress
 * bar. The crowd's distance to the finish line takes the bar from 0.125 to 0.875, and the star
 * fills the rest up to 1 once the stairs are entered. The tests move the crowd by hand or add
 * requests, tags and events to the world, run frames, and only then read the bar.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "bridge/WorldExtensions.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/FlowComponents.h"
#include "game/MarkerScripts.h"

namespace {

using Pellorin::WorldExtensions::NewEntityWith;
using testing::ElementsAre;

class GameplayScreen : public testing::Test, public GameTest::ScreensRun {
  protected:
    // The qualifier is needed: inside this class plain GameplayScreen names the class itself and
    // hides the inherited accessor.
    float Fill() { return ScreensRun::GameplayScreen().FillImage()->FillAmount(); }
    std::string LevelText() { return ScreensRun::GameplayScreen().LevelNumberLabel()->GetText(); }
    glm::vec3 Finish() {
        return Scene().FindObjectOfType<Quellbank::FinishEffector>()->GetTransform().Position();
    }
    // The crowd this far from the finish line, straight back down the course.
    void CrowdAt(float distance) {
        // Takes x and y from the finish line too, so the straight distance to it is exactly the
        // one asked for.
        Container().SetPosition(Finish() - glm::vec3(0.0f, 0.0f, distance));
    }
};

struct LevelText {
    int StoredLevel;
    int PlatformSet;
    std::string Shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelText.
void PrintTo(const LevelText& level, std::ostream* out) {
    *out << "stored level " << level.StoredLevel;
}

class GameplayScreenLevel : public GameplayScreen, public testing::WithParamInterface<LevelText> {};

TEST_P(GameplayScreenLevel, ShowsTheStoredLevelForTheWholeRun) {
    Begin(GetParam().StoredLevel);
    ASSERT_THAT(ActivePlatformSets(), ElementsAre(GetParam().PlatformSet));
    EXPECT_EQ(LevelText(), GetParam().Shown);

    // The stairs raise the stored level before the run is over.
    Preferences().SetInt("CurrentLevel", GetParam().StoredLevel + 1);
    Frames(3);
    EXPECT_EQ(LevelText(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, GameplayScreenLevel,
                         testing::Values(LevelText{5, 1, "5"}, LevelText{4, 2, "4"},
                                         LevelText{12, 3, "12"},
                                         // A first launch stores level 1 before anything is shown.
                                         LevelText{0, 1, "1"}),
                         [](const testing::TestParamInfo<LevelText>& info) {
                             // Becomes part of the test's name, so stored levels must be unique
                             // and not negative: a minus sign is not allowed there.
                             return "Stored" + std::to_string(info.param.StoredLevel);
                         });

TEST_F(GameplayScreen, TheBarFollowsTheCrowdsDistanceToTheFinishLine) {
    Begin(1);
    const float fullPath = glm::length(Finish() - Container().Position());
    ASSERT_GT(fullPath, 40.0f);

    struct Case {
        const char* What;
        glm::vec3 FromFinish;
        float Fill;
    };
    // Fill is 0.125 + 0.75 * (1 - distance / fullPath): a quarter of the path left gives 0.125 +
    // 0.5625 = 0.6875. Twice the path gives -0.625, shown as 0.
    const Case cases[] = {
        {"at the start", {0.0f, 0.0f, -fullPath}, 0.125f},
        {"halfway", {0.0f, 0.0f, -fullPath / 2}, 0.5f},
        {"three quarters of the way", {0.0f, 0.0f, -fullPath / 4}, 0.6875f},
        {"as far off sideways and up", {fullPath * 0.6f, fullPath * 0.8f, 0.0f}, 0.125f},
        {"on the finish line", {0.0f, 0.0f, 0.0f}, 0.875f},
        // Less than the first eighth; the image keeps it at empty.
        {"back beyond the start", {0.0f, 0.0f, -fullPath * 2}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Container().SetPosition(Finish() + c.FromFinish);
        runtime.RunFrame();
        EXPECT_NEAR(Fill(), c.Fill, 1e-5f);
    }
}

TEST_F(GameplayScreen, ACrowdThatStartsOnTheFinishLineShowsTheWayDoneNotAnEmptyBar) {
    Preferences().SetInt("CurrentLevel", 1);
    Load(GameTest::ShippedContent);
    // Placed before Build, so the run starts with no path at all and distance / fullPath would be
    // 0 / 0.
    CrowdAt(0.0f);
    Build();
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Fill(), 0.875f);
}

TEST_F(GameplayScreen, AfterALossTheBarKeepsItsLastValueAndNoStarFills) {
    Begin(1);
    const float fullPath = glm::length(Finish() - Container().Position());
    CrowdAt(fullPath / 2);
    runtime.RunFrame();
    ASSERT_NEAR(Fill(), 0.5f, 1e-5f);

    NewEntityWith<Quellbank::FinishGameRequest>(World());
    // Moved in the same frame as the request: a bar still following the crowd would read 0.6875
    // instead of 0.5.
    CrowdAt(fullPath / 4);
    runtime.RunFrame();
    ASSERT_EQ(Filter<Quellbank::GameOverTag>().GetEntitiesCount(), 1u);
    // Longer than the star would take.
    CrowdAt(0.0f);
    Frames(180);
    EXPECT_NEAR(Fill(), 0.5f, 1e-5f);
}

TEST_F(GameplayScreen, AtTheFinishLineTheStarFillsOverTenUnitsOfTheCrowdsRun) {
    Begin(1);
    const float fullPath = glm::length(Finish() - Container().Position());
    CrowdAt(fullPath / 4);
    runtime.RunFrame();
    ASSERT_NEAR(Fill(), 0.6875f, 1e-5f);

    // What the finish line does in the run phase the crowd touches it: the
    // game is over and the stairs are entered. The bar stops following the
    // crowd that same run phase.
    NewEntityWith<Quellbank::GameOverTag>(World());
    NewEntityWith<Quellbank::EnterStairsEvent>(World());
    CrowdAt(0.0f);
    runtime.RunFrame();
    // The star starts from the bar's last value, not from 0.875, which the bar would show had it
    // followed the crowd onto the line.
    EXPECT_GT(Fill(), 0.6875f);
    EXPECT_LT(Fill(), 0.7f);

    // 10 / AgentsSpeed: 1.25 s at the shipped speed of 8.
    const float speed = Gameplay().Settings()->AgentsSpeed();
    ASSERT_FLOAT_EQ(speed, 8.0f);
    // 1.25 s is 75 frames of 1/60 s. With the frame above this makes 73, just short of full; three
    // more make 76.
    Frames(72);
    EXPECT_LT(Fill(), 1.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

}  // namespace

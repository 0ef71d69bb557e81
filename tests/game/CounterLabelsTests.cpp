/*
 * Checks the numbers shown over the crowd, the enemy and ally groups and the tents: their texts,
 * their places on the screen and their removal. A CounterLabelComponent ties a place in the scene
 * to a label widget on the canvas, and the tests look at both ends. Begin starts a stored level,
 * and a frame has to run before texts and positions are compared. The last test needs no scene: it
 * hands screen points straight to the visibility function.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "bridge/WorldExtensions.h"
#include "engine/core/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/Components.h"
#include "game/CounterLabel.h"
#include "game/CounterLabelPlace.h"
#include "game/UpdateCounterLabelsSystem.h"
#include "game/ViewScripts.h"

namespace {

using Pellorin::WorldExtensions::NewEntityWith;
using Quellbank::CounterLabelComponent;
using testing::ElementsAreArray;

class CounterLabels : public testing::Test, public GameTest::ScreensRun {
  protected:
    // The texts of the label widgets, in the order they were made.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        // Walks the widgets on the canvas and not the entities, so a widget left behind by a
        // destroyed entity would show up in the list.
        const Engine::Transform& container =
            Environment().CanvasEnv().CounterLabelsContainer()->GetTransform();
        for (int i = 0; i < container.ChildCount(); ++i) {
            texts.push_back(container.GetChild(i)
                                .Object()
                                .GetComponent<Quellbank::CounterLabel>()
                                ->TextLabel()
                                ->GetText());
        }
        return texts;
    }
    // Goes through the crowd's place, so it needs the place to have been given its label; the
    // tests call it after a frame has run.
    Quellbank::CounterLabel& CrowdLabel() {
        return *Environment().PlayerAgentsCounterLabelPlace()->Counterlabel;
    }
    // Needs a level with an ally group, such as level 1 with its one group of 10.
    Ecs::Entity FirstAllies() { return Filter<Quellbank::AlliesComponent>().GetEntity(0); }
};

struct LevelLabels {
    int StoredLevel;
    // The crowd's first, then the enemy groups, the ally groups and the tents,
    // each kind in scene order.
    std::vector<std::string> Texts;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LevelLabels.
// A failure then names the level instead of dumping the struct.
void PrintTo(const LevelLabels& level, std::ostream* out) {
    *out << "stored level " << level.StoredLevel;
}

class CounterLabelsOfALevel : public CounterLabels,
                              public testing::WithParamInterface<LevelLabels> {};

TEST_P(CounterLabelsOfALevel, EachPieceAndTheCrowdShowTheirNumberFromTheFirstFrame) {
    Begin(GetParam().StoredLevel);
    runtime.RunFrame();

    EXPECT_THAT(Texts(), ElementsAreArray(GetParam().Texts));
    auto& labels = Filter<CounterLabelComponent>();
    // One entity for each widget: neither may exist without the other.
    ASSERT_EQ(labels.GetEntitiesCount(), GetParam().Texts.size());
    EXPECT_EQ(Filter<Quellbank::PlayerCounterLabelTag>().GetEntitiesCount(), 1u);
    // Each place knows its label, so that the fights and the stairs can hide it.
    for (const std::size_t i : labels) {
        const CounterLabelComponent& label = labels.Get1(i);
        EXPECT_TRUE(label.CounterLabelPlace->Counterlabel == label.CounterLabel);
    }
}

// The crowd reads 0 because no agents are made in this test. Level 1 then has enemies of 5, allies
// of 10 and a tent of factor 2, told apart by the signs -, + and X.
INSTANTIATE_TEST_SUITE_P(PlatformSets, CounterLabelsOfALevel,
                         testing::Values(LevelLabels{1, {"0", "-5", "+10", "X2"}},
                                         LevelLabels{2, {"0", "-12", "+6", "+10", "X2", "X2"}},
                                         LevelLabels{
                                             3, {"0", "-4", "-10", "-8", "+5", "+12", "+6", "X3"}}),
                         [](const testing::TestParamInfo<LevelLabels>& info) {
                             return "Level" + std::to_string(info.param.StoredLevel);
                         });

TEST_F(CounterLabels, TheCrowdsNumberIsTheCountOfPlayerAgentsInEveryFrameEvenHidden) {
    Begin(1);
    std::vector<Ecs::Entity> agents;
    for (int i = 0; i < 3; ++i) {
        // Bare components without a scene object are enough, since the label counts entities.
        agents.push_back(NewEntityWith<Quellbank::PlayerAgentComponent>(World()));
    }
    runtime.RunFrame();
    EXPECT_EQ(CrowdLabel().TextLabel()->GetText(), "3");

    // Hidden at the stairs, the label still counts.
    CrowdLabel().Object().SetActive(false);
    World().Destroy(agents[0]);
    World().Destroy(agents[1]);
    runtime.RunFrame();
    EXPECT_EQ(CrowdLabel().TextLabel()->GetText(), "1");

    // The last step down to zero must be written as well, or the label would keep showing 1.
    World().Destroy(agents[2]);
    runtime.RunFrame();
    EXPECT_EQ(CrowdLabel().TextLabel()->GetText(), "0");
}

TEST_F(CounterLabels, PlacesFollowTheirTargetsSidewaysAndLabelsStandOverThem) {
    Begin(1);
    const Engine::Camera& camera = *Engine::Camera::Main(Scene());
    Engine::Transform& crowdPlace = Environment().PlayerAgentsCounterLabelPlace()->GetTransform();
    // Read before the first frame, as the authored height is what the place must keep.
    const float placeHeight = crowdPlace.Position().y;

    struct Case {
        const char* What;
        glm::vec3 Crowd;
    };
    // The second case lifts the crowd by 0.7, which must not lift the place. The third is there
    // because a point behind the camera still projects to a screen position.
    const Case cases[] = {
        {"at the start", {0.0f, 0.0f, 0.0f}},
        {"on its way, in the air", {1.5f, 0.7f, 12.0f}},
        {"behind the camera", {2.0f, 0.0f, -30.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Container().SetPosition(c.Crowd);
        runtime.RunFrame();

        // Compared exactly: the place takes over x and z in the same frame, without easing.
        EXPECT_EQ(crowdPlace.Position(), glm::vec3(c.Crowd.x, placeHeight, c.Crowd.z));
        auto& labels = Filter<CounterLabelComponent>();
        for (const std::size_t i : labels) {
            const CounterLabelComponent& label = labels.Get1(i);
            // Projects the place anew in the test, so the widget is checked against the camera and
            // not against a stored position.
            const glm::vec3 screen = camera.WorldToScreenPoint(
                label.CounterLabelPlace->GetTransform().Position(), runtime.ScreenSize());
            const glm::vec2 at =
                label.CounterLabel->GetComponent<Engine::UiRect>()->WorldPosition();
            EXPECT_NEAR(at.x, screen.x, 0.01f) << label.CounterLabel->TextLabel()->GetText();
            EXPECT_NEAR(at.y, screen.y, 0.01f) << label.CounterLabel->TextLabel()->GetText();
        }
    }
    // The last case is what it says: the projection puts the crowd's place
    // behind the camera, and its label still got the point.
    EXPECT_LT(camera.WorldToScreenPoint(crowdPlace.Position(), runtime.ScreenSize()).z, 0.0f);
}

TEST_F(CounterLabels, ALabelGoesWithItsEntityTheRunPhaseAfterItsGroupIsDestroyed) {
    Begin(1);
    runtime.RunFrame();
    const Ecs::Entity allies = FirstAllies();
    // A copy, since the component goes with its entity while the two references are still needed
    // for the checks below.
    const CounterLabelComponent label = World().Get<CounterLabelComponent>(allies);
    // Takes effect at the end of the frame, so the systems still meet the group in the next run
    // phase.
    Engine::Destroy(World().Get<Quellbank::AlliesComponent>(allies).AlliesReference->Object());

    // The group and its place go at the end of this frame...
    runtime.RunFrame();
    EXPECT_FALSE(label.CounterLabelPlace.IsAlive());
    // The entity outlives its group by one run phase, so a system may meet an entity whose
    // references are already dead.
    EXPECT_TRUE(World().IsAlive(allies));

    // ...and the next run phase takes the entity and the label along.
    runtime.RunFrame();
    EXPECT_FALSE(World().IsAlive(allies));
    EXPECT_FALSE(label.CounterLabel.IsAlive());
    // Level 1's four labels without the +10 of the allies.
    EXPECT_THAT(Texts(), ElementsAreArray({"0", "-5", "X2"}));
    EXPECT_EQ(Filter<CounterLabelComponent>().GetEntitiesCount(), 3u);
}

// A label 100 pixels tall under a level text whose band begins at 1700.
TEST(CounterLabelVisibility, HidesBehindTheCameraAndFadesIntoTheLevelText) {
    using Quellbank::UpdateCounterLabelsSystem;
    struct Case {
        const char* Where;
        glm::vec3 Screen;
        float Shown;
    };
    // The fade is one label height long and ends where the label's upper edge meets the band. At y
    // 1550 the edge is at 1600, 100 below the band, which gives 1; at 1600 it is 50 below, which
    // gives 0.5; at 1650 it touches, which gives 0. A depth of 0 counts as behind the camera.
    const Case cases[] = {
        {"mid-screen", {540.0f, 900.0f, 20.0f}, 1.0f},
        {"just under the band", {540.0f, 1550.0f, 20.0f}, 1.0f},
        {"half into the fade", {540.0f, 1600.0f, 20.0f}, 0.5f},
        {"touching the band", {540.0f, 1650.0f, 20.0f}, 0.0f},
        {"inside the band", {540.0f, 1800.0f, 20.0f}, 0.0f},
        {"behind the camera", {540.0f, 900.0f, -5.0f}, 0.0f},
        {"on the camera", {540.0f, 900.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UpdateCounterLabelsSystem::Visibility(c.Screen, 100.0f, 1700.0f), c.Shown)
            << c.Where;
    }
}

}  // namespace

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "FinaleSupport.h"
#include "engine/fx/AnimationController.h"
#include "engine/physics/RigidBody.h"

namespace {

using FinaleTest::Finale;
using Quellbank::FinishGameVariant;
using testing::ElementsAre;
using testing::IsEmpty;

// The tower's row of each agent, in filter order, for row widths bottom to top.
std::vector<int> RowOfEach(const std::vector<int>& widths) {
    std::vector<int> rows;
    for (std::size_t row = 0; row < widths.size(); ++row) {
        rows.insert(rows.end(), static_cast<std::size_t>(widths[row]), static_cast<int>(row));
    }
    return rows;
}

float RowHeight(int row) {
    return 1.0f + 2.5f * static_cast<float>(row);
}

class March : public Finale {
  protected:
    // Builds the finale on the set of storedLevel with a crowd of count whose
    // tower, taking towerSeconds to stack, is stacked just before it reaches
    // the stairs.
    void Prepare(int storedLevel, int count, float towerSeconds) {
        Build(storedLevel);
        steps = Steps();
        const float marchSpeed = 2.0f * Settings().AgentsSpeed();
        agents = SpawnCrowd(count, FrontZ(*steps[0]) - marchSpeed * towerSeconds - 6.0f);
        MakeCameraOffset({1.5f, 12.0f, -10.0f});
        RestartButton().Object().SetActive(false);
        RunFor(1.0f);
    }

    // Frames until the run is won, for at most seconds.
    void RunUntilWon(float seconds) {
        const double until = runtime.GetTime().GameTime() + seconds;
        while (finishes.empty() && runtime.GetTime().GameTime() < until) {
            runtime.RunFrame();
        }
    }

    // Stands at the front of step, at its row's height, off the tower, without
    // a body, cheering.
    void ExpectOnStep(const Quellbank::PlayerAgent& agent, int row) {
        const Engine::Transform& transform = agent.GetTransform();
        EXPECT_EQ(transform.Parent(), nullptr);
        EXPECT_FALSE(agent.GetComponent<Engine::RigidBody>());
        EXPECT_EQ(agent.GetComponent<Engine::AnimationController>()->CurrentState(), "Flair");
        const float front = FrontZ(*steps[static_cast<std::size_t>(row)]);
        EXPECT_NEAR(transform.Position().y, RowHeight(row), 1e-3f);
        EXPECT_GT(transform.Position().z, front - 0.5f);
        EXPECT_LT(transform.Position().z, front + 0.6f);
    }

    std::vector<Engine::Ref<Quellbank::StairStep>> steps;
    std::vector<Engine::Ref<Quellbank::PlayerAgent>> agents;
};

class EverySet : public March, public testing::WithParamInterface<int> {};

TEST_P(EverySet, TheTowerMarchesOntoTheStairsRowByRowAndWins) {
    // Five rows, as many as the first set has steps: 2.4 seconds to stack.
    Prepare(GetParam(), 25, 2.4f);
    EnterStairs();
    runtime.RunFrame();
    const double begun = runtime.GetTime().GameTime();

    RunUntilWon(8.0f);
    ASSERT_THAT(finishes, ElementsAre(FinishGameVariant::Win));
    EXPECT_EQ(Count("MoveAgentsToStairsRequest"), 0u);
    EXPECT_TRUE(RestartButton().Object().ActiveSelf());
    EXPECT_EQ(Container().ChildCount(), 0);

    // Stopped with the request gone; the camera climbed to the top row's step.
    const float stoppedAt = Container().Position().z;
    RunFor(0.5f);
    EXPECT_EQ(Container().Position().z, stoppedAt);
    const std::vector<int> rows = RowOfEach({11, 9, 3, 1, 1});
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("agent " + std::to_string(i));
        ExpectOnStep(*agents[i], rows[i]);
    }
    const float topStepView = steps[4]->GetTransform().Position().y + 10.0f;
    EXPECT_NEAR(CameraOffset().y, topStepView, 1e-4f);
    // Meanwhile the turn towards the stairs goes on, leaving the height alone.
    ASSERT_LT(runtime.GetTime().GameTime() - begun, 4.8);
    EXPECT_LT(CameraOffset().z, -0.1f);

    RunFor(static_cast<float>(begun + 4.9 - runtime.GetTime().GameTime()));
    EXPECT_LT(CameraOffset().z, 0.0f);
    RunFor(0.1f + Frame);
    EXPECT_NEAR(glm::distance(CameraOffset(), {1.5f, topStepView, 0.0f}), 0.0f, 1e-4f);
    const glm::quat view = Environment().Camera()->GetTransform().Rotation();
    EXPECT_GT(std::abs(glm::dot(view, Engine::Transform::FromEuler({38.0f, -55.0f, 0.0f}))),
              0.99999f);
    EXPECT_THAT(finishes, ElementsAre(FinishGameVariant::Win));
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

INSTANTIATE_TEST_SUITE_P(PlatformSets, EverySet, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Set" + std::to_string(info.param);
                         });

TEST_F(March, ALoneAgentWinsAtItsFirstStepAndStaysWhereItTouched) {
    // Rising for 12 seconds, it meets the bottom step long before it is up.
    Prepare(1, 1, 0.0f);
    EnterStairs();
    RunUntilWon(2.0f);
    ASSERT_THAT(finishes, ElementsAre(FinishGameVariant::Win));
    const glm::vec3 touched = agents[0]->GetTransform().Position();
    EXPECT_LT(touched.y, RowHeight(0));
    EXPECT_GT(touched.z, FrontZ(*steps[0]) - 0.5f);
    EXPECT_LT(touched.z, FrontZ(*steps[0]) + 0.6f);

    RunFor(1.0f);
    EXPECT_LT(glm::distance(agents[0]->GetTransform().Position(), touched), 1e-4f);
    EXPECT_FALSE(agents[0]->GetComponent<Engine::RigidBody>());
    EXPECT_EQ(agents[0]->GetComponent<Engine::AnimationController>()->CurrentState(), "Flair");
    EXPECT_THAT(finishes, ElementsAre(FinishGameVariant::Win));
}

TEST_F(March, RowsAboveTheTopStepNeverLeaveSoTheRunIsNotWon) {
    // 16 rows against the 5 steps of set 1.
    Prepare(1, 100, 1.92f);
    ASSERT_EQ(steps.size(), 5u);
    EnterStairs();
    RunFor(6.0f);

    EXPECT_THAT(finishes, IsEmpty());
    EXPECT_EQ(Count("MoveAgentsToStairsRequest"), 1u);
    const std::vector<int> rows = RowOfEach({11, 11, 11, 9, 9, 9, 7, 7, 7, 5, 5, 3, 3, 1, 1, 1});
    int left = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("agent " + std::to_string(i));
        if (rows[i] < 5) {
            ExpectOnStep(*agents[i], rows[i]);
        } else {
            EXPECT_EQ(agents[i]->GetTransform().Parent(), &Container());
            ++left;
        }
    }
    EXPECT_EQ(left, 49);
    EXPECT_EQ(Container().ChildCount(), 49);
    // Still marching, far past the stairs.
    const float z = Container().Position().z;
    runtime.RunFrame();
    EXPECT_NEAR(Container().Position().z - z, 2.0f * Settings().AgentsSpeed() * Frame, 1e-3f);
}

TEST_F(March, TheContainerAdvancesByEachFramesTimeOnlyWhileRequested) {
    Prepare(1, 3, 2.0f);
    const float speed = 2.0f * Settings().AgentsSpeed();
    float z = Container().Position().z;
    runtime.RunFrame();
    EXPECT_EQ(Container().Position().z, z);

    EnterStairs();
    for (const float frame : {Frame, 0.1f, Frame}) {
        clock_->NextFrameLasts(frame);
        runtime.RunFrame();
        EXPECT_NEAR(Container().Position().z - z, speed * frame, 1e-4f) << frame << " s frame";
        z = Container().Position().z;
    }
    EXPECT_EQ(Container().Position().x, 0.0f);
    EXPECT_EQ(Container().Position().y, 0.0f);
}

// Contacts written as the bridge writes them, far from the stairs, so that
// each run phase sees exactly these.
class StepContacts : public March {
  protected:
    void SetUp() override {
        Prepare(1, 3, 2.0f);
        ground = PlatformRoot(1)->Object().GetComponentInChildren<Engine::BoxCollider>();
        ASSERT_TRUE(ground && !ground->GetComponent<Quellbank::PlayerAgent>());
    }
    void Touch(int agent, int step) {
        Touch(steps[static_cast<std::size_t>(step)]->Object(),
              *agents[static_cast<std::size_t>(agent)]->Collider());
    }
    void Touch(const Engine::Ref<Engine::SceneObject>& sender,
               const Engine::Ref<Engine::Collider>& other) {
        Pellorin::WorldExtensions::NewEntityWith(
            world, Pellorin::SceneBridge::TriggerEnterEvent{sender, other});
    }
    float StepView(int step) {
        return steps[static_cast<std::size_t>(step)]->GetTransform().Position().y + 10.0f;
    }
    bool InTower(int agent) {
        return agents[static_cast<std::size_t>(agent)]->GetTransform().Parent() == &Container();
    }

    Engine::Ref<Engine::BoxCollider> ground;
};

TEST_F(StepContacts, AreNotLookedAtBeforeTheMarchHasBegun) {
    Touch(0, 0);
    runtime.RunFrame();
    EnterStairs();
    Touch(0, 1);
    runtime.RunFrame();
    EXPECT_TRUE(InTower(0));
    EXPECT_EQ(CameraOffset().y, 12.0f);
}

TEST_F(StepContacts, LeaveEachAgentAndTheCameraFollowsTheLatestStepUpOrDown) {
    EnterStairs();
    runtime.RunFrame();

    // What is not a player agent on a step is passed over, as is a contact
    // whose step has gone.
    const Engine::Ref<Engine::SceneObject> gone = Scene().CreateObject("Gone");
    Engine::DestroyImmediate(*gone);
    Touch(steps[3]->Object(), ground);
    Touch(gone, agents[0]->Collider());
    Touch(1, 4);
    Touch(2, 1);
    runtime.RunFrame();
    EXPECT_TRUE(InTower(0));
    EXPECT_FALSE(InTower(1));
    EXPECT_FALSE(InTower(2));
    EXPECT_THAT(finishes, IsEmpty());
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(CameraOffset().y, StepView(1));

    // The last agent touching two steps at once leaves, and wins, once.
    Touch(0, 2);
    Touch(0, 3);
    runtime.RunFrame();
    EXPECT_FALSE(InTower(0));
    EXPECT_THAT(finishes, ElementsAre(FinishGameVariant::Win));
    EXPECT_EQ(Count("MoveAgentsToStairsRequest"), 0u);
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(CameraOffset().y, StepView(3));

    // Later contacts win nothing more, but a lower step lowers the camera.
    Touch(0, 0);
    runtime.RunFrame();
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(CameraOffset().y, StepView(0));
    EXPECT_THAT(finishes, ElementsAre(FinishGameVariant::Win));
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

}  // namespace

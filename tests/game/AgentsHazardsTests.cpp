/*
 * Drowning and jumping are checked here, mostly with agents that have no body, so that height
 * changes come from the jump's tween alone and can be compared with exact values frame by frame. A
 * reported contact starts the effect in the next frame, and that frame already counts towards the
 * jump's sixty. The last test uses a real body and lets physics make the contact.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AgentsInteractionsSupport.h"
#include "engine/core/Scene.h"

namespace {

using InteractionsTest::ForwardRunner;
using InteractionsTest::Interactions;
using Quellbank::PlayerAgent;
using testing::ElementsAre;
using testing::IsEmpty;

// The fixture's agents speed is 6: each half of a jump takes half a second,
// thirty frames.
class Hazards : public Interactions {
  protected:
    // The base set-up comes first because it loads the scene in which both triggers are made. They
    // stand far away, so bare agents meet them only through Touch.
    void SetUp() override {
        Interactions::SetUp();
        river = Aside<Quellbank::RiverEffector>("River");
        jump = Aside<Quellbank::JumpEffector>("Jump");
    }
    // Height relative to the container, which is what a jump changes; the run moves the container
    // instead.
    static float LocalY(const Engine::Ref<PlayerAgent>& agent) {
        return agent->GetTransform().LocalPosition().y;
    }
    // The controller sits on a child of the agent, hence the search through the children.
    static Engine::AnimationController& Animator(const Engine::Ref<PlayerAgent>& agent) {
        return *agent->GetComponentInChildren<Engine::AnimationController>();
    }

    Engine::Ref<Engine::SceneObject> river;
    Engine::Ref<Engine::SceneObject> jump;
};

TEST_F(Hazards, TheRiverDrownsAnAgentOnceWithASplashWhereItFell) {
    const Engine::Ref<PlayerAgent> agent = BareAgent({1.5f, 0.0f, 2.0f});
    BareAgent();
    BareAgent({-1.0f, 0.0f, 0.0f});
    Container().SetPosition({3.0f, 0.0f, 10.0f});
    const Ecs::Entity entity = agent->Entity;
    Touch(*agent, *river);
    // The repeated contact finds the agent already drowned and must not add a second splash.
    Touch(*agent, *river);
    Frames(1);

    const auto splashes = Spawned("WaterSplash");
    ASSERT_EQ(splashes.size(), 1u);
    // The container was moved after the agents were made and carried them along: 3 + 1.5 = 4.5 and
    // 10 + 2 = 12.
    EXPECT_EQ(splashes[0]->GetTransform().Position(), glm::vec3(4.5f, 0.0f, 12.0f));
    const glm::vec3 forward = splashes[0]->GetTransform().Forward();
    EXPECT_NEAR(forward.y, 1.0f, 1e-5f) << "the splash points straight up";
    EXPECT_FALSE(world.IsAlive(entity));
    EXPECT_FALSE(agent) << "its object went at the end of the frame";
    EXPECT_EQ(Count<Quellbank::PlayerAgentComponent>(), 2u);
    EXPECT_THAT(Requests(), IsEmpty()) << "the others keep their places";
}

TEST_F(Hazards, AnAgentKilledInADuelInTheSameRunPhaseMakesNoSplash) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    const auto enemy = Scene().Instantiate(*GameSettings().EnemyAgentTemplate());
    const Engine::Ref<Quellbank::EnemyAgent> view = enemy->GetComponent<Quellbank::EnemyAgent>();
    view->Entity =
        Pellorin::WorldExtensions::NewEntityWith(world, Quellbank::EnemyAgentComponent{view});
    Touch(*agent, *enemy);
    // Reported after the duel, so the river meets an agent that is already dead though its object
    // is still there.
    Touch(*agent, *river);
    Frames(1);
    EXPECT_THAT(Spawned("WaterSplash"), IsEmpty());
    EXPECT_EQ(Count<Quellbank::PlayerAgentComponent>(), 0u);
}

TEST_F(Hazards, AJumpRisesOutQuadAndFallsInQuadInTimeWithTheRun) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    Touch(*agent, *jump);
    Frames(1);
    EXPECT_TRUE(Animator(agent).IsInState("Jumping"));
    EXPECT_THAT(Landed(), IsEmpty()) << "the crowd has left the ground it stood on";

    // A quarter of the way through: out-quad has covered three quarters of
    // the rise, in-quad a quarter of the fall.
    Frames(14);
    // Frame 15 of 60: 0.9 * (1 - 0.5 * 0.5) = 0.675. Frame 45 gives the same height, as the fall
    // has then covered 0.25 of 0.9.
    EXPECT_NEAR(LocalY(agent), 0.675f, 1e-4f);
    Frames(15);
    EXPECT_NEAR(LocalY(agent), 0.9f, 1e-5f);
    Frames(15);
    EXPECT_NEAR(LocalY(agent), 0.675f, 1e-4f);
    EXPECT_TRUE(Animator(agent).IsInState("Jumping"));
    Frames(14);
    EXPECT_TRUE(Animator(agent).IsInState("Jumping")) << "one frame before the landing";
    Frames(1);
    EXPECT_FLOAT_EQ(LocalY(agent), 0.0f);
    // The landing only sets the trigger; the controller takes it up in the next frame, so the
    // state is checked one frame later.
    EXPECT_TRUE(Animator(agent).IsTriggerSet("Running"));
    Frames(1);
    EXPECT_TRUE(Animator(agent).IsInState("Running"));
}

TEST_F(Hazards, AJumpBegunInTheAirReturnsToTheHeightItBeganAt) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    Touch(*agent, *jump);
    Frames(15);
    const float takeOff = LocalY(agent);
    ASSERT_NEAR(takeOff, 0.675f, 1e-4f);
    // The second jump takes its start from the current height of 0.675, so it peaks at 1.575 and
    // ends at 0.675, not at 0.
    Touch(*agent, *jump);
    float highest = 0.0f;
    // The peak is sampled over all sixty frames of the second jump.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        highest = std::max(highest, LocalY(agent));
    }
    EXPECT_NEAR(highest, takeOff + 0.9f, 1e-4f);
    EXPECT_NEAR(LocalY(agent), takeOff, 1e-5f);
}

TEST_F(Hazards, EachAgentJumpsWhenItReachesTheTrigger) {
    const Engine::Ref<PlayerAgent> front = BareAgent({0.0f, 0.0f, 1.0f});
    const Engine::Ref<PlayerAgent> back = BareAgent();
    const Engine::Ref<PlayerAgent> elsewhere = BareAgent({3.0f, 0.0f, 0.0f});
    Touch(*front, *jump);
    Frames(10);
    Touch(*back, *jump);
    Frames(20);
    EXPECT_NEAR(LocalY(front), 0.9f, 1e-5f);
    // The front agent is at frame 30, the top. The back one is at frame 20 of its rise: 0.9 * (1 -
    // 1/9) = 0.8, between the two bounds.
    EXPECT_GT(LocalY(back), 0.0f);
    EXPECT_LT(LocalY(back), 0.89f);
    EXPECT_EQ(LocalY(elsewhere), 0.0f);
    EXPECT_TRUE(Animator(elsewhere).IsInState("Running"));
}

// With a real body: an agent that runs off the end of the ground with no jump
// falls into the water under it.
TEST_F(Hazards, AnAgentThatRunsOffTheGroundDrownsInTheWaterBelow) {
    // The ground ends at z 2 with its top at y 0; the water's surface is at y -4.
    Box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 4.0f}, false);
    Box<Quellbank::RiverEffector>("Water", {0.0f, -5.0f, 0.0f}, {60.0f, 2.0f, 60.0f});
    const Engine::Ref<PlayerAgent> agent = SpawnAgent({0.0f, 0.05f, 0.0f});
    const Ecs::Entity entity = agent->Entity;
    Container().Object().AddComponent<ForwardRunner>()->Speed = 6.0f;
    // Twenty frames at 0.1 each bring the run to z 2, just at the edge.
    Frames(20);
    ASSERT_TRUE(world.IsAlive(entity)) << "still on the ground";
    Frames(100);
    EXPECT_FALSE(world.IsAlive(entity));
    EXPECT_FALSE(agent);
    const auto splashes = Spawned("WaterSplash");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_LT(splashes[0]->GetTransform().Position().y, -3.0f) << "at the water, not the edge";
    EXPECT_GT(splashes[0]->GetTransform().Position().z, 2.0f);
}

}  // namespace

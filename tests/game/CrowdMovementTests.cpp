/*
 * Steps the crowd, the rafts under it and the camera frame by frame and compares them with
 * positions worked out for 60 frames a second. Each fixture adds its systems in the order they
 * must run and then calls StartSystems. After that a test changes components or transforms by
 * hand, runs frames and reads the transforms and filters. Two fixtures use the small crowd scene;
 * the last one uses the shipped content with physics, to show that its agent template fits the
 * systems.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "CrowdSupport.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "bridge/PhysicsEvents.h"
#include "engine/fx/AnimationController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/CameraBehaviourSystem.h"
#include "game/ChangeAgentsCountSystem.h"
#include "game/InitializeGameplaySystem.h"
#include "game/InitializeRaftsSystem.h"
#include "game/MoveAgentsSystem.h"
#include "game/MoveRaftsSystem.h"

namespace {

using Pellorin::WorldExtensions::NewEntityWith;
using Quellbank::FinishGameRequest;
using Quellbank::PlayerAgentComponent;

// Compares axis by axis, so that a failure shows which one is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The crowd's part of the run phase on the crowd fixture (AgentsSpeed 5,
// RaftsSpeed 1), from the request for the first agent on. The probe at the end
// stands in for the finish of the run: a finish request ends the game in the
// frame it is made.
class CrowdMovement : public CrowdTest::CrowdTestBase {
  protected:
    void SetUp() override {
        LoadCrowd();
        // No input system runs here, so the entity that Steer writes to has to be made by hand.
        NewEntityWith<Quellbank::InputComponent>(world);
        // The order matters. Rafts move before the agents, so the crowd takes over its raft's
        // shift in the same frame, and the crowd's size changes before the movement looks for an
        // empty crowd.
        systems.Add<Quellbank::InitializeGameplaySystem>()
            .Add<Quellbank::InitializeRaftsSystem>()
            .Add<Quellbank::MoveRaftsSystem>()
            .Add<Quellbank::ChangeAgentsCountSystem>()
            .Add<Quellbank::MoveAgentsSystem>()
            .Add<CrowdTest::Probe>([](Ecs::World& world) {
                if (!world.GetFilter<Ecs::Filter<FinishGameRequest>>().IsEmpty()) {
                    // The tag is what halts the container from the next frame on. As the probe
                    // runs last, the frame of the loss still moves it.
                    NewEntityWith<Quellbank::GameOverTag>(world);
                }
            });
        StartSystems();
    }

    void Steer(float value) { FilterOf<Quellbank::InputComponent>().Get1(0).XAxisDelta = value; }
    // The raft's handle is filled in when the systems start, so this works only after
    // StartSystems.
    Ecs::Entity RaftEntity(const std::string& name) {
        return Scene().FindObject(name)->GetComponent<Quellbank::Raft>()->Entity;
    }
    static Engine::Transform& TransformOf(const PlayerAgentComponent& agent) {
        return agent.PlayerAgentReference->GetTransform();
    }
};

// PerSecond is where the container must stand after 60 frames from the origin.
struct SpeedCase {
    std::string Name;
    std::vector<float> Multipliers;
    float Yaw;
    glm::vec3 PerSecond;
};

TEST_F(CrowdMovement, TheContainerRunsAlongItsOwnForwardAtTheFirstMultiplier) {
    // The first multiplier alone counts: 5 * 0.5 = 2.5, where the product of both would give 7.5.
    // A yaw of 90 turns forward from z to x.
    const SpeedCase cases[] = {
        {"no multiplier", {}, 0.0f, {0.0f, 0.0f, 5.0f}},
        {"stopped", {0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"the first of two", {0.5f, 3.0f}, 0.0f, {0.0f, 0.0f, 2.5f}},
        {"turned right", {}, 90.0f, {5.0f, 0.0f, 0.0f}},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Leftovers of the case before would come first and decide the speed.
        world.DeleteAll<Quellbank::SpeedMultiplierComponent>();
        for (const float multiplier : c.Multipliers) {
            NewEntityWith(world, Quellbank::SpeedMultiplierComponent{multiplier});
        }
        Container().SetPosition({0.0f, 0.0f, 0.0f});
        Container().SetEulerAngles({0.0f, c.Yaw, 0.0f});
        Frames(60);
        ExpectNear(Container().Position(), c.PerSecond, 1e-4f);
    }
    // A finish would have stopped the container, so this also vouches for the distances above.
    EXPECT_EQ(Count<FinishGameRequest>(), 0u);
}

struct CarryCase {
    std::string Name;
    // The raft the crowd stands on, by name; empty for the null handle.
    std::string Raft;
    // Goes into XAxisDelta; at RaftsSpeed 1 a value of 1 shifts the rafts by 1 unit a frame.
    float Steering;
    // The container's x after one frame, starting from 0.
    float Carry;
};

TEST_F(CrowdMovement, TheCrowdRidesItsRaftThroughTheWrap) {
    // Left at its default, the multiplier stops the run, so what moves the container is the raft
    // alone.
    NewEntityWith<Quellbank::SpeedMultiplierComponent>(world);
    // The wrap is 80 wide. RaftA goes from 39.5 to 40.5 and comes out at -39.5, a shift of -79
    // that the crowd takes over whole; RaftB does the same the other way.
    const CarryCase cases[] = {
        {"on no raft", "", 1.0f, 0.0f},
        {"a slide", "RaftD", 1.0f, 1.0f},
        {"wrapping right to left", "RaftA", 1.0f, -79.0f},
        {"wrapping left to right", "RaftB", -1.0f, 79.0f},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        world.DeleteAll<Quellbank::AgentsLandedOnRaftComponent>();
        NewEntityWith(world, Quellbank::AgentsLandedOnRaftComponent{
                                 c.Raft.empty() ? Ecs::NullEntity : RaftEntity(c.Raft)});
        // All three are put back for each case, because steering moves the rafts the crowd is not
        // on as well.
        Scene().FindObject("RaftA")->GetTransform().SetLocalPosition({39.5f, 1.0f, 0.0f});
        Scene().FindObject("RaftB")->GetTransform().SetLocalPosition({-39.5f, 1.0f, 4.0f});
        Scene().FindObject("RaftD")->GetTransform().SetLocalPosition({0.0f, 1.0f, 12.0f});
        Container().SetPosition({0.0f, 0.0f, 0.0f});
        Steer(c.Steering);
        runtime.RunFrame();
        EXPECT_FLOAT_EQ(Container().Position().x, c.Carry);
        EXPECT_EQ(Container().Position().z, 0.0f);
    }
}

TEST_F(CrowdMovement, ARaftWhoseEntityIsGoneCarriesNothing) {
    const Ecs::Entity raft = RaftEntity("RaftD");
    NewEntityWith(world, Quellbank::AgentsLandedOnRaftComponent{raft});
    // Only the entity goes. The landed component keeps its handle, which now points at nothing and
    // has to be checked before use.
    world.Destroy(raft);
    Steer(1.0f);
    runtime.RunFrame();
    EXPECT_EQ(Container().Position().x, 0.0f);
}

TEST_F(CrowdMovement, AgentsGlideToTheirPlacesUnlessHeldBack) {
    // The first frame brings the first agent; the request then raises the crowd to nine.
    runtime.RunFrame();
    Request(9);
    runtime.RunFrame();
    // Made after the agents are there, so they are held at places they have not yet finished
    // leaving.
    const Ecs::Entity hold = NewEntityWith<Quellbank::DisallowValidatePositionsTag>(world);
    std::vector<glm::vec3> held;
    for (const PlayerAgentComponent& agent : Agents()) {
        held.push_back(TransformOf(agent).LocalPosition());
    }
    // The loops below index by agent, so a wrong count has to end the test here.
    ASSERT_EQ(held.size(), 9u);
    Frames(10);
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Exact equality: held back, an agent must not move at all. The comparison relies on
        // Agents() keeping its order from frame to frame.
        EXPECT_EQ(TransformOf(Agents()[i]).LocalPosition(), held[i]) << "agent " << i;
    }

    // Each frame closes 2 / 60 of what is left on x and z; the height stays.
    world.Destroy(hold);
    runtime.RunFrame();
    const std::vector<PlayerAgentComponent> agents = Agents();
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("agent " + std::to_string(i));
        const glm::vec3 target = agents[i].TargetXZLocalPosition;
        // An agent 3 units from its place moves 0.1 in this frame. The target's y is left out, and
        // the height of 1 is expected instead.
        const glm::vec3 expected = held[i] + (target - held[i]) * (2.0f / 60.0f);
        ExpectNear(TransformOf(agents[i]).LocalPosition(), {expected.x, 1.0f, expected.z}, 1e-5f);
    }
    // After 300 more frames about 0.00004 of the gap is left, well within the tolerance.
    Frames(300);
    for (const PlayerAgentComponent& agent : Agents()) {
        const glm::vec3 target = agent.TargetXZLocalPosition;
        ExpectNear(TransformOf(agent).LocalPosition(), {target.x, 1.0f, target.z}, 1e-3f);
    }
}

TEST_F(CrowdMovement, AnEmptyCrowdLosesOnceAndStops) {
    // The first agent comes before the check: the run does not begin lost.
    runtime.RunFrame();
    ASSERT_EQ(Count<PlayerAgentComponent>(), 1u);
    EXPECT_EQ(Count<FinishGameRequest>(), 0u);

    // A copy: the component goes with the entity, but its reference is still needed to destroy the
    // scene object. The entity is destroyed first because its handle is read from that object.
    const PlayerAgentComponent last = Agents()[0];
    world.Destroy(last.PlayerAgentReference->Entity);
    Scene().Destroy(last.PlayerAgentReference->Object());
    const float before = Container().Position().z;
    runtime.RunFrame();
    auto& finish = FilterOf<FinishGameRequest>();
    ASSERT_EQ(finish.GetEntitiesCount(), 1u);
    EXPECT_EQ(finish.Get1(0).FinishGameVariant, Quellbank::FinishGameVariant::Lose);
    // It still ran in the frame it lost.
    const float lost = Container().Position().z;
    EXPECT_GT(lost, before);

    // The crowd is still empty in these frames, so a second request would show up here.
    Frames(10);
    EXPECT_EQ(Count<FinishGameRequest>(), 1u);
    EXPECT_EQ(Container().Position().z, lost);
}

// The camera alone on the crowd fixture: authored at (0, 12, -10) with the
// container at the origin, CameraHorizontalConstraint 3.
class CameraFollow : public CrowdTest::CrowdTestBase {
  protected:
    void SetUp() override {
        LoadCrowd();
        systems.Add<Quellbank::CameraBehaviourSystem>();
        // The offset is taken at this point, before a frame runs, so the container and the camera
        // must still stand at their authored places.
        StartSystems();
    }
};

TEST_F(CameraFollow, TheOffsetIsTakenFromTheAuthoredPlaces) {
    auto& offsets = FilterOf<Quellbank::CameraOffsetComponent>();
    ASSERT_EQ(offsets.GetEntitiesCount(), 1u);
    EXPECT_TRUE(offsets.Get1(0).Target == Engine::Ref<Engine::Transform>(Container()));
    EXPECT_EQ(offsets.Get1(0).Offset, glm::vec3(0.0f, 12.0f, -10.0f));
}

// Goal is the x the camera heads for, after the band has been applied.
struct FollowCase {
    float TargetX;
    bool GameOver;
    float Goal;
};

TEST_F(CameraFollow, TheCameraClosesAFifthOfTheGapPerFrameWithinTheBand) {
    // The band is 3 to either side: 7 is cut to 3 and 2 is left alone. Once the game is over the
    // band no longer holds, and the camera goes for the full 7.
    const FollowCase cases[] = {
        {7.0f, false, 3.0f},
        {-7.0f, false, -3.0f},
        {2.0f, false, 2.0f},
        {7.0f, true, 7.0f},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.TargetX) + (c.GameOver ? " after the game" : ""));
        world.DeleteAll<Quellbank::GameOverTag>();
        if (c.GameOver) {
            NewEntityWith<Quellbank::GameOverTag>(world);
        }
        // The camera is put back too, since each case ends elsewhere. The offset stays the one
        // taken at the start.
        CameraTransform().SetPosition({0.0f, 12.0f, -10.0f});
        Container().SetPosition({c.TargetX, 0.0f, 4.0f});
        glm::vec3 expected{0.0f, 12.0f, -10.0f};
        for (int frame = 0; frame < 10; ++frame) {
            runtime.RunFrame();
            // The goal's z is 4 - 10 = -6. For a goal of 3, x goes 0, 0.6, 1.08, and z starts with
            // -10, -9.2. Stepping the expected value along checks each frame, not just the end.
            expected += (glm::vec3(c.Goal, 12.0f, -6.0f) - expected) * 0.2f;
            ExpectNear(CameraTransform().Position(), expected, 1e-4f);
        }
    }
}

// The shipped scene and player agent template, spawned by the crowd's systems
// with the physics bridge, as the gameplay root would.
class ShippedAgent : public CrowdTest::CrowdTestBase {
  protected:
    void SetUp() override {
        Load(GameTest::ShippedContent);
        systems.Add<Quellbank::InitializeGameplaySystem>()
            .Add<Quellbank::ChangeAgentsCountSystem>()
            .Add<Quellbank::MoveAgentsSystem>()
            .Add<CrowdTest::Probe>([this](Ecs::World& w) {
                auto& events =
                    w.GetFilter<Ecs::Filter<Pellorin::SceneBridge::CollisionEnterEvent>>();
                for (const std::size_t i : events) {
                    const auto& event = events.Get1(i);
                    // Either end of a contact may be gone by now, so both references are tested
                    // before use. Contacts sent by other objects are skipped.
                    if (event.Sender && event.Sender->GetComponent<Quellbank::PlayerAgent>() &&
                        event.OtherCollider) {
                        agentHit.push_back(event.OtherCollider->Object().Name());
                    }
                }
            });
        Pellorin::SceneBridge::AddPhysicsBridgeSystemsTo(systems);
        StartSystems();
    }

    // Names of what the agent has run into, one entry per contact, kept as strings so that they
    // outlast the objects.
    std::vector<std::string> agentHit;
};

TEST_F(ShippedAgent, SpawnsUnderTheContainerReadyForContactsAndAnimations) {
    runtime.RunFrame();
    ASSERT_EQ(Count<PlayerAgentComponent>(), 1u);
    const Engine::Ref<Quellbank::PlayerAgent> agent = Agents()[0].PlayerAgentReference;
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->GetTransform().Parent(), &Container());
    EXPECT_EQ(agent->GetTransform().LocalPosition().y, 1.0f);
    // The link runs both ways: the component refers to the agent, and the agent holds the entity
    // with that component.
    EXPECT_TRUE(world.Has<PlayerAgentComponent>(agent->Entity));
    ASSERT_TRUE(agent->Collider());
    // On the agent's own object, not a child, as the probe looks for PlayerAgent on the sender
    // itself.
    EXPECT_EQ(&agent->Collider()->Object(), &agent->Object());
    EXPECT_FALSE(agent->Collider()->IsTrigger());
    const Engine::Ref<Engine::RigidBody> body = agent->GetComponent<Engine::RigidBody>();
    ASSERT_TRUE(body);
    // A trigger or a kinematic body would not come to rest on the ground as the steps below
    // expect.
    EXPECT_FALSE(body->IsKinematic());
    const Engine::Ref<Engine::AnimationController> animation =
        agent->GetComponentInChildren<Engine::AnimationController>();
    ASSERT_TRUE(animation);
    animation->SetTrigger("Jumping");

    // It drops onto the start island's ground, and the bridge reports it.
    Frames(60);
    EXPECT_EQ(animation->CurrentState(), "Jumping");
    EXPECT_NE(std::find(agentHit.begin(), agentHit.end(), "Ground"), agentHit.end());
    // It starts 1 above the ground and must have landed, not fallen through.
    EXPECT_NEAR(agent->GetTransform().Position().y, 0.0f, 0.1f);
    // 61 frames at AgentsSpeed 8.
    EXPECT_NEAR(Container().Position().z, 8.0f * 61.0f / 60.0f, 1e-3f);
    EXPECT_EQ(Count<FinishGameRequest>(), 0u);
}

}  // namespace

/*
 * Checks which ECS world a physics bridge serves, and what happens when worlds and groups go away
 * or share one scene. Balls with a TriggerEnterTracker fall onto a trigger, and capturing systems
 * collect the TriggerEnterEvents that reach each world. Some tests destroy a world or a group
 * before the contact; others name a tracker's world, or leave it unnamed, among two bridges. The
 * captured log is part of the result: correct routing and teardown stay silent, while a failed
 * lookup is reported once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/AllBridges.h"
#include "bridge/ComponentTypes.h"
#include "bridge/PhysicsBridge.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

namespace SB = Pellorin::SceneBridge;
using BridgeTest::CapturingSystem;
using Senders = std::vector<Engine::Ref<Engine::SceneObject>>;

// A ball that falls onto a trigger, tracked for trigger entries.
class BridgeWorldsTest : public ::testing::Test, protected BridgeTest::BridgeFixture {
  protected:
    // The ball's lowest point starts at height 2.5. Over a trigger 1 unit high and centred on the
    // origin it falls 2 units, which at 9.81 units/s² takes about 0.64 s, or some 38 frames of
    // 1/60 s. The 90 frames the tests run leave ample time for the contact.
    Engine::Ref<Engine::SceneObject> TrackedBall(float x) {
        auto ball = scene.CreateObject("ball");
        ball->GetTransform().SetPosition({x, 3.0f, 0.0f});
        ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        ball->AddComponent<Engine::RigidBody>();
        // No world is named here. That is enough with one physics bridge in the scene; with two,
        // the test has to name one.
        ball->AddComponent<SB::TriggerEnterTracker>();
        return ball;
    }
    void Trigger() {
        auto box = scene.CreateObject("trigger");
        auto collider = box->AddComponent<Engine::BoxCollider>();
        // Twenty units wide, so balls dropped at x -4, 0 and 4 land on the same trigger.
        collider->SetSize({20.0f, 1.0f, 4.0f});
        collider->SetTrigger(true);
    }
};

// Which owner is destroyed first, the world or the group of systems built on it.
enum class GoesFirst { World, Group };

class BridgeLifetimeTest : public BridgeWorldsTest,
                           public ::testing::WithParamInterface<GoesFirst> {};

// The tracker has found its bridge before the owner of the bridge's world
// goes; the contact comes afterwards.
TEST_P(BridgeLifetimeTest, ABridgeGoesWithItsGroupAndLaterContactsMakeNoEvent) {
    auto ownWorld = std::make_unique<Ecs::World>();
    auto group = std::make_unique<Ecs::Systems>(*ownWorld);
    SB::AddPhysicsBridgeSystemsTo(*group);
    group->Init();
    TrackedBall(0.0f);
    Trigger();
    runtime.RunFrame();
    ASSERT_TRUE(scene.FindObject("[PhysicsBridge]"));

    // With World first, the group outlives its world and is destroyed at the end of the test, so
    // its teardown must cope with a world already gone.
    if (GetParam() == GoesFirst::World) {
        ownWorld.reset();
    } else {
        group.reset();
    }
    // Checked before another frame runs: the bridge object has to go together with its owner, not
    // at some later update.
    EXPECT_FALSE(scene.FindObject("[PhysicsBridge]", true));
    Frames(90);
    // The pointer is null when the world went first, and then there is nothing left to count.
    if (ownWorld) {
        EXPECT_EQ(ownWorld->GetAliveCount(), 0u) << "no event in the world the group left";
    }
    // The streamed text is evaluated only if the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

INSTANTIATE_TEST_SUITE_P(Owners, BridgeLifetimeTest,
                         ::testing::Values(GoesFirst::World, GoesFirst::Group),
                         [](const auto& info) {
                             return info.param == GoesFirst::World ? "WorldFirst" : "GroupFirst";
                         });

// The fixture's group and a second one, each on its own world with its own
// physics bridge, both run every frame.
class TwoWorldsTest : public BridgeWorldsTest {
  protected:
    // The fixture's Start initialises and runs its own group, so the second group gets the same
    // steps by hand with a runner of its own. Both initialise in the same scene, which then holds
    // two physics bridges.
    void StartBoth(bool firstWithAllBridges = false) {
        systems.Add<CapturingSystem<SB::TriggerEnterEvent>>(seen);
        if (firstWithAllBridges) {
            SB::AddAllSceneBridgeSystemsTo(systems);
        } else {
            SB::AddPhysicsBridgeSystemsTo(systems);
        }
        Start();
        otherSystems.Add<CapturingSystem<SB::TriggerEnterEvent>>(otherSeen);
        SB::AddPhysicsBridgeSystemsTo(otherSystems);
        otherSystems.Init();
        scene.CreateObject("other runner")->AddComponent<BridgeTest::GroupRunner>()->Group =
            &otherSystems;
    }
    static Senders SendersOf(const std::vector<SB::TriggerEnterEvent>& events) {
        Senders senders;
        for (const SB::TriggerEnterEvent& event : events) {
            senders.push_back(event.Sender);
        }
        return senders;
    }

    // Declared before the group that is built on it, so it is constructed first and destroyed
    // last.
    Ecs::World otherWorld;
    Ecs::Systems otherSystems{otherWorld};
    std::vector<SB::TriggerEnterEvent> seen, otherSeen;
};

// The ball names its world through the tracker itself, the other one through SetTrackersWorld on
// the object. The copy is never given a world: its event must arrive in the other world because
// the copied tracker still names it.
TEST_F(TwoWorldsTest, EachWorldReceivesOnlyTheEventsOfItsOwnTrackersAndTheirCopies) {
    SB::RegisterComponentTypes(runtime.Types());  // for the copy
    StartBoth();
    auto ball = TrackedBall(-4.0f);
    ball->GetComponent<SB::TriggerEnterTracker>()->SetWorld(world);
    auto otherBall = TrackedBall(0.0f);
    SB::SetTrackersWorld(*otherBall, otherWorld);
    auto copy = scene.Instantiate(*otherBall, {4.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    Trigger();
    Frames(90);
    EXPECT_EQ(SendersOf(seen), Senders{ball});
    // Both balls fall from the same height, so the order of their events is left open.
    EXPECT_THAT(SendersOf(otherSeen), ::testing::UnorderedElementsAre(otherBall, copy));
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TwoWorldsTest, OneGroupGoingLeavesTheOtherWorldsBridgeWorking) {
    // The first group gets all the bridges, so its removal would show if it also took the physics
    // bridge of the second.
    StartBoth(true);
    auto otherBall = TrackedBall(0.0f);
    SB::SetTrackersWorld(*otherBall, otherWorld);
    Trigger();
    runtime.RunFrame();
    // Destroyed after one frame, while the ball is still falling, so the contact comes when only
    // the second group is left.
    systems.Destroy();
    Frames(90);
    EXPECT_EQ(SendersOf(otherSeen), Senders{otherBall});
    EXPECT_EQ(scene.FindObjectsOfType<SB::SceneBridge>(true).size(), 1u)
        << "the first group took only its own bridges";
}

// A tracker whose lookup cannot name one bridge: it reports why once and
// forwards nothing to either world.
struct UnfoundBridge {
    const char* name;
    bool namesAWorldWithoutABridge;  // otherwise it names no world
    // Text looked for within the log lines, so a line may hold more than this.
    const char* message;
};

class UnfoundBridgeTest : public TwoWorldsTest,
                          public ::testing::WithParamInterface<UnfoundBridge> {};

TEST_P(UnfoundBridgeTest, TrackerReportsItOnceAndForwardsNothing) {
    StartBoth();
    // Has no group and so no bridge. As a local it goes before the fixture's scene, whose ball may
    // still name it.
    Ecs::World thirdWorld;
    auto ball = TrackedBall(0.0f);
    if (GetParam().namesAWorldWithoutABridge) {
        SB::SetTrackersWorld(*ball, thirdWorld);
    }
    Trigger();
    Frames(90);
    // Exactly one line over 90 frames, so a tracker that repeated its failed report would not
    // pass.
    EXPECT_EQ(LogLinesContaining(GetParam().message), 1);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(otherSeen.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, UnfoundBridgeTest,
    ::testing::Values(
        UnfoundBridge{"NoWorldAmongTwo", false,
                      "Pellorin.SceneBridge.PhysicsBridge serves more than one world in this "
                      "scene."},
        UnfoundBridge{"WorldWithoutABridge", true,
                      "Pellorin.SceneBridge.PhysicsBridge does not exist. Maybe you forgot to "
                      "initialize bridge creation system?"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

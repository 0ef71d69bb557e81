/*
 * Follows a 3D physics contact from a tracker on a scene object, through the bridge object, to an
 * event entity in the ECS world and its removal at the end of the run. Ball and Box build the
 * bodies, and each test adds the trackers it needs. Systems that observe or make events are added
 * ahead of the bridge's systems, since nothing is left to see once a run has ended. Other tests
 * cover a missing bridge, the order of init systems and the teardown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/AllBridges.h"
#include "bridge/PhysicsBridge.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "bridge/RaycastComponents.h"
#include "bridge/WorldExtensions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

namespace SB = Pellorin::SceneBridge;
using BridgeTest::BridgeFixture;
using BridgeTest::CapturingSystem;
using BridgeTest::CountingSystem;
using Counts = std::vector<std::size_t>;

// The literals join into one string. It is compared in full with the exception's text and searched
// for in the log, so a change of wording in the bridge lookup has to be made here too.
constexpr const char* MissingPhysicsBridge =
    "Pellorin.SceneBridge.PhysicsBridge does not exist. Maybe you forgot to initialize bridge "
    "creation system?";

class PhysicsBridgeTest : public ::testing::Test, protected BridgeFixture {
  protected:
    // A dynamic ball that falls from height y.
    Engine::Ref<Engine::SceneObject> Ball(float y) {
        // The rigid body is what lets the ball fall. No tracker is added here, so a ball stays
        // silent until a test gives it one.
        auto ball = scene.CreateObject("ball");
        ball->GetTransform().SetPosition({0.0f, y, 0.0f});
        ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        ball->AddComponent<Engine::RigidBody>();
        return ball;
    }
    // A static box centred at height y, a trigger or solid.
    Engine::Ref<Engine::SceneObject> Box(float y, bool trigger) {
        // Without a rigid body the box does not fall. It is 1 high and centred on y, so a box at 0
        // has its top at 0.5, and a ball of radius 0.5 touches it when its centre reaches 1.0.
        auto box = scene.CreateObject(trigger ? "trigger" : "floor");
        box->GetTransform().SetPosition({0.0f, y, 0.0f});
        auto collider = box->AddComponent<Engine::BoxCollider>();
        collider->SetSize({4.0f, 1.0f, 4.0f});
        collider->SetTrigger(trigger);
        return box;
    }
    // Reads the world directly instead of going through a system, so it shows what is still alive
    // between runs. The events are copied out, which keeps the result independent of later changes
    // to the filter.
    std::vector<SB::TriggerEnterEvent> TriggerEnters() {
        std::vector<SB::TriggerEnterEvent> events;
        auto& filter = world.GetFilter<Ecs::Filter<SB::TriggerEnterEvent>>();
        for (std::size_t i = 0; i < filter.GetEntitiesCount(); ++i) {
            events.push_back(filter.Get1(i));
        }
        return events;
    }
};

TEST_F(PhysicsBridgeTest, FindBridgeWithoutABridgeRaisesTheMissingComponentError) {
    // The exception is caught by hand because its text is compared, not just its type.
    try {
        SB::FindBridge<SB::PhysicsBridge>(scene);
        // FAIL returns from the test, so a lookup that throws nothing cannot pass unnoticed.
        FAIL() << "expected the missing-component error";
    } catch (const Engine::MissingComponentError& error) {
        EXPECT_STREQ(error.what(), MissingPhysicsBridge);
    }
}

TEST_F(PhysicsBridgeTest, CreationSystemMakesTheBridgeObjectWithTheGroupsWorld) {
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    auto object = scene.FindObject("[PhysicsBridge]");
    // Asserted rather than expected, because the lines below dereference the object.
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->GetComponent<SB::PhysicsBridge>());
    EXPECT_EQ(object->ComponentCount(), 2u) << "a transform and the bridge, nothing else";
}

TEST_F(PhysicsBridgeTest, TriggerContactBecomesOneEventSeenInExactlyOneRunPhase) {
    Counts seen;
    systems.Add<CountingSystem<SB::TriggerEnterEvent>>(seen);
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    auto ball = Ball(3.0f);
    ball->AddComponent<SB::TriggerEnterTracker>();
    // The trigger itself carries no tracker, so the contact is reported from the ball's side only.
    auto trigger = Box(0.0f, true);
    Frames(90);
    std::size_t total = 0;
    for (std::size_t n : seen) {
        // An event that outlived its run would be counted again in the next one. Counts of {1, 1}
        // would pass this limit for each run but bring the total to 2, so both checks are needed.
        EXPECT_LE(n, 1u);
        total += n;
    }
    EXPECT_EQ(total, 1u) << "one contact, one event, one run phase";
    EXPECT_TRUE(TriggerEnters().empty()) << "removed at the end of its run phase";
}

TEST_F(PhysicsBridgeTest, EachTrackedSideGetsItsOwnEvent) {
    std::vector<SB::TriggerEnterEvent> captured;
    systems.Add<CapturingSystem<SB::TriggerEnterEvent>>(captured);
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    auto ball = Ball(2.0f);
    ball->AddComponent<SB::TriggerEnterTracker>();
    auto trigger = Box(0.0f, true);
    trigger->AddComponent<SB::TriggerEnterTracker>();
    Frames(90);
    ASSERT_EQ(captured.size(), 2u);
    // The order in which the two sides report is not fixed, so the events are told apart by
    // sender. If both came from the ball, ballFirst would be true and the sender check on
    // fromTrigger would fail.
    const bool ballFirst = captured[0].Sender == ball;
    const SB::TriggerEnterEvent& fromBall = captured[ballFirst ? 0 : 1];
    const SB::TriggerEnterEvent& fromTrigger = captured[ballFirst ? 1 : 0];
    EXPECT_EQ(fromBall.Sender, ball);
    EXPECT_EQ(fromBall.OtherCollider, trigger->GetComponent<Engine::Collider>());
    EXPECT_EQ(fromTrigger.Sender, trigger);
    EXPECT_EQ(fromTrigger.OtherCollider, ball->GetComponent<Engine::Collider>());
}

TEST_F(PhysicsBridgeTest, EnterThenStayEveryStepWhileTheContactLasts) {
    Counts enters, stays;
    systems.Add<CountingSystem<SB::CollisionEnterEvent>>(enters)
        .Add<CountingSystem<SB::CollisionStayEvent>>(stays);
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    // The ball's lowest point starts at 1.2 - 0.5 = 0.7, only 0.2 above the floor's top. It lands
    // early and leaves most of the 120 frames for stay events.
    auto ball = Ball(1.2f);
    ball->AddComponent<SB::CollisionEnterTracker>();
    ball->AddComponent<SB::CollisionStayTracker>();
    Box(0.0f, false);
    Frames(120);
    std::size_t first = 0;
    // Both counters run once in each run, so one index names the same run in enters and stays. The
    // size check ends the search if the ball never lands, and the assertion after it then stops
    // the test before any out-of-range access.
    while (first < enters.size() && enters[first] == 0) {
        ++first;
    }
    ASSERT_LT(first, enters.size()) << "the ball lands";
    EXPECT_EQ(enters[first], 1u);
    EXPECT_EQ(stays[first], 0u) << "the first contact step reports an enter only";
    std::size_t totalEnters = 0, totalStays = 0;
    for (std::size_t i = 0; i < enters.size(); ++i) {
        totalEnters += enters[i];
        totalStays += stays[i];
    }
    EXPECT_EQ(totalEnters, 1u);
    // Resting for the rest of the run: a stay for every 0.02 s step after the first.
    EXPECT_GT(totalStays, 40u);
}

TEST_F(PhysicsBridgeTest, CollisionEnterCarriesTheUpwardImpulseOfTheLanding) {
    std::vector<SB::CollisionEnterEvent> landed;
    systems.Add<CapturingSystem<SB::CollisionEnterEvent>>(landed);
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    auto ball = Ball(2.0f);
    ball->AddComponent<SB::CollisionEnterTracker>();
    auto floor = Box(0.0f, false);
    Frames(90);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].Sender, ball);
    EXPECT_EQ(landed[0].OtherCollider, floor->GetComponent<Engine::Collider>());
    // The impulse is given as it acts on the sender: the floor pushes the ball up, so y is
    // positive.
    EXPECT_GT(landed[0].Impulse.y, 0.0f);
}

TEST_F(PhysicsBridgeTest, TrackerThatStartsWithoutABridgeReportsItAndNeverForwards) {
    auto ball = Ball(2.0f);
    ball->AddComponent<SB::TriggerEnterTracker>();
    Box(0.0f, true);
    // The frame is run before any bridge system is added, so the tracker's lookup has to fail.
    runtime.RunFrame();  // the tracker starts: no gameplay group yet
    EXPECT_EQ(LogLinesContaining(MissingPhysicsBridge), 1);

    // The bridge now comes into being and the ball still falls through the trigger. The tracker
    // looked only once, at its start, so it stays unconnected.
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    Frames(90);
    EXPECT_TRUE(TriggerEnters().empty());
    EXPECT_EQ(world.GetAliveCount(), 0u) << "no event in any world";
    EXPECT_EQ(LogLinesContaining(MissingPhysicsBridge), 1) << "no retry";
}

// An init system that runs before the bridge's creation system and spawns a
// tracked object, as the game's level set-up does.
class SpawnTrackedBallSystem final : public Ecs::System {
  public:
    // Keeps a reference, so the scene must outlive the system.
    explicit SpawnTrackedBallSystem(Engine::Scene& scene) : scene_(scene) {}
    // Runs while the group initialises, when the bridge object does not exist yet. Adding the
    // tracker here does no harm because it looks for the bridge when it starts, and that happens
    // in a later frame.
    void Init() {
        auto ball = scene_.CreateObject("spawned");
        ball->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
        ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        ball->AddComponent<Engine::RigidBody>();
        ball->AddComponent<SB::TriggerEnterTracker>();
    }

  private:
    Engine::Scene& scene_;
};

TEST_F(PhysicsBridgeTest, TrackersMadeByEarlierInitSystemsStartLaterAndFindTheBridge) {
    Counts seen;
    // The order of these calls is the point of the test: the spawner is added first, so its Init
    // runs before the one that creates the bridge.
    systems.Add<SpawnTrackedBallSystem>(scene).Add<CountingSystem<SB::TriggerEnterEvent>>(seen);
    SB::AddPhysicsBridgeSystemsTo(systems);
    Start();
    Box(0.0f, true);
    Frames(90);
    EXPECT_EQ(LogLinesContaining("does not exist"), 0);
    std::size_t total = 0;
    for (std::size_t n : seen) {
        total += n;
    }
    EXPECT_EQ(total, 1u);
}

// Makes one entity of each of the ten types the physics bridge removes.
class MakeEveryRemovedTypeSystem final : public Ecs::System {
  public:
    // Called in each run, so every run adds ten new entities. A type added to the bridge's removal
    // list needs a line here to be covered.
    void Run() {
        using Pellorin::WorldExtensions::NewEntityWith;
        NewEntityWith<SB::CollisionEnterEvent>(*_world);
        NewEntityWith<SB::CollisionExitEvent>(*_world);
        NewEntityWith<SB::CollisionStayEvent>(*_world);
        NewEntityWith<SB::TriggerEnterEvent>(*_world);
        NewEntityWith<SB::TriggerExitEvent>(*_world);
        NewEntityWith<SB::TriggerStayEvent>(*_world);
        NewEntityWith<SB::RaycastRequest>(*_world);
        NewEntityWith<SB::RaycastResultComponent>(*_world);
        NewEntityWith<SB::RaycastAllRequest>(*_world);
        NewEntityWith<SB::RaycastAllResultComponent>(*_world);
    }

  private:
    // Tied to the system through this, so the world needs no constructor argument. It must be
    // filled in before Run dereferences it.
    Ecs::Injected<Ecs::World> _world{this};
};

TEST_F(PhysicsBridgeTest, GroupRemovesTheSixEventsAndFourRaycastTypesAtTheEndOfEachRun) {
    Counts raycastsSeen;
    systems.Add<MakeEveryRemovedTypeSystem>().Add<CountingSystem<SB::RaycastAllResultComponent>>(
        raycastsSeen);
    SB::AddPhysicsBridgeSystemsTo(systems);
    // Init and Run are called directly, without frames, so no physics takes part and the number of
    // runs is exactly two.
    systems.Init();
    systems.Run();
    systems.Run();
    // Only one of the ten types is counted. Had it survived the first run, the counts would read
    // {1, 2}. The alive count below covers the other nine, since any leftover entity would keep it
    // above zero.
    EXPECT_EQ(raycastsSeen, (Counts{1, 1})) << "seen in their run phase, gone before the next";
    EXPECT_EQ(world.GetAliveCount(), 0u);
}

TEST_F(PhysicsBridgeTest, RemoveAllBridgesLeavesNoBridgeObjectBehind) {
    SB::AddAllSceneBridgeSystemsTo(systems);
    Start();
    for (const char* name : {"[PhysicsBridge]", "[EventSystemBridge]", "[MouseEventsBridge]"}) {
        EXPECT_TRUE(scene.FindObject(name)) << name;
    }
    systems.Destroy();
    for (const char* name : {"[PhysicsBridge]", "[EventSystemBridge]", "[MouseEventsBridge]"}) {
        EXPECT_FALSE(scene.FindObject(name, true)) << name << " is gone at once";
    }
    // Searching by type also catches a bridge left under a name that is not in the lists above.
    EXPECT_TRUE(scene.FindObjectsOfType<SB::SceneBridge>(true).empty());
}

}  // namespace

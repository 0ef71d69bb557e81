/*
 * Runs rigid bodies and colliders through a stepped physics world and checks where they end up and
 * which contacts were reported. Objects are built with the fixture's helpers, changed through
 * their components or transforms, and then advanced by whole frames, while the journal collects
 * the collision and trigger lines. The expected numbers rest on one step of 0.02 seconds in an
 * ordinary frame, gravity of -9.81 and balls of radius 0.5. Positions that come from contact get a
 * loose tolerance, and those that must not change are compared exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "engine/base/Error.h"

namespace {

using Engine::Ref;
using Engine::RigidBody;
using testing::ElementsAre;
using testing::IsEmpty;

class Bodies : public PhysicsTest::PhysicsFixture {};

TEST_F(Bodies, RemovedBodyLeavesItsColliderStatic) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 3, 0});
    // The floor's top is at 0.5, so the ball rests with its centre near 1. Falling those 2 units
    // takes about 0.64 seconds, and 80 frames give it 1.6.
    Frames(80);
    ASSERT_EQ(journal.Count("ball: collision enter floor"), 1);

    Engine::Destroy(*ball->GetComponent<RigidBody>());
    journal.Lines.clear();
    // Gone at the end of that frame; after the next step the pair of two
    // static colliders no longer counts.
    Frames(2);
    EXPECT_THAT(journal.Lines,
                ElementsAre("floor: collision stay ball", "ball: collision stay floor",
                            "floor: collision exit ball", "ball: collision exit floor"));
    const glm::vec3 rest = ball->GetTransform().Position();
    Frames(30);
    // Exact equality holds because a static collider is not moved by the simulation, not even by a
    // small contact correction.
    EXPECT_EQ(ball->GetTransform().Position(), rest);
    EXPECT_FALSE(ball->GetComponent<Engine::SphereCollider>()->AttachedRigidBody());

    // Still solid: another ball lands on it.
    auto second = Ball("second", {0, 4, 0});
    Frames(80);
    EXPECT_EQ(journal.Count("second: collision enter ball"), 1);
    // Two balls of radius 0.5 stacked upright have their centres 1 apart.
    EXPECT_NEAR(second->GetTransform().Position().y, rest.y + 1.0f, 0.02f);
}

TEST_F(Bodies, ColliderFindsTheNearestBodyUpTheHierarchy) {
    auto outer = Ball("outer", {0, 5, 0});
    auto inner = Object("inner", {0, 5, 0}, &outer->GetTransform());
    auto innerBody = inner->AddComponent<RigidBody>();
    auto collider = inner->AddComponent<Engine::BoxCollider>();
    // The inner object has a body of its own, so the search stops there before it reaches the
    // parent's.
    EXPECT_EQ(collider->AttachedRigidBody(), Ref<RigidBody>(innerBody));
    // Destroyed at once rather than at the end of the frame, so the very next line must already
    // see the outer body.
    Engine::DestroyImmediate(*innerBody);
    EXPECT_EQ(collider->AttachedRigidBody(), Ref<RigidBody>(outer->GetComponent<RigidBody>()));
    // It now falls with the outer body.
    Frames(10);
    EXPECT_LT(inner->GetTransform().Position().y, 5.0f);
    // The local position is still zero, so the whole fall came from the parent and none from a
    // body of its own.
    EXPECT_EQ(inner->GetTransform().LocalPosition(), glm::vec3(0, 0, 0));
}

TEST_F(Bodies, MovedDynamicBodyKeepsItsVelocity) {
    auto ball = Ball("ball", {0, 0, 0});
    auto body = ball->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    Frames(5);
    ball->GetTransform().SetPosition({10, 5, 0});
    Frames(1);
    // One step at speed 1 adds 0.02 to the new x. The jump itself must not be read as motion, or
    // the velocity checked below would be far above 1.
    EXPECT_NEAR(ball->GetTransform().Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body->Velocity().x, 1.0f);
}

TEST_F(Bodies, BodyUnderAMovingParentFollowsItAndFalls) {
    // The crowd: bodies that are children of a container code moves.
    auto container = Object("container", {0, 0, 0});
    auto agent = Object("agent", {0, 2, 0}, &container->GetTransform());
    agent->AddComponent<Engine::SphereCollider>();
    agent->AddComponent<RigidBody>()->SetRotationFrozen(Engine::Axis::X, true);
    for (int i = 0; i < 10; ++i) {
        container->GetTransform().Translate({0, 0, 0.5f});
        runtime.RunFrame();
    }
    const glm::vec3 position = agent->GetTransform().Position();
    // Ten moves of 0.5 make 5. The local z checked below would drift from zero if the parent's
    // move were lost or applied twice.
    EXPECT_NEAR(position.z, 5.0f, 1e-4f);
    EXPECT_LT(position.y, 2.0f);
    EXPECT_NEAR(agent->GetTransform().LocalPosition().z, 0.0f, 1e-4f);
}

TEST_F(Bodies, RestingBodiesStayAwakeForWhatCodeMoves) {
    // Well past Bullet's two seconds of rest before it would put them to sleep.
    Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 1, 0});
    auto idle = Ball("idle", {5, 5, 0});
    // Kinematic, so that it hovers beside the zone instead of falling while the frames pass.
    idle->GetComponent<RigidBody>()->SetKinematic(true);
    auto wall = Box("wall", {-3, 1, 0}, {1, 2, 2});
    auto zone = Box("zone", {5, 0, 0}, {1, 1, 1}, true);
    // At 0.02 seconds a step this is five seconds.
    Frames(250);
    journal.Lines.clear();
    // The wall's right face starts at -2.5 and the ball's left side is at -0.5, so they meet after
    // about 20 moves and the remaining ones push.
    for (int i = 0; i < 30; ++i) {
        wall->GetTransform().Translate({0.1f, 0, 0});
        runtime.RunFrame();
    }
    // A single jump into the trigger zone has to be noticed within one frame, although the body
    // has long been still.
    idle->GetTransform().SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_EQ(journal.Count("ball: collision enter wall"), 1);
    EXPECT_GT(ball->GetTransform().Position().x, 0.3f);
    EXPECT_EQ(journal.Count("idle: trigger enter zone"), 1);
}

TEST_F(Bodies, GravityCanBeSwitchedAtRunTime) {
    auto ball = Ball("ball", {0, 10, 0});
    auto body = ball->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    Frames(10);
    EXPECT_EQ(ball->GetTransform().Position().y, 10.0f);
    body->SetUseGravity(true);
    Frames(1);
    // One step from rest gives -9.81 * 0.02 = -0.1962.
    EXPECT_NEAR(body->Velocity().y, -9.81f * 0.02f, 1e-4f);
    World().SetGravity({0, -20, 0});
    Frames(1);
    // The new gravity adds -20 * 0.02 = -0.4 to the speed already gained, about -0.596 in all.
    EXPECT_NEAR(body->Velocity().y, -9.81f * 0.02f - 0.4f, 1e-4f);
    EXPECT_THROW(World().SetGravity({0, NAN, 0}), Engine::EngineError);
}

TEST_F(Bodies, KinematicBodyGoesOnlyWhereCodePutsIt) {
    auto ball = Ball("ball", {0, 10, 0});
    auto body = ball->GetComponent<RigidBody>();
    Frames(10);
    const float y = ball->GetTransform().Position().y;
    body->SetKinematic(true);
    Frames(10);
    // Compared exactly: neither gravity nor the speed it had while falling may move it now.
    EXPECT_EQ(ball->GetTransform().Position().y, y);
    // Moved by code, it has the velocity of that move.
    ball->GetTransform().SetPosition({0.1f, y, 0});
    Frames(1);
    // 0.1 units in a step of 0.02 seconds is 5 units per second.
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-3f);
    body->SetKinematic(false);
    Frames(5);
    EXPECT_LT(ball->GetTransform().Position().y, y);
}

TEST_F(Bodies, KinematicBodyPushesADynamicOne) {
    auto pusher = Ball("pusher", {-3, 0, 0});
    pusher->GetComponent<RigidBody>()->SetKinematic(true);
    auto ball = Ball("ball", {0, 0, 0});
    // There is no floor here, so with gravity the ball would drop out of the pusher's path.
    ball->GetComponent<RigidBody>()->SetUseGravity(false);
    // Forty moves of 0.1 take the pusher from -3 to 1. The balls touch when their centres are 1
    // apart, at about -1, so half of the way is spent pushing.
    for (int i = 0; i < 40; ++i) {
        pusher->GetTransform().Translate({0.1f, 0, 0});
        runtime.RunFrame();
    }
    EXPECT_EQ(journal.Count("ball: collision enter pusher"), 1);
    EXPECT_GT(ball->GetTransform().Position().x, 1.0f);
    // The contact must not push the kinematic body back: it ends exactly where the moves put it.
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, FrozenAxesNeverTurn) {
    auto spinner = Ball("spinner", {0, 0, 0});
    auto body = spinner->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetRotationFrozen(Engine::Axis::Y, true);
    // Angular velocity is in degrees per second, as the quarter turn further down shows.
    body->SetAngularVelocity({0, 90, 0});
    Frames(10);
    EXPECT_NEAR(spinner->GetTransform().EulerAngles().y, 0.0f, 1e-3f);
    EXPECT_TRUE(body->IsRotationFrozen(Engine::Axis::Y));
    EXPECT_FALSE(body->IsRotationFrozen(Engine::Axis::X));

    body->SetRotationFrozen(Engine::Axis::Y, false);
    body->SetAngularVelocity({0, 90, 0});
    Frames(50);
    // Fifty steps of 0.02 seconds are one second, so 90 degrees per second turns it by 90 degrees.
    EXPECT_NEAR(spinner->GetTransform().EulerAngles().y, 90.0f, 1.0f);
    EXPECT_NEAR(body->AngularVelocity().y, 90.0f, 0.1f);
}

TEST_F(Bodies, WorldScaleScalesTheShape) {
    Box("floor", {0, 0, 0}, {10, 1, 10});
    auto big = Object("big", {0, 0, 0});
    // The ball's own scale stays at 1, so its size can only come from the parent's.
    big->GetTransform().SetLocalScale({2, 2, 2});
    auto ball = Object("ball", {0, 4, 0}, &big->GetTransform());
    ball->AddComponent<Engine::SphereCollider>();
    ball->AddComponent<RigidBody>();
    auto crate = Object("crate", {3, 4, 0});
    crate->GetTransform().SetLocalScale({1, 3, 1});
    crate->AddComponent<Engine::BoxCollider>();
    crate->AddComponent<RigidBody>()->SetRotationFrozen(Engine::Axis::Z, true);
    Frames(120);
    // Radius 0.5 times 2; a box 3 high.
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.5f, 0.02f);
    // Half of the crate's height is 1.5, which on the floor's top at 0.5 puts the centre at 2.
    EXPECT_NEAR(crate->GetTransform().Position().y, 2.0f, 0.02f);

    // A scale changed at run time rebuilds the shape.
    big->GetTransform().SetLocalScale({1, 1, 1});
    Frames(60);
    // With the parent back at scale 1 the radius is 0.5 again, and the ball rests at 0.5 + 0.5.
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f);
}

TEST_F(Bodies, CapsuleStandsOnItsAxis) {
    Box("floor", {0, 0, 0}, {10, 1, 10});
    auto pill = Object("pill", {0, 3, 0});
    auto capsule = pill->AddComponent<Engine::CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2.0f);
    auto body = pill->AddComponent<RigidBody>();
    // With every axis frozen the capsule cannot topple, so its height shows the direction of its
    // axis and nothing else.
    for (Engine::Axis axis : {Engine::Axis::X, Engine::Axis::Y, Engine::Axis::Z}) {
        body->SetRotationFrozen(axis, true);
    }
    Frames(100);
    // The height of 2 includes the round ends: half of it on the floor's top at 0.5 gives 1.5.
    EXPECT_NEAR(pill->GetTransform().Position().y, 1.5f, 0.02f);
    capsule->SetDirection(Engine::Axis::Z);
    Frames(100);
    // Lying along Z, it is only a radius of 0.25 above the floor, so the centre sinks to 0.75.
    EXPECT_NEAR(pill->GetTransform().Position().y, 0.75f, 0.02f);
}

TEST_F(Bodies, StepsPerFrameAreCapped) {
    auto ball = Ball("ball", {0, 100, 0});
    auto body = ball->GetComponent<RigidBody>();
    Frames(1);
    // Read after a first frame, so that the differences below cover the long frame alone.
    const std::uint64_t before = World().StepCount();
    const float speed = body->Velocity().y;
    // A frame of one second would ask for 50 steps of 0.02 seconds, and the cap has to cut that
    // down.
    runtime.SetClock(std::make_unique<Engine::FixedStepClock>(1.0));
    Frames(1);
    EXPECT_EQ(World().StepCount() - before, std::uint64_t(Engine::Runtime::MaxFixedStepsPerFrame));
    // The speed grows only by the steps that were run, not by the whole second.
    EXPECT_NEAR(body->Velocity().y - speed, -9.81f * 0.02f * Engine::Runtime::MaxFixedStepsPerFrame,
                1e-4f);
}

TEST_F(Bodies, OnlyTheActiveScenesWorldSteps) {
    Engine::Physics& first = World();
    // Asking again for the same scene's world must return the same object, not build another.
    EXPECT_EQ(&Engine::Physics::Of(*scene), &first);
    Ball("ball", {0, 0, 0});
    Frames(2);
    EXPECT_EQ(first.StepCount(), 2u);

    Engine::Scene& next = runtime.CreateEmptyScene("next");
    Engine::Physics& second = Engine::Physics::Of(next);
    auto ball = next.CreateObject("ball");
    ball->AddComponent<Engine::SphereCollider>();
    ball->AddComponent<RigidBody>();
    Frames(3);
    // The new scene's world counts from zero, and the two steps of the first are not carried over.
    EXPECT_EQ(second.StepCount(), 3u);
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f);
}

TEST_F(Bodies, CopiesTakePartOnTheirOwn) {
    auto original = Ball("original", {0, 10, 0});
    auto body = original->GetComponent<RigidBody>();
    body->SetMass(2.0f);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 3});
    // The quaternion takes w first, so this one means no rotation.
    auto copy = scene->Instantiate(*original, glm::vec3(5, 10, 0), glm::quat(1, 0, 0, 0));
    auto copied = copy->GetComponent<RigidBody>();
    EXPECT_EQ(copied->Mass(), 2.0f);
    EXPECT_EQ(copied->Velocity(), glm::vec3(0, 0, 3));
    Frames(10);
    // Ten steps of 0.02 seconds at speed 3 make 0.6. Both objects cover it, each from its own
    // place, so they do not share one simulated body.
    EXPECT_NEAR(copy->GetTransform().Position().z, 0.6f, 1e-4f);
    EXPECT_NEAR(original->GetTransform().Position().z, 0.6f, 1e-4f);
    EXPECT_NEAR(copy->GetTransform().Position().x, 5.0f, 1e-4f);
}

TEST_F(Bodies, SecondBodyOnAnObjectWaitsForTheFirst) {
    auto ball = Ball("ball", {0, 10, 0});
    auto spare = ball->AddComponent<RigidBody>();
    spare->SetUseGravity(false);
    Frames(5);
    // It falls although the spare has gravity off, so the first body is the one in charge.
    EXPECT_LT(ball->GetTransform().Position().y, 10.0f);
    // With two bodies on the object, GetComponent gives the one added first, and removing it
    // leaves the spare.
    Engine::DestroyImmediate(*ball->GetComponent<RigidBody>());
    const float y = ball->GetTransform().Position().y;
    Frames(5);
    // The spare took over: no gravity.
    EXPECT_NEAR(ball->GetTransform().Position().y, y, 1e-4f);
}

TEST_F(Bodies, BadSettingsAreRefused) {
    auto ball = Ball("ball", {0, 0, 0});
    auto body = ball->GetComponent<RigidBody>();
    EXPECT_THROW(body->SetMass(0.0f), Engine::EngineError);
    EXPECT_THROW(body->SetMass(INFINITY), Engine::EngineError);
    EXPECT_THROW(body->SetVelocity({NAN, 0, 0}), Engine::EngineError);
    auto sphere = ball->GetComponent<Engine::SphereCollider>();
    EXPECT_THROW(sphere->SetRadius(-1.0f), Engine::EngineError);
    EXPECT_THROW(sphere->SetCenter({0, INFINITY, 0}), Engine::EngineError);
    auto box = ball->AddComponent<Engine::BoxCollider>();
    EXPECT_THROW(box->SetSize({1, -1, 1}), Engine::EngineError);
    // A refused value leaves the old one in place, so mass and radius still have the values they
    // started with.
    EXPECT_EQ(body->Mass(), 1.0f);
    EXPECT_EQ(sphere->Radius(), 0.5f);
}

TEST_F(Bodies, ZeroScaleLeavesATinyShapeNotABrokenOne) {
    Box("floor", {0, 0, 0}, {10, 1, 10});
    auto flat = Ball("flat", {0, 3, 0});
    flat->GetTransform().SetLocalScale({0, 0, 0});
    Frames(100);
    // The centre settles at the floor's top itself, so the shape has almost no size but still
    // collides instead of falling through.
    EXPECT_NEAR(flat->GetTransform().Position().y, 0.5f, 0.02f);
}

}  // namespace

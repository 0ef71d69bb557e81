#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace {

using Engine::Ref;
using PhysicsTest::ContactLog;
using testing::ElementsAre;
using testing::IsEmpty;

class Contacts : public PhysicsTest::PhysicsFixture {};

TEST_F(Contacts, FallingSphereBeginsOnceWithAnUpwardImpulseThenStays) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 3, 0});
    Frames(120);

    EXPECT_EQ(journal.Count("ball: collision enter floor"), 1);
    EXPECT_EQ(journal.Count("floor: collision enter ball"), 1);
    EXPECT_EQ(journal.Count("ball: collision exit floor"), 0);
    // Told after every step since the first touch, both sides.
    const int stays = journal.Count("ball: collision stay floor");
    EXPECT_GT(stays, 40);
    EXPECT_EQ(journal.Count("floor: collision stay ball"), stays);
    EXPECT_EQ(journal.Lines.back(), "ball: collision stay floor");

    // It rests on the box's top face.
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.01f);

    const auto& hits = ball->GetComponent<ContactLog>()->Collisions;
    ASSERT_FALSE(hits.empty());
    const Engine::Collision& first = hits.front();
    EXPECT_EQ(first.Other, Ref<Engine::Collider>(floor->GetComponent<Engine::BoxCollider>()));
    EXPECT_FALSE(first.OtherBody.IsAlive());
    // It fell about 2 units: roughly the momentum it brought.
    EXPECT_GT(first.Impulse.y, 5.0f);
    EXPECT_NEAR(first.Impulse.x, 0.0f, 1e-3f);
    EXPECT_NEAR(first.Impulse.z, 0.0f, 1e-3f);
    EXPECT_GT(first.RelativeVelocity.y, 5.0f);

    const auto& floorHits = floor->GetComponent<ContactLog>()->Collisions;
    ASSERT_FALSE(floorHits.empty());
    EXPECT_FLOAT_EQ(floorHits.front().Impulse.y, -first.Impulse.y);
    EXPECT_EQ(floorHits.front().OtherBody,
              Ref<Engine::RigidBody>(ball->GetComponent<Engine::RigidBody>()));
}

TEST_F(Contacts, BodyCrossingATriggerBeginsStaysAndEnds) {
    auto gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    auto ball = Ball("ball", {-3, 0, 0});
    auto body = ball->GetComponent<Engine::RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    Frames(80);

    EXPECT_EQ(journal.Count("ball: trigger enter gate"), 1);
    EXPECT_EQ(journal.Count("gate: trigger enter ball"), 1);
    EXPECT_GT(journal.Count("ball: trigger stay gate"), 5);
    EXPECT_EQ(journal.Count("ball: trigger exit gate"), 1);
    EXPECT_EQ(journal.Count("gate: trigger exit ball"), 1);
    // A trigger pushes nothing and reports no collision.
    EXPECT_TRUE(ball->GetComponent<ContactLog>()->Collisions.empty());
    EXPECT_FLOAT_EQ(body->Velocity().x, 5.0f);
    EXPECT_GT(ball->GetTransform().Position().x, 2.0f);

    // Enter first, exit last, stays in between.
    std::vector<std::string> ballLines;
    for (const std::string& line : journal.Lines) {
        if (line.rfind("ball:", 0) == 0) {
            ballLines.push_back(line);
        }
    }
    EXPECT_EQ(ballLines.front(), "ball: trigger enter gate");
    EXPECT_EQ(ballLines.back(), "ball: trigger exit gate");
}

TEST_F(Contacts, KinematicBodyMovedByCodeMeetsStaticTrigger) {
    auto zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto wall = Box("wall", {0, 5, 0}, {2, 2, 2});
    auto mover = Ball("mover", {-4, 0, 0});
    mover->GetComponent<Engine::RigidBody>()->SetKinematic(true);
    auto& transform = mover->GetTransform();
    for (int i = 0; i < 80; ++i) {
        transform.SetPosition(transform.Position() + glm::vec3(0.1f, 0, 0));
        runtime.RunFrame();
    }
    EXPECT_EQ(journal.Count("mover: trigger enter zone"), 1);
    EXPECT_EQ(journal.Count("zone: trigger enter mover"), 1);
    EXPECT_GT(journal.Count("mover: trigger stay zone"), 10);
    EXPECT_EQ(journal.Count("mover: trigger exit zone"), 1);
    EXPECT_EQ(journal.Count("zone: trigger exit mover"), 1);
    // Kinematic against static solid: no collision contacts, and the body
    // went exactly where code put it.
    EXPECT_NEAR(transform.Position().x, 4.0f, 1e-4f);

    journal.Lines.clear();
    for (int i = 0; i < 40; ++i) {
        transform.SetPosition({0, 5.0f - 0.05f * i, 0.5f});
        runtime.RunFrame();
    }
    EXPECT_THAT(journal.Lines, IsEmpty());
}

TEST_F(Contacts, PairsWithoutABodyNeverMeet) {
    // Two static triggers, and a static trigger in a static solid: the rule
    // needs a body on at least one side.
    Box("a", {0, 0, 0}, {2, 2, 2}, true);
    Box("b", {0.5f, 0, 0}, {2, 2, 2}, true);
    Box("c", {0, 0.5f, 0}, {2, 2, 2});
    Ball("d", {0, 0, 0.5f}, false, true);
    Frames(10);
    // Moving one through the others changes nothing.
    auto mover = scene->FindObject("b");
    for (int i = 0; i < 10; ++i) {
        mover->GetTransform().SetPosition({0.5f - 0.1f * i, 0, 0});
        runtime.RunFrame();
    }
    EXPECT_THAT(journal.Lines, IsEmpty());
}

TEST_F(Contacts, DisabledColliderMeetsNothingAndEndsWhatItTouched) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto shelf = Box("shelf", {0, 2, 0}, {2, 0.2f, 2});
    auto shelfCollider = shelf->GetComponent<Engine::BoxCollider>();
    shelfCollider->SetEnabled(false);
    auto ball = Ball("ball", {0, 3, 0});
    Frames(80);
    // Through the disabled shelf, onto the floor.
    EXPECT_EQ(journal.Count("ball: collision enter shelf"), 0);
    EXPECT_EQ(journal.Count("ball: collision enter floor"), 1);
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.01f);

    // Switched off while touching: the exit comes after the next step, to
    // both sides.
    floor->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
    journal.Lines.clear();
    Frames(1);
    EXPECT_THAT(journal.Lines,
                ElementsAre("floor: collision exit ball", "ball: collision exit floor"));
    Frames(10);
    EXPECT_LT(ball->GetTransform().Position().y, 0.9f);
    EXPECT_EQ(journal.Lines.size(), 2u);
}

TEST_F(Contacts, TriggerFlagChangedAtRunTimeTurnsACollisionIntoATrigger) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 3, 0});
    Frames(80);
    floor->GetComponent<Engine::BoxCollider>()->SetTrigger(true);
    journal.Lines.clear();
    Frames(1);
    EXPECT_THAT(journal.Lines,
                ElementsAre("floor: collision exit ball", "ball: collision exit floor",
                            "floor: trigger enter ball", "ball: trigger enter floor"));
    Frames(60);
    EXPECT_EQ(journal.Count("ball: trigger exit floor"), 1);
    EXPECT_LT(ball->GetTransform().Position().y, -1.0f);
}

TEST_F(Contacts, DeactivatedObjectEndsItsContacts) {
    auto gate = Box("gate", {0, 0, 0}, {4, 4, 4}, true);
    auto ball = Ball("ball", {0, 0, 0});
    ball->GetComponent<Engine::RigidBody>()->SetUseGravity(false);
    Frames(3);
    ASSERT_EQ(journal.Count("ball: trigger enter gate"), 1);

    gate->SetActive(false);
    journal.Lines.clear();
    Frames(3);
    // The inactive side's handlers hear nothing.
    EXPECT_THAT(journal.Lines, ElementsAre("ball: trigger exit gate"));

    // Back again it joins anew, after the ball.
    gate->SetActive(true);
    journal.Lines.clear();
    Frames(1);
    EXPECT_THAT(journal.Lines, ElementsAre("ball: trigger enter gate", "gate: trigger enter ball"));
}

TEST_F(Contacts, LayerMatrixExcludesAPair) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    floor->SetLayer(9);
    auto ball = Ball("ball", {0, 3, 0});
    ball->SetLayer(8);
    World().SetLayersCollide(8, 9, false);
    EXPECT_FALSE(World().LayersCollide(9, 8));
    EXPECT_EQ(World().LayerCollisionMask(8), ~(1u << 9));
    Frames(60);
    EXPECT_THAT(journal.Lines, IsEmpty());
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f);

    // Allowed again: an object above the floor lands on it.
    World().SetLayersCollide(8, 9, true);
    ball->GetTransform().SetPosition({0, 2, 0});
    ball->GetComponent<Engine::RigidBody>()->SetVelocity({0, 0, 0});
    Frames(60);
    EXPECT_EQ(journal.Count("ball: collision enter floor"), 1);

    EXPECT_THROW(World().SetLayersCollide(32, 0, false), Engine::EngineError);
    EXPECT_THROW((void)World().LayersCollide(0, -1), Engine::EngineError);
}

TEST_F(Contacts, LayerOfAnObjectChangedAtRunTimeCounts) {
    World().SetLayersCollide(3, 3, false);
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    floor->SetLayer(3);
    auto ball = Ball("ball", {0, 3, 0});
    Frames(10);
    ball->SetLayer(3);
    Frames(60);
    EXPECT_THAT(journal.Lines, IsEmpty());
}

TEST_F(Contacts, RaftMovedByCodeCarriesItsCollisionPosition) {
    // A static raft slides under a falling ball: the ball lands where the raft
    // is now, not where it started.
    auto raft = Box("raft", {-6, 0, 0}, {2, 0.5f, 2});
    auto ball = Ball("ball", {0, 4, 0});
    for (int i = 0; i < 100; ++i) {
        auto& t = raft->GetTransform();
        t.SetPosition({std::min(t.Position().x + 0.3f, 0.0f), 0, 0});
        runtime.RunFrame();
    }
    EXPECT_EQ(journal.Count("ball: collision enter raft"), 1);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.75f, 0.02f);

    // A child collider of a moved raft follows its parent too.
    auto deck = Object("deck", {0, 0.5f, 5}, &raft->GetTransform());
    deck->AddComponent<Engine::BoxCollider>()->SetSize({2, 0.2f, 2});
    auto second = Ball("second", {0, 3, -5});
    raft->GetTransform().SetPosition({0, 0, -10});
    Frames(80);
    EXPECT_EQ(journal.Count("second: collision enter deck"), 1);
    EXPECT_NEAR(second->GetTransform().Position().y, 1.1f, 0.02f);
}

TEST_F(Contacts, ColliderAddedAtRunTimeTakesPart) {
    auto group = Object("group", {0, 0, 0});
    auto ball = Ball("ball", {0, 0.5f, 0});
    ball->GetComponent<Engine::RigidBody>()->SetUseGravity(false);
    Frames(2);
    group->AddComponent<ContactLog>();
    auto sphere = group->AddComponent<Engine::SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetCenter({0, 1, 0});
    sphere->SetRadius(2);
    Frames(1);
    EXPECT_THAT(journal.Lines,
                ElementsAre("ball: trigger enter group", "group: trigger enter ball"));
}

TEST_F(Contacts, HandlersMayDestroyTheOtherObjectDuringDelivery) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 3, 0});
    // The floor joined first, so it hears first and removes the ball before
    // the ball's own handler is due.
    floor->GetComponent<ContactLog>()->When = [&](const std::string& what,
                                                  Engine::Collider& other) {
        if (what == "collision enter") {
            Engine::DestroyImmediate(other.Object());
        }
    };
    Frames(80);
    EXPECT_FALSE(ball.IsAlive());
    EXPECT_THAT(journal.Lines, ElementsAre("floor: collision enter ball"));
}

TEST_F(Contacts, HandlersMayDestroyTheirOwnObjectAndAddComponents) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 3, 0});
    // A second log on the ball that would hear after the first.
    auto late = ball->AddComponent<ContactLog>();
    ball->GetComponent<ContactLog>()->When = [&](const std::string& what, Engine::Collider&) {
        if (what == "collision enter") {
            // A new handler made now does not hear this contact.
            ball->AddComponent<ContactLog>();
            Engine::DestroyImmediate(*late);
            Engine::Destroy(*floor);
        }
    };
    Frames(80);
    EXPECT_FALSE(late.IsAlive());
    EXPECT_FALSE(floor.IsAlive());
    // The floor went at the end of its frame: the ball heard one enter and
    // then fell on without an exit, as there was nobody left to name.
    EXPECT_THAT(journal.Lines,
                ElementsAre("floor: collision enter ball", "ball: collision enter floor"));
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f);
}

TEST_F(Contacts, FailingHandlerIsLoggedAndOthersStillHear) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto ball = Ball("ball", {0, 3, 0});
    floor->GetComponent<ContactLog>()->When = [](const std::string&, Engine::Collider&) {
        throw std::runtime_error("boom");
    };
    std::vector<std::string> errors;
    auto sink = Engine::Log::AddSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error) {
            errors.emplace_back(line);
        }
    });
    Frames(60);
    EXPECT_EQ(journal.Count("ball: collision enter floor"), 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), testing::HasSubstr("OnCollisionEnter: boom"));
}

TEST_F(Contacts, TwoBodiesCollideWithOppositeImpulses) {
    auto left = Ball("left", {-2, 0, 0});
    auto right = Ball("right", {2, 0, 0});
    for (auto* object : {left.Get(), right.Get()}) {
        object->GetComponent<Engine::RigidBody>()->SetUseGravity(false);
    }
    left->GetComponent<Engine::RigidBody>()->SetVelocity({4, 0, 0});
    right->GetComponent<Engine::RigidBody>()->SetVelocity({-4, 0, 0});
    Frames(40);
    EXPECT_EQ(journal.Count("left: collision enter right"), 1);
    const Engine::Collision& hitLeft = left->GetComponent<ContactLog>()->Collisions.front();
    const Engine::Collision& hitRight = right->GetComponent<ContactLog>()->Collisions.front();
    EXPECT_LT(hitLeft.Impulse.x, -1.0f);
    EXPECT_FLOAT_EQ(hitRight.Impulse.x, -hitLeft.Impulse.x);
    EXPECT_NEAR(hitLeft.RelativeVelocity.x, -8.0f, 0.5f);
    EXPECT_EQ(hitLeft.OtherBody, Ref<Engine::RigidBody>(right->GetComponent<Engine::RigidBody>()));
    // Bounced apart.
    EXPECT_LT(left->GetComponent<Engine::RigidBody>()->Velocity().x, 0.5f);
}

TEST_F(Contacts, ChildColliderOfABodyIsNamedAndHearsWithTheBody) {
    // A body whose second collider sits on a child object: the floor is told
    // about the child's collider, and both objects hear.
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto cart = Ball("cart", {0, 3, 0});
    auto wheel = Object("wheel", {0, 2.2f, 0}, &cart->GetTransform());
    wheel->AddComponent<Engine::SphereCollider>()->SetRadius(0.3f);
    wheel->AddComponent<ContactLog>();
    Frames(80);
    EXPECT_EQ(journal.Count("floor: collision enter wheel"), 1);
    EXPECT_EQ(journal.Count("wheel: collision enter floor"), 1);
    EXPECT_EQ(journal.Count("cart: collision enter floor"), 1);
    EXPECT_EQ(journal.Count("floor: collision enter cart"), 0);
    // The wheel hangs 0.8 below the cart's centre and carries it.
    EXPECT_NEAR(wheel->GetTransform().Position().y, 0.8f, 0.02f);

    // Body on body: a ball lands on the cart's hat, a third child.
    auto hat = Object("hat", {0, 2.6f, 0}, &cart->GetTransform());
    hat->AddComponent<Engine::BoxCollider>()->SetSize({1, 0.2f, 1});
    hat->AddComponent<ContactLog>();
    auto ball = Ball("ball", {0, 5, 0});
    Frames(80);
    EXPECT_EQ(journal.Count("ball: collision enter hat"), 1);
    EXPECT_EQ(journal.Count("hat: collision enter ball"), 1);
    EXPECT_EQ(journal.Count("ball: collision enter cart"), 0);
    EXPECT_NEAR(ball->GetTransform().Position().y, 2.6f + 0.1f + 0.5f, 0.05f);
    // Rebuilding the cart for its new child did not end what it touched.
    EXPECT_EQ(journal.Count("wheel: collision enter floor"), 1);
    EXPECT_EQ(journal.Count("wheel: collision exit floor"), 0);
}

TEST_F(Contacts, TriggerOnABodyRidesWithItAndPushesNothing) {
    auto floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    auto zone = Box("zone", {0, 1, 0}, {1, 1, 1}, true);
    auto agent = Ball("agent", {0, 4, 0});
    auto sensor = Object("sensor", {0, 4, 0}, &agent->GetTransform());
    auto reach = sensor->AddComponent<Engine::SphereCollider>();
    reach->SetTrigger(true);
    reach->SetRadius(1.0f);
    sensor->AddComponent<ContactLog>();
    Frames(80);
    // The agent's solid lands on the floor through the trigger zone; its
    // sensor meets the zone and the floor as a trigger.
    EXPECT_EQ(journal.Count("agent: collision enter floor"), 1);
    EXPECT_EQ(journal.Count("sensor: trigger enter zone"), 1);
    EXPECT_EQ(journal.Count("sensor: trigger enter floor"), 1);
    EXPECT_EQ(journal.Count("agent: trigger enter zone"), 2);
    EXPECT_NEAR(agent->GetTransform().Position().y, 1.0f, 0.02f);
}

}  // namespace

namespace {

// A component that is no contact handler, to be swapped for one.
class Inert final : public Engine::Component {};

TEST_F(Contacts, HandlerAddedWhileAnotherComponentGoesIsToldFromTheNextStep) {
    runtime.Types().RegisterComponent<Inert>("Test.Inert");
    Box("floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    auto ball = Object("ball", {0.0f, 0.5f, 0.0f});
    ball->AddComponent<Engine::SphereCollider>();
    ball->AddComponent<Engine::RigidBody>();
    auto inert = ball->AddComponent<Inert>();
    Frames(5);  // resting: the ball's object has no handler yet
    EXPECT_EQ(journal.Count("ball: collision stay floor"), 0);
    // Same number of components as before, but one of them now listens.
    Engine::DestroyImmediate(inert);
    ball->AddComponent<ContactLog>();
    Frames(3);
    EXPECT_GE(journal.Count("ball: collision stay floor"), 2);
}

}  // namespace

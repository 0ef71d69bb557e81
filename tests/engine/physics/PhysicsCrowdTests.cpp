#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/core/Transform.h"

namespace {

using Engine::Ref;
using Engine::RigidBody;
using Engine::SceneObject;
using Engine::Transform;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// A floor whose top is at y = 0 and a row of balls resting on it, in join
// order: the shape of a crowd that loses members in the middle.
class Crowds : public PhysicsTest::PhysicsFixture {
  protected:
    void Row(int count) {
        floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        for (int i = 0; i < count; ++i) {
            balls.push_back(Ball("ball" + std::to_string(i), {1.5f * float(i), 0.5f, 0}));
        }
        Frames(3);
        journal.Lines.clear();
    }
    // What the balls were told in the last frame (the floor's lines mirror them).
    std::vector<std::string> BallLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : journal.Lines) {
            if (line.rfind("ball", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    Ref<SceneObject> floor;
    std::vector<Ref<SceneObject>> balls;
};

TEST_F(Crowds, LeavingMembersKeepTheOrderContactsAreToldIn) {
    Row(6);
    balls[4]->GetComponent<Engine::SphereCollider>()->SetEnabled(false);
    balls[1]->GetComponent<Engine::SphereCollider>()->SetEnabled(false);
    Engine::DestroyImmediate(balls[2]);
    Frames(1);
    // Ends in the order the colliders left, then the rest in join order; a
    // destroyed member ends without a word.
    EXPECT_THAT(BallLines(),
                ElementsAre("ball4: collision exit floor", "ball1: collision exit floor",
                            "ball0: collision stay floor", "ball3: collision stay floor",
                            "ball5: collision stay floor"));

    // One that comes back joins behind everyone else.
    balls[1]->GetComponent<Engine::SphereCollider>()->SetEnabled(true);
    journal.Lines.clear();
    Frames(1);
    EXPECT_THAT(BallLines(),
                ElementsAre("ball0: collision stay floor", "ball3: collision stay floor",
                            "ball5: collision stay floor", "ball1: collision enter floor"));

    // Most of the crowd goes at once; the world goes on with the others.
    for (int i : {0, 3}) {
        Engine::DestroyImmediate(balls[i]);
    }
    journal.Lines.clear();
    Frames(2);
    EXPECT_THAT(BallLines(),
                ElementsAre("ball5: collision stay floor", "ball1: collision stay floor",
                            "ball5: collision stay floor", "ball1: collision stay floor"));
    EXPECT_NEAR(balls[5]->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(Crowds, AFloorThatGoesEndsEveryonesContact) {
    Row(5);
    Engine::DestroyImmediate(balls[3]);
    floor->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
    Frames(1);
    EXPECT_THAT(BallLines(),
                ElementsAre("ball0: collision exit floor", "ball1: collision exit floor",
                            "ball2: collision exit floor", "ball4: collision exit floor"));
    journal.Lines.clear();
    Frames(30);
    EXPECT_THAT(BallLines(), IsEmpty());
    EXPECT_LT(balls[0]->GetTransform().Position().y, 0.0f);
}

// Overrides the begins and ends only.
class EnterExitLog final : public Engine::Component, public Engine::ContactHandler {
  public:
    void OnCollisionEnter(const Engine::Collision&) override { ++Enters; }
    void OnCollisionExit(const Engine::Collision&) override { ++Exits; }
    void OnTriggerEnter(Engine::Collider&) override { ++Enters; }
    void OnTriggerExit(Engine::Collider&) override { ++Exits; }
    int Enters = 0;
    int Exits = 0;
};

TEST_F(Crowds, StaysGoOnlyToThoseWhoListenAndBeginsAndEndsToAll) {
    auto ground = Object("ground", {0, -0.5f, 0});
    ground->AddComponent<Engine::BoxCollider>()->SetSize({20, 1, 20});
    auto zone = Object("zone", {5, 0.5f, 0});
    auto box = zone->AddComponent<Engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto ball = Object("ball", {0, 0.5f, 0});
    ball->AddComponent<Engine::SphereCollider>();
    ball->AddComponent<RigidBody>();
    auto quiet = ball->AddComponent<EnterExitLog>();

    Frames(10);
    EXPECT_EQ(quiet->Enters, 1);
    EXPECT_EQ(quiet->Exits, 0);

    // A listener that comes later hears the Stays from the next step on.
    ball->AddComponent<PhysicsTest::ContactLog>();
    Frames(2);
    EXPECT_EQ(journal.Count("ball: collision stay ground"), 2);

    ball->GetTransform().SetPosition({5, 1, 0});
    ball->GetComponent<RigidBody>()->SetUseGravity(false);
    ball->GetComponent<RigidBody>()->SetVelocity(glm::vec3(0.0f));
    Frames(2);
    EXPECT_EQ(quiet->Enters, 2);
    EXPECT_EQ(quiet->Exits, 1);
    EXPECT_EQ(journal.Count("ball: trigger enter zone"), 1);
    EXPECT_EQ(journal.Count("ball: trigger stay zone"), 1);
}

// Overrides the begins only.
class EnterLog final : public Engine::Component, public Engine::ContactHandler {
  public:
    void OnCollisionEnter(const Engine::Collision&) override { ++Enters; }
    int Enters = 0;
};

TEST_F(Crowds, ExitsGoOnlyToThoseWhoListenAndToALateListener) {
    auto ground = Object("ground", {0, -0.5f, 0});
    ground->AddComponent<Engine::BoxCollider>()->SetSize({20, 1, 20});
    ground->AddComponent<EnterLog>();
    std::vector<Ref<SceneObject>> pair;
    for (float x : {-2.0f, 2.0f}) {
        auto ball = Object(x < 0 ? "first" : "second", {x, 0.5f, 0});
        ball->AddComponent<Engine::SphereCollider>();
        ball->AddComponent<RigidBody>();
        ball->AddComponent<EnterLog>();
        pair.push_back(ball);
    }
    Frames(10);
    const auto lift = [&](const Ref<SceneObject>& ball) {
        ball->GetTransform().SetPosition(ball->GetTransform().Position() + glm::vec3(0, 5, 0));
        ball->GetComponent<RigidBody>()->SetUseGravity(false);
        ball->GetComponent<RigidBody>()->SetVelocity(glm::vec3(0.0f));
    };
    // Nobody on either side hears the first one's end: from then on the
    // world knows that kind of handler ignores it.
    lift(pair[0]);
    Frames(2);
    EXPECT_THAT(journal.Lines, IsEmpty());

    // One that listens comes to the second ball, and hears its end.
    pair[1]->AddComponent<PhysicsTest::ContactLog>();
    Frames(2);
    lift(pair[1]);
    Frames(2);
    EXPECT_EQ(journal.Count("second: collision exit ground"), 1);
    EXPECT_EQ(journal.Lines.back(), "second: collision exit ground");
    EXPECT_EQ(ground->GetComponent<EnterLog>()->Enters, 2);
}

// A body whose one collider sits on its own object, at a centre and a scale:
// wherever the shape sits, the object rests where the shape puts it and turns,
// if it can, about its own origin.
struct Placement {
    const char* Name;
    glm::vec3 Center;
    float Scale;
    bool Frozen;
    bool UnderParent;
};

class ShapesOnTheirBody : public Crowds, public testing::WithParamInterface<Placement> {};

TEST_P(ShapesOnTheirBody, RestWhereTheShapePutsThem) {
    const Placement& p = GetParam();
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Transform* parent = nullptr;
    if (p.UnderParent) {
        auto holder = Object("holder", {3, 0, 0});
        holder->GetTransform().SetLocalScale(glm::vec3(p.Scale));
        parent = &holder->GetTransform();
    }
    auto ball = Object("ball", {1, 2, 0}, parent);
    if (!p.UnderParent) {
        ball->GetTransform().SetLocalScale(glm::vec3(p.Scale));
    }
    ball->AddComponent<Engine::SphereCollider>()->SetCenter(p.Center);
    auto body = ball->AddComponent<RigidBody>();
    for (Engine::Axis axis : {Engine::Axis::X, Engine::Axis::Y, Engine::Axis::Z}) {
        body->SetRotationFrozen(axis, p.Frozen);
    }
    const glm::vec3 start = ball->GetTransform().Position();
    Frames(100);
    const glm::vec3 rest = ball->GetTransform().Position();
    EXPECT_NEAR(rest.y, 0.5f * p.Scale - p.Center.y * p.Scale, 0.03f);
    EXPECT_NEAR(rest.x, start.x, 0.03f);
    EXPECT_NEAR(rest.z, start.z, 0.03f);

    // A new centre moves the shape, not the object.
    ball->GetComponent<Engine::SphereCollider>()->SetCenter(p.Center + glm::vec3(0, 0.25f, 0));
    Frames(60);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f * p.Scale - (p.Center.y + 0.25f) * p.Scale,
                0.03f);

    // Turned by code in the air, it turns about its origin.
    body->SetUseGravity(false);
    ball->GetTransform().SetPosition(rest + glm::vec3(0, 5, 0));
    ball->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    body->SetVelocity(glm::vec3(0.0f));
    Frames(2);
    const glm::vec3 turned = ball->GetTransform().Position();
    EXPECT_NEAR(turned.x, rest.x, 1e-3f);
    EXPECT_NEAR(turned.y, rest.y + 5, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, ShapesOnTheirBody,
    testing::Values(Placement{"AtTheOrigin", {0, 0, 0}, 1, false, false},
                    Placement{"RaisedAndFrozen", {0, 0.5f, 0}, 1, true, false},
                    Placement{"RaisedAndFree", {0, 0.5f, 0}, 1, false, false},
                    Placement{"ScaledAndFrozen", {0, 0.5f, 0}, 2, true, false},
                    Placement{"UnderAScaledParent", {0, 0.5f, 0}, 2, true, true}),
    [](const testing::TestParamInfo<Placement>& info) { return info.param.Name; });

// Code moves things between steps; a query sees them there without a step.
TEST_F(Crowds, QueriesFindWhatCodeMovedSinceTheLastStep) {
    auto holder = Object("holder", {0, 0, 0});
    auto wall = Object("wall", {0, 0, 10}, &holder->GetTransform());
    wall->AddComponent<Engine::BoxCollider>()->SetSize({2, 2, 1});
    auto cart = Object("cart", {0, 0, 20});
    cart->AddComponent<Engine::BoxCollider>()->SetSize({2, 2, 1});
    cart->AddComponent<RigidBody>()->SetKinematic(true);
    Frames(2);

    const Engine::Ray along{{5, 0, 0}, {0, 0, 1}};
    Engine::RaycastHit hit;
    ASSERT_FALSE(World().Raycast(along, 100, Engine::AllLayers, hit));

    holder->GetTransform().SetPosition({5, 0, 0});
    ASSERT_TRUE(World().Raycast(along, 100, Engine::AllLayers, hit));
    EXPECT_EQ(hit.Collider->Name(), "wall");
    EXPECT_NEAR(hit.Distance, 9.5f, 1e-3f);

    holder->GetTransform().SetPosition({0, 0, 0});
    cart->GetTransform().SetPosition({5, 0, 4});
    ASSERT_TRUE(World().Raycast(along, 100, Engine::AllLayers, hit));
    EXPECT_EQ(hit.Collider->Name(), "cart");
    EXPECT_NEAR(hit.Distance, 3.5f, 1e-3f);

    // A trigger riding a falling body is where the body fell to.
    auto rider = Object("rider", {-5, 10, 0});
    auto zone = rider->AddComponent<Engine::SphereCollider>();
    zone->SetTrigger(true);
    rider->AddComponent<RigidBody>();
    Frames(60);
    const float y = rider->GetTransform().Position().y;
    ASSERT_LT(y, 8.0f);
    ASSERT_TRUE(World().Raycast({{-5, 20, 0}, {0, -1, 0}}, 100, Engine::AllLayers, hit));
    EXPECT_EQ(hit.Collider->Name(), "rider");
    EXPECT_NEAR(hit.Point.y, y + 0.5f, 1e-3f);
}

// A parent with children whose order GetChild, SiblingIndex and the lookups
// below see.
class Families : public PhysicsTest::PhysicsFixture {
  protected:
    std::vector<std::string> Names(const Transform& parent) const {
        std::vector<std::string> names;
        for (int i = 0; i < parent.ChildCount(); ++i) {
            names.push_back(parent.GetChild(i).Name());
            EXPECT_EQ(parent.GetChild(i).SiblingIndex(), i);
        }
        return names;
    }
};

TEST_F(Families, ChildrenKeepTheirOrderThroughRemovals) {
    auto parent = Object("parent", {0, 0, 0});
    Transform& family = parent->GetTransform();
    std::vector<Ref<SceneObject>> kids;
    for (int i = 0; i < 8; ++i) {
        kids.push_back(Object("c" + std::to_string(i), {0, 0, 0}, &family));
    }
    Engine::DestroyImmediate(kids[2]);
    Engine::DestroyImmediate(kids[5]);
    kids[7]->GetTransform().SetParent(nullptr);
    Engine::DestroyImmediate(kids[0]);
    EXPECT_THAT(Names(family), ElementsAre("c1", "c3", "c4", "c6"));

    // Several go before anyone looks, then one comes back and a new one joins.
    Engine::Destroy(kids[3]);
    Engine::DestroyImmediate(kids[6]);
    kids[7]->GetTransform().SetParent(&family);
    Object("c8", {0, 0, 0}, &family);
    Frames(1);
    EXPECT_THAT(Names(family), ElementsAre("c1", "c4", "c7", "c8"));

    std::vector<std::string> found;
    for (const auto& transform : parent->GetComponentsInChildren<Transform>()) {
        found.push_back(transform->Name());
    }
    EXPECT_THAT(found, ElementsAre("parent", "c1", "c4", "c7", "c8"));
}

// The stamps the physics world trusts: a stamp that did not change is a pose
// (for turns: a rotation, a scale and a chain of parents) that did not either.
struct StampCase {
    const char* Name;
    void (*Change)(Transform& parent, Transform& child, Transform& other);
    bool Moves;
    bool Turns;
};

class TransformStamps : public PhysicsTest::PhysicsFixture,
                        public testing::WithParamInterface<StampCase> {};

TEST_P(TransformStamps, SayWhatChangedAlongTheChain) {
    auto parent = Object("parent", {1, 2, 3});
    auto child = Object("child", {0, 1, 0}, &parent->GetTransform());
    auto other = Object("other", {5, 0, 0});
    child->GetTransform().SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    Transform& t = child->GetTransform();
    const auto move = t.LastMove();
    const auto turn = t.LastTurn();
    GetParam().Change(parent->GetTransform(), t, other->GetTransform());
    EXPECT_EQ(t.LastMove() != move, GetParam().Moves);
    EXPECT_EQ(t.LastTurn() != turn, GetParam().Turns);
}

INSTANTIATE_TEST_SUITE_P(Changes, TransformStamps,
                         testing::Values(StampCase{"ParentMoves",
                                                   [](Transform& p, Transform&, Transform&) {
                                                       p.Translate({1, 0, 0});
                                                   },
                                                   true, false},
                                         StampCase{"ParentTurns",
                                                   [](Transform& p, Transform&, Transform&) {
                                                       p.SetEulerAngles({0, 45, 0});
                                                   },
                                                   true, true},
                                         StampCase{"ParentGrows",
                                                   [](Transform& p, Transform&, Transform&) {
                                                       p.SetLocalScale({2, 2, 2});
                                                   },
                                                   true, true},
                                         StampCase{"ChildMoves",
                                                   [](Transform&, Transform& c, Transform&) {
                                                       c.SetPosition({4, 4, 4});
                                                   },
                                                   true, false},
                                         StampCase{"SameValues",
                                                   [](Transform& p, Transform& c, Transform&) {
                                                       p.SetPosition(p.Position());
                                                       c.SetLocalRotation(c.LocalRotation());
                                                       c.SetLocalScale(c.LocalScale());
                                                   },
                                                   false, false},
                                         StampCase{"NewParent",
                                                   [](Transform&, Transform& c, Transform& o) {
                                                       c.SetParent(&o, false);
                                                   },
                                                   true, true},
                                         StampCase{"SomeoneElse",
                                                   [](Transform&, Transform&, Transform& o) {
                                                       o.Translate({0, 1, 0});
                                                   },
                                                   false, false}),
                         [](const testing::TestParamInfo<StampCase>& info) {
                             return info.param.Name;
                         });

}  // namespace

// A packed block of balls on a floor and in a trigger: each ball touches the
// floor, the trigger and its neighbours at once, so that most pairs share
// both colliders with other pairs. Every pair is told once to each side.
TEST_F(Crowds, APackedBlockTellsEachPairOnceToEachSide) {
    floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("zone", {0, 1, 0}, {20, 4, 20}, true);
    constexpr int side = 4;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            balls.push_back(Ball("ball" + std::to_string(row * side + column),
                                 {0.95f * float(column), 0.5f, 0.95f * float(row)}));
        }
    }
    Frames(1);
    const auto linesOf = [&](const std::string& name, const std::string& other) {
        int n = 0;
        for (const std::string& line : journal.Lines) {
            const bool mine = line.rfind(name + ": ", 0) == 0;
            const bool about = line.size() > other.size() &&
                               line.compare(line.size() - other.size() - 1, std::string::npos,
                                            " " + other) == 0;
            n += mine && about ? 1 : 0;
        }
        return n;
    };
    for (int i = 0; i < side * side; ++i) {
        const std::string ball = "ball" + std::to_string(i);
        EXPECT_EQ(linesOf(ball, "zone"), 1) << ball;
        EXPECT_EQ(linesOf("zone", ball), 1) << ball;
        EXPECT_EQ(linesOf(ball, "floor"), 1) << ball;
        EXPECT_EQ(linesOf("floor", ball), 1) << ball;
        // Neighbours in the row and the column overlap; diagonal ones do not.
        const int row = i / side;
        const int column = i % side;
        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            if (row + dr >= side || column + dc >= side) {
                continue;
            }
            const std::string next = "ball" + std::to_string((row + dr) * side + column + dc);
            EXPECT_EQ(linesOf(ball, next), 1) << ball << " and " << next;
            EXPECT_EQ(linesOf(next, ball), 1) << next << " and " << ball;
        }
    }
}

// Three balls in a row, touching each other and the floor, join a crowd of a
// hundred: with five pairs among four colliders, one pair of theirs shares
// both colliders with another, and is the first of the step to, long after
// the crowd's.
TEST_F(Crowds, ALatePairThatSharesBothCollidersIsToldOnce) {
    floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 100; ++i) {
        balls.push_back(
            Ball("ball" + std::to_string(i), {1.5f * float(i % 10), 0.5f, 1.5f * float(i / 10)}));
    }
    Frames(3);
    for (int i = 0; i < 3; ++i) {
        balls.push_back(Ball("late" + std::to_string(i), {0.95f * float(i), 0.5f, -5}));
    }
    journal.Lines.clear();
    Frames(1);
    for (const char* pair : {"late0: collision enter late1", "late1: collision enter late0",
                             "late1: collision enter late2", "late2: collision enter late1",
                             "late0: collision enter floor", "late1: collision enter floor",
                             "late2: collision enter floor", "ball99: collision stay floor"}) {
        EXPECT_EQ(journal.Count(pair), 1) << pair;
    }
    EXPECT_EQ(journal.Count("late0: collision enter late2"), 0);
}

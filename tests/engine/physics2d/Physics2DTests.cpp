/*
 * Runs the 2D physics components inside a real runtime and judges them from outside, by contact
 * events, transforms, log lines and thrown errors. A test makes objects with Make, Ground or Ball,
 * attaches a ContactLog with Listen, advances time with Run or RunUntil and then reads the
 * journals, which the fixture keeps by object name. Story reduces a journal to its order of
 * events, while Count tells how often one of them came. The parametrised suites put one check to a
 * table of cases whose fields hold the expected outcome. Further tests cover a runtime without
 * physics, the lifetime of the world, refused values and scenes loaded from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/base/Error.h"
#include "engine/core/ContactHandler.h"
#include "engine/files/ContentError.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RigidBody2D.h"

namespace {

using Engine::BodyType2D;
using Engine::BoxCollider2D;
using Engine::CircleCollider2D;
using Engine::Collider2D;
using Engine::Collision2D;
using Engine::Ref;
using Engine::RigidBody2D;
using Engine::SceneObject;

// One event as its hearer saw it. The other party is kept by name, so the entry can still be read
// after that object is destroyed.
struct Heard {
    std::string What;
    std::string Other;
    glm::vec2 RelativeVelocity{0.0f};
    Ref<RigidBody2D> OtherBody;
};
using Journal = std::vector<Heard>;

// Writes what its object hears into a journal the test owns, so the journal
// outlives the object, and can be told to act on one kind of event.
class ContactLog final : public Engine::Behaviour, public Engine::ContactHandler2D {
  public:
    // Null turns off the writing only; Act still runs, which lets a test use a log that acts but
    // leaves no trace.
    Journal* Into = nullptr;
    // Compared whole with the words passed to Note, such as "enter" or "trigger-stay".
    std::string ActOn;
    std::function<void(ContactLog& self, Collider2D& other)> Act;

    // Trigger events carry no collision data, so an empty record stands in for it.
    void OnTriggerEnter2D(Collider2D& other) override { Note("trigger-enter", other, {}); }
    void OnTriggerStay2D(Collider2D& other) override { Note("trigger-stay", other, {}); }
    void OnTriggerExit2D(Collider2D& other) override { Note("trigger-exit", other, {}); }
    void OnCollisionEnter2D(const Collision2D& collision) override {
        Note("enter", *collision.Other, collision);
    }
    void OnCollisionStay2D(const Collision2D& collision) override {
        Note("stay", *collision.Other, collision);
    }
    void OnCollisionExit2D(const Collision2D& collision) override {
        Note("exit", *collision.Other, collision);
    }

  private:
    void Note(const std::string& what, Collider2D& other, const Collision2D& collision) {
        if (Into != nullptr) {
            // Written before the action runs, so an event is on record even when the action
            // destroys this log.
            Into->push_back({what, other.Name(), collision.RelativeVelocity, collision.OtherBody});
        }
        if (Act && what == ActOn) {
            // Once: the action usually ends the contact it was told of.
            auto act = std::move(Act);
            // A moved-from std::function may still hold a target, so only this assignment makes
            // sure the action fires a single time.
            Act = nullptr;
            // The callable is a local by now and survives an action that destroys this log; no
            // member is touched after the call.
            act(*this, other);
        }
    }
};

int Count(const Journal& journal, const std::string& what) {
    int count = 0;
    for (const Heard& heard : journal) {
        count += heard.What == what ? 1 : 0;
    }
    return count;
}

// What was heard with runs of the same event told once: {"enter", "stay", "exit"}.
std::vector<std::string> Story(const Journal& journal) {
    // Only neighbours are merged: enter, stay, stay, exit, enter becomes enter, stay, exit, enter,
    // so a second meeting still shows.
    std::vector<std::string> story;
    for (const Heard& heard : journal) {
        if (story.empty() || story.back() != heard.What) {
            story.push_back(heard.What);
        }
    }
    return story;
}

using Told = std::vector<std::string>;

float AngleDegrees(const Engine::Transform& transform) {
    // The angle comes from where the local x axis points, so a quarter turn gives (0, 1) and 90
    // degrees. The range is -180 to 180, and full turns are lost.
    const glm::vec3 right = transform.Right();
    return glm::degrees(std::atan2(right.y, right.x));
}

// One physics step per frame, unless a test picks another clock.
class Physics2DTest : public ::testing::Test {
  protected:
    Physics2DTest() {
        Engine::Log::SetStandardError(false);
        runtime.SetClock(std::make_unique<Engine::FixedStepClock>(Engine::Time::FixedDeltaTime));
        // The physics member already exists when the constructor body runs, so the scene is
        // created on a runtime that has 2D physics.
        scene = &runtime.CreateEmptyScene("physics2d");
    }
    ~Physics2DTest() override { Engine::Log::SetStandardError(true); }

    Ref<SceneObject> Make(const std::string& name, glm::vec2 position) {
        Ref<SceneObject> object = scene->CreateObject(name);
        object->GetTransform().SetPosition({position, 0.0f});
        return object;
    }
    // The default box has its top at y = 0.5. A ball of radius 0.5 therefore rests with its centre
    // at 1.0, the height many tests expect.
    Ref<SceneObject> Ground(glm::vec2 size = {10.0f, 1.0f}) {
        Ref<SceneObject> ground = Make("Ground", {0.0f, 0.0f});
        ground->AddComponent<BoxCollider2D>()->SetSize(size);
        return ground;
    }
    Ref<SceneObject> Ball(glm::vec2 position, const std::string& name = "Ball") {
        Ref<SceneObject> ball = Make(name, position);
        ball->AddComponent<RigidBody2D>();
        ball->AddComponent<CircleCollider2D>();
        return ball;
    }
    Ref<ContactLog> Listen(SceneObject& object) {
        Ref<ContactLog> log = object.AddComponent<ContactLog>();
        // A std::map keeps its elements in place when others are added, so this pointer lasts
        // until the entry itself is removed. Objects of the same name share one journal.
        log->Into = &heard[object.Name()];
        return log;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime.RunFrame();
        }
    }
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more at the end, so success on the last frame counts.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 200) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            runtime.RunFrame();
        }
        return done();
    }
    // A ball that has landed on the ground and come to rest there.
    Ref<SceneObject> RestingBall() {
        // Starts 0.2 above its resting height and, at 0.02 s a step, lands on about the tenth
        // step. The ground must have been made before.
        Ref<SceneObject> ball = Ball({0.0f, 1.2f});
        Listen(*ball);
        EXPECT_TRUE(RunUntil([&] { return Count(heard["Ball"], "enter") == 1; }));
        // 60 steps are 1.2 s, long enough to settle, and they also guarantee that stays have been
        // heard.
        Run(60);
        return ball;
    }

    Engine::Runtime runtime;
    // Needs the runtime to be built first and is destroyed before it, so it has to stay below it
    // in this list.
    Engine::Physics2D physics{runtime};
    Engine::Scene* scene = nullptr;
    std::map<std::string, Journal> heard;
};

TEST_F(Physics2DTest, AFallingCircleLandsRestsAndLeavesAStaticBox) {
    Ref<SceneObject> ground = Ground();
    Listen(*ground);
    Ref<SceneObject> ball = Ball({0.0f, 3.0f});
    Listen(*ball);

    // Stops in the very frame of landing, so each journal can be checked to hold the enter alone,
    // without a stay from the same step.
    ASSERT_TRUE(RunUntil([&] { return Count(heard["Ground"], "enter") > 0; }));
    ASSERT_EQ(heard["Ground"].size(), 1u);
    ASSERT_EQ(heard["Ball"].size(), 1u);
    // The other's velocity minus the ground's own: down, along the fall, at
    // about the speed of a 2-unit drop.
    const Heard& landing = heard["Ground"][0];
    EXPECT_EQ(landing.Other, "Ball");
    // A fall of 2 units ends at about sqrt(2 x 9.81 x 2) = 6.3 units a second, so 5 leaves some
    // room.
    EXPECT_LT(landing.RelativeVelocity.y, -5.0f);
    EXPECT_NEAR(landing.RelativeVelocity.x, 0.0f, 1e-3f);
    EXPECT_TRUE(landing.OtherBody == ball->GetComponent<RigidBody2D>());
    const Heard& struck = heard["Ball"][0];
    EXPECT_EQ(struck.Other, "Ground");
    // Both parties describe the same meeting from opposite sides, so the two vectors must be exact
    // negatives.
    EXPECT_EQ(struck.RelativeVelocity, -landing.RelativeVelocity);
    // The ground has a collider but no RigidBody2D, so there is no body to name.
    EXPECT_FALSE(struck.OtherBody);

    // Long enough for Box2D to put the ball to sleep: the stays go on.
    Run(60);
    EXPECT_EQ(Story(heard["Ground"]), (Told{"enter", "stay"}));
    EXPECT_EQ(Count(heard["Ground"], "stay"), 60);
    EXPECT_EQ(Count(heard["Ball"], "stay"), 60);
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(ball->GetTransform().Position().x, 0.0f, 1e-3f);

    ball->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    // The move is noticed by the next step, which tells the exit in place of a stay; the count of
    // 60 below does not grow.
    Run(1);
    EXPECT_EQ(Story(heard["Ground"]), (Told{"enter", "stay", "exit"}));
    EXPECT_EQ(Story(heard["Ball"]), (Told{"enter", "stay", "exit"}));
    EXPECT_EQ(Count(heard["Ground"], "stay"), 60);
    // Shows that the exit is not repeated. From y = 5 the ball drops only about 0.1 in these
    // frames, so it cannot land again.
    Run(5);
    EXPECT_EQ(Story(heard["Ground"]), (Told{"enter", "stay", "exit"}));
}

// Stays is the simulated time divided by the 0.02 s step, whatever the number of frames.
struct StepCase {
    const char* Name;
    double FrameSeconds;
    int Frames;
    int Stays;
};

class Physics2DStayTest : public Physics2DTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Physics2DStayTest, StaysComeOncePerPhysicsStepNotPerFrame) {
    Ground();
    RestingBall();
    // Empties the list but keeps the map entry, so the log's pointer to it stays valid.
    heard["Ball"].clear();
    // Changed only after the ball is at rest, so landing and settling are the same for both
    // clocks.
    runtime.SetClock(std::make_unique<Engine::FixedStepClock>(GetParam().FrameSeconds));
    Run(GetParam().Frames);
    EXPECT_EQ(Count(heard["Ball"], "stay"), GetParam().Stays);
    // The total matches as well, so nothing but stays was heard: a change of frame rate must not
    // break the contact.
    EXPECT_EQ(heard["Ball"].size(), static_cast<std::size_t>(GetParam().Stays));
}

// 60 frames of 1/60 s make 1 s, or 50 steps, so some frames have no step. 10 frames of 0.04 s make
// 0.4 s, or 20 steps.
INSTANTIATE_TEST_SUITE_P(Clocks, Physics2DStayTest,
                         ::testing::Values(StepCase{"SixtyFramesASecond", 1.0 / 60.0, 60, 50},
                                           StepCase{"TwoStepsAFrame", 0.04, 10, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct PassCase {
    const char* Name;
    BodyType2D Mover;
    bool MoverIsTrigger;
    bool GateIsTrigger;
    // Empty means that the gate has no body component at all, which is a different case from a
    // body of type Static.
    std::optional<BodyType2D> GateBody;
};

class Physics2DPassThroughTest : public Physics2DTest,
                                 public ::testing::WithParamInterface<PassCase> {};

TEST_P(Physics2DPassThroughTest, ABodyPassingThroughATriggerHearsBeginStaysAndEnd) {
    const PassCase& c = GetParam();
    Ref<SceneObject> gate = Make("Gate", {0.0f, 0.0f});
    gate->AddComponent<BoxCollider2D>()->SetTrigger(c.GateIsTrigger);
    if (c.GateBody) {
        gate->AddComponent<RigidBody2D>()->SetBodyType(*c.GateBody);
    }
    Listen(*gate);
    Ref<SceneObject> mover = Make("Mover", {-3.0f, 0.0f});
    Ref<RigidBody2D> body = mover->AddComponent<RigidBody2D>();
    body->SetBodyType(c.Mover);
    // Without gravity a dynamic mover keeps to the straight path that a kinematic one takes, so
    // one set of expected numbers fits all rows.
    body->SetGravityScale(0.0f);
    body->SetVelocity({5.0f, 0.0f});
    Ref<CircleCollider2D> circle = mover->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.25f);
    circle->SetTrigger(c.MoverIsTrigger);
    Listen(*mover);

    // 60 steps of 0.02 s at 5 units a second carry the mover 6 units, from x = -3 to 3, right
    // through the gate and out.
    Run(60);
    const Told expected{"trigger-enter", "trigger-stay", "trigger-exit"};
    EXPECT_EQ(Story(heard["Gate"]), expected);
    EXPECT_EQ(Story(heard["Mover"]), expected);
    // 1.5 units of overlap at 5 units a second, 0.02 s a step.
    EXPECT_GE(Count(heard["Gate"], "trigger-stay"), 12);
    EXPECT_LE(Count(heard["Gate"], "trigger-stay"), 16);
    EXPECT_EQ(Count(heard["Gate"], "trigger-stay"), Count(heard["Mover"], "trigger-stay"));
    ASSERT_FALSE(heard["Gate"].empty());
    ASSERT_FALSE(heard["Mover"].empty());
    EXPECT_EQ(heard["Gate"][0].Other, "Mover");
    EXPECT_EQ(heard["Mover"][0].Other, "Gate");
    // Triggers push nothing.
    EXPECT_NEAR(mover->GetTransform().Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(mover->GetTransform().Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-4f);
}

// Each row has exactly one trigger and a mover that is not static, which is enough for a contact
// even when the gate is static or kinematic.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Physics2DPassThroughTest,
    ::testing::Values(
        PassCase{"DynamicThroughStaticTrigger", BodyType2D::Dynamic, false, true, std::nullopt},
        PassCase{"DynamicTriggerThroughStaticBox", BodyType2D::Dynamic, true, false, std::nullopt},
        PassCase{"DynamicThroughKinematicTrigger", BodyType2D::Dynamic, false, true,
                 BodyType2D::Kinematic},
        PassCase{"KinematicThroughStaticTrigger", BodyType2D::Kinematic, false, true, std::nullopt},
        PassCase{"KinematicTriggerThroughStaticBox", BodyType2D::Kinematic, true, false,
                 std::nullopt},
        PassCase{"KinematicThroughStaticBodyTrigger", BodyType2D::Kinematic, false, true,
                 BodyType2D::Static},
        PassCase{"KinematicThroughKinematicTrigger", BodyType2D::Kinematic, false, true,
                 BodyType2D::Kinematic}),
    [](const auto& info) { return std::string(info.param.Name); });

// An empty body means a collider without a body component. Nothing about the outcome is stored, as
// every row expects silence.
struct ApartCase {
    const char* Name;
    std::optional<BodyType2D> FirstBody;
    bool FirstIsTrigger;
    std::optional<BodyType2D> SecondBody;
    bool SecondIsTrigger;
};

class Physics2DNeverMeetTest : public Physics2DTest,
                               public ::testing::WithParamInterface<ApartCase> {};

TEST_P(Physics2DNeverMeetTest, PairsWithoutAMovingBodyOrATriggerAgainstKinematicNeverMeet) {
    const ApartCase& c = GetParam();
    const auto make = [&](const std::string& name, std::optional<BodyType2D> type, bool trigger) {
        // Both boxes sit on the same spot, so silence can only come from the rule about body types
        // and not from distance.
        Ref<SceneObject> object = Make(name, {0.0f, 0.0f});
        object->AddComponent<BoxCollider2D>()->SetTrigger(trigger);
        if (type) {
            Ref<RigidBody2D> body = object->AddComponent<RigidBody2D>();
            body->SetBodyType(*type);
            // Over 20 steps this is a drift of 0.02 units at most, far too little to part the
            // boxes. A static body does not move at all.
            body->SetVelocity({0.05f, 0.0f});
        }
        Listen(*object);
    };
    make("First", c.FirstBody, c.FirstIsTrigger);
    make("Second", c.SecondBody, c.SecondIsTrigger);
    Run(20);
    EXPECT_TRUE(heard["First"].empty());
    EXPECT_TRUE(heard["Second"].empty());
}

// The rows hold pairs of static colliders, trigger or not, and solid pairs in which neither side
// is dynamic.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Physics2DNeverMeetTest,
    ::testing::Values(
        ApartCase{"TwoStaticTriggers", std::nullopt, true, std::nullopt, true},
        ApartCase{"StaticBodyTriggerAndStaticTrigger", BodyType2D::Static, true, std::nullopt,
                  true},
        ApartCase{"TwoStaticBodiesOneATrigger", BodyType2D::Static, true, BodyType2D::Static,
                  false},
        ApartCase{"KinematicAndStaticBoxes", BodyType2D::Kinematic, false, std::nullopt, false},
        ApartCase{"TwoKinematicBoxes", BodyType2D::Kinematic, false, BodyType2D::Kinematic, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// TurnOff is applied to the solid ground and to the trigger alike, so each way of disabling is
// tried on both kinds of collider.
struct OffCase {
    const char* Name;
    std::function<void(SceneObject& ground)> TurnOff;
};

class Physics2DDisabledTest : public Physics2DTest,
                              public ::testing::WithParamInterface<OffCase> {};

TEST_P(Physics2DDisabledTest, ADisabledColliderMeetsNothing) {
    Ref<SceneObject> ground = Ground();
    // Directly below the ground, so a ball that is not stopped there goes on through this box as
    // well.
    Ref<SceneObject> trigger = Make("Trigger", {0.0f, -3.0f});
    trigger->AddComponent<BoxCollider2D>()->SetTrigger(true);
    Listen(*ground);
    Listen(*trigger);
    // Switched off before the first frame, so neither box has ever taken part in a step.
    GetParam().TurnOff(*ground);
    GetParam().TurnOff(*trigger);
    Ref<SceneObject> ball = Ball({0.0f, 3.0f});
    Listen(*ball);

    Run(60);
    EXPECT_TRUE(heard["Ground"].empty());
    EXPECT_TRUE(heard["Trigger"].empty());
    EXPECT_TRUE(heard["Ball"].empty());
    // 60 steps of free fall cover about 7.2 units, from y = 3 to -4.2, which is past both boxes.
    EXPECT_LT(ball->GetTransform().Position().y, -4.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Physics2DDisabledTest,
    ::testing::Values(OffCase{"ColliderDisabled",
                              [](SceneObject& object) {
                                  object.GetComponent<BoxCollider2D>()->SetEnabled(false);
                              }},
                      OffCase{"ObjectInactive",
                              [](SceneObject& object) { object.SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// ExitAtOnce says that the ground hears the exit inside the call itself, before another frame
// runs. BallHearsExit is false where the ball is inactive or destroyed and so cannot be told.
struct LeaveCase {
    const char* Name;
    std::function<void(SceneObject& ball)> Act;
    bool ExitAtOnce;
    bool BallHearsExit;
};

class Physics2DLeaveTest : public Physics2DTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Physics2DLeaveTest, LeavingEndsTheContactsOfBothParties) {
    const LeaveCase& c = GetParam();
    Ref<SceneObject> ground = Ground();
    Listen(*ground);
    Ref<SceneObject> ball = RestingBall();

    c.Act(*ball);
    // Read before any frame is run, to tell an exit given at once from one that waits for the next
    // frame.
    EXPECT_EQ(Count(heard["Ground"], "exit"), c.ExitAtOnce ? 1 : 0);
    Run(1);
    EXPECT_EQ(Count(heard["Ground"], "exit"), 1);
    EXPECT_EQ(Count(heard["Ball"], "exit"), c.BallHearsExit ? 1 : 0);
    // The sizes are noted after the exit; ten more frames must add no late stay and no second
    // exit.
    const std::size_t groundHeard = heard["Ground"].size();
    const std::size_t ballHeard = heard["Ball"].size();
    Run(10);
    EXPECT_EQ(heard["Ground"].size(), groundHeard);
    EXPECT_EQ(heard["Ball"].size(), ballHeard);
}

// Disabling the collider, deactivating and DestroyImmediate end the contact within the call, while
// Destroy and disabling the body do so during the next frame. The ground hears one exit in every
// case.
INSTANTIATE_TEST_SUITE_P(
    Ways, Physics2DLeaveTest,
    ::testing::Values(
        LeaveCase{
            "ColliderDisabled",
            [](SceneObject& ball) { ball.GetComponent<CircleCollider2D>()->SetEnabled(false); },
            true, true},
        LeaveCase{"ObjectDeactivated", [](SceneObject& ball) { ball.SetActive(false); }, true,
                  false},
        LeaveCase{"DestroyedAtOnce", [](SceneObject& ball) { Engine::DestroyImmediate(ball); },
                  true, false},
        LeaveCase{"DestroyedAtEndOfFrame", [](SceneObject& ball) { Engine::Destroy(ball); }, false,
                  false},
        // Its collider becomes static, and two static colliders do not touch.
        LeaveCase{"RigidBodyDisabled",
                  [](SceneObject& ball) { ball.GetComponent<RigidBody2D>()->SetEnabled(false); },
                  false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Physics2DTest, AColliderEnabledAgainMeetsAgain) {
    Ground();
    Ref<SceneObject> ball = RestingBall();
    Ref<CircleCollider2D> circle = ball->GetComponent<CircleCollider2D>();
    circle->SetEnabled(false);
    // No frame runs in between, yet the pair must not be treated as never parted: disabling has
    // already told the exit, so a new enter has to follow.
    circle->SetEnabled(true);
    Run(2);
    EXPECT_EQ(Story(heard["Ball"]), (Told{"enter", "stay", "exit", "enter", "stay"}));
}

TEST_F(Physics2DTest, TurningIntoATriggerEndsTheCollisionAndBeginsATriggerContact) {
    Ground();
    Ref<SceneObject> ball = RestingBall();
    Ref<RigidBody2D> body = ball->GetComponent<RigidBody2D>();
    // A trigger is not held up by the ground. With gravity and speed at zero the ball stays where
    // it rested, so the new contact lasts.
    body->SetGravityScale(0.0f);
    body->SetVelocity({0.0f, 0.0f});
    ball->GetComponent<CircleCollider2D>()->SetTrigger(true);
    Run(2);
    EXPECT_EQ(Story(heard["Ball"]),
              (Told{"enter", "stay", "exit", "trigger-enter", "trigger-stay"}));
}

// The last two fields are the stories each side should have heard. The ground is told before the
// ball here, so what the ground does on "enter" comes before the ball has heard of the contact.
struct DestroyCase {
    const char* Name;
    bool GroundActs;
    const char* ActOn;
    std::function<void(ContactLog& self, Collider2D& other)> Act;
    Told Ground;
    Told Ball;
};

class Physics2DDestroyTest : public Physics2DTest,
                             public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(Physics2DDestroyTest, AHandlerMayDestroyEitherPartyDuringDelivery) {
    const DestroyCase& c = GetParam();
    Ref<SceneObject> ground = Ground();
    Ref<ContactLog> groundLog = Listen(*ground);
    Ref<SceneObject> ball = Ball({0.0f, 1.2f});
    Ref<ContactLog> ballLog = Listen(*ball);
    // Only one side acts; the other log just listens.
    ContactLog& actor = c.GroundActs ? *groundLog : *ballLog;
    actor.ActOn = c.ActOn;
    actor.Act = c.Act;

    // The ball lands on about the tenth step, which leaves some thirty steps in which a wrong or
    // repeated event would show.
    Run(40);
    EXPECT_EQ(Story(heard["Ground"]), c.Ground);
    EXPECT_EQ(Story(heard["Ball"]), c.Ball);
}

// A side that was never told the enter is told no exit either, as when the ground disables the
// ball's collider in its own enter. A surviving side that did hear the enter gets its exit, while
// a destroyed object hears nothing more.
INSTANTIATE_TEST_SUITE_P(
    Ways, Physics2DDestroyTest,
    ::testing::Values(
        DestroyCase{
            "OtherAtOnceOnEnter",
            true,
            "enter",
            [](ContactLog&, Collider2D& other) { Engine::DestroyImmediate(other.Object()); },
            {"enter", "exit"},
            {}},
        DestroyCase{"OtherAtEndOfFrameOnEnter",
                    true,
                    "enter",
                    [](ContactLog&, Collider2D& other) { Engine::Destroy(other.Object()); },
                    {"enter", "exit"},
                    {"enter"}},
        DestroyCase{
            "OtherAtOnceOnStay",
            true,
            "stay",
            [](ContactLog&, Collider2D& other) { Engine::DestroyImmediate(other.Object()); },
            {"enter", "stay", "exit"},
            {"enter"}},
        DestroyCase{
            "FirstToldAtOnceBySecond",
            false,
            "enter",
            [](ContactLog&, Collider2D& other) { Engine::DestroyImmediate(other.Object()); },
            {"enter"},
            {"enter", "exit"}},
        DestroyCase{"ItselfAtOnceOnEnter",
                    true,
                    "enter",
                    [](ContactLog& self, Collider2D&) { Engine::DestroyImmediate(self.Object()); },
                    {"enter"},
                    {}},
        DestroyCase{"OtherColliderAtOnceOnEnter",
                    true,
                    "enter",
                    [](ContactLog&, Collider2D& other) { Engine::DestroyImmediate(other); },
                    {"enter", "exit"},
                    {}},
        DestroyCase{"OtherColliderDisabledOnEnter",
                    true,
                    "enter",
                    [](ContactLog&, Collider2D& other) { other.SetEnabled(false); },
                    {"enter", "exit"},
                    {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Physics2DTest, AHandlerThatThrowsIsLoggedAndTheOthersStillHear) {
    EngineTest::LogCapture log;
    Ref<SceneObject> ground = Ground();
    Ref<ContactLog> broken = Listen(*ground);
    // Undoes the wiring done by Listen, so this log only throws and the ground's journal is filled
    // by the second log alone.
    broken->Into = nullptr;
    broken->ActOn = "enter";
    broken->Act = [](ContactLog&, Collider2D&) { throw std::runtime_error("broken on purpose"); };
    // A second log on the same object, added after the broken one, so the exception has to be
    // contained between two handlers of one object.
    Listen(*ground);
    Ball({0.0f, 1.2f});
    Run(20);
    EXPECT_EQ(Story(heard["Ground"]), (Told{"enter", "stay"}));
    // One line and not one for each step, because Note clears the action before calling it and so
    // it throws a single time.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("OnCollisionEnter2D"), std::string::npos);
    EXPECT_NE(log.Lines[0].find("broken on purpose"), std::string::npos);
}

// Position and Degrees are the pose after one second, starting unturned at the origin.
struct MotionCase {
    const char* Name;
    std::function<void(RigidBody2D&)> Setup;
    glm::vec2 Position;
    float Degrees;
};

class Physics2DMotionTest : public Physics2DTest,
                            public ::testing::WithParamInterface<MotionCase> {};

TEST_P(Physics2DMotionTest, BodySettingsDecideHowItMoves) {
    Ref<SceneObject> ball = Ball({0.0f, 0.0f});
    Ref<RigidBody2D> body = ball->GetComponent<RigidBody2D>();
    GetParam().Setup(*body);
    // 50 steps of 0.02 s are exactly one second, so speeds can be read directly as distances: 3
    // units a second ends at x = 3.
    Run(50);
    const Engine::Transform& transform = ball->GetTransform();
    EXPECT_NEAR(transform.Position().x, GetParam().Position.x, 0.01f);
    EXPECT_NEAR(transform.Position().y, GetParam().Position.y, 0.01f);
    EXPECT_NEAR(AngleDegrees(transform), GetParam().Degrees, 0.1f);
    // Compared exactly: the simulation moves a body in the plane only and must not disturb its
    // depth.
    EXPECT_EQ(transform.Position().z, 0.0f);
}

// Box2D integrates velocity before position: after n steps of h a body has
// fallen g h^2 n (n + 1) / 2.
constexpr float FallInOneSecond = 9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;

INSTANTIATE_TEST_SUITE_P(
    Settings, Physics2DMotionTest,
    ::testing::Values(
        MotionCase{"FallsWithGravity", [](RigidBody2D&) {}, {0.0f, -FallInOneSecond}, 0.0f},
        MotionCase{"FloatsWithGravityScaleZero",
                   [](RigidBody2D& body) { body.SetGravityScale(0.0f); },
                   {0.0f, 0.0f},
                   0.0f},
        MotionCase{"FallsTwiceAsFarWithGravityScaleTwo",
                   [](RigidBody2D& body) { body.SetGravityScale(2.0f); },
                   {0.0f, -2.0f * FallInOneSecond},
                   0.0f},
        MotionCase{"KeepsItsVelocity",
                   [](RigidBody2D& body) {
                       body.SetGravityScale(0.0f);
                       body.SetVelocity({3.0f, -1.0f});
                   },
                   {3.0f, -1.0f},
                   0.0f},
        MotionCase{"KinematicMovesAtItsVelocityWithoutGravity",
                   [](RigidBody2D& body) {
                       body.SetBodyType(BodyType2D::Kinematic);
                       body.SetVelocity({1.0f, 2.0f});
                   },
                   {1.0f, 2.0f},
                   0.0f},
        MotionCase{"StaticStaysPut",
                   [](RigidBody2D& body) {
                       body.SetBodyType(BodyType2D::Static);
                       // The speed is accepted without an error but has no effect while the body
                       // is static.
                       body.SetVelocity({3.0f, 0.0f});
                   },
                   {0.0f, 0.0f},
                   0.0f},
        MotionCase{"TurnsAtItsAngularVelocity",
                   [](RigidBody2D& body) {
                       body.SetGravityScale(0.0f);
                       // In degrees a second, so one second makes a quarter turn.
                       body.SetAngularVelocity(90.0f);
                   },
                   {0.0f, 0.0f},
                   90.0f},
        MotionCase{"FixedRotationNeverTurns",
                   [](RigidBody2D& body) {
                       body.SetGravityScale(0.0f);
                       body.SetFixedRotation(true);
                       // Set after the rotation is fixed, to show that a later spin does not get
                       // round the setting.
                       body.SetAngularVelocity(90.0f);
                   },
                   {0.0f, 0.0f},
                   0.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Physics2DTest, ChangingTheBodyTypeTakesEffectAtOnce) {
    Ground();
    Ref<SceneObject> ball = RestingBall();
    Ref<RigidBody2D> body = ball->GetComponent<RigidBody2D>();
    // Set before the change to kinematic, a type to which Box2D gives no mass, so the 5 has to be
    // remembered and put back later.
    body->SetMass(5.0f);
    // A kinematic body neither falls nor touches a static box.
    body->SetBodyType(BodyType2D::Kinematic);
    Run(10);
    EXPECT_EQ(Story(heard["Ball"]), (Told{"enter", "stay", "exit"}));
    // The contact has ended, but without gravity the ball keeps its height; the exit does not come
    // from it moving away.
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f);

    body->SetBodyType(BodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(body->Mass(), 5.0f);
    Run(10);
    // The second enter shows that the pair was joined anew and not simply resumed.
    EXPECT_EQ(Story(heard["Ball"]), (Told{"enter", "stay", "exit", "enter", "stay"}));
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f);
}

TEST_F(Physics2DTest, MassDecidesHowACollisionSharesTheMotion) {
    const auto make = [&](const std::string& name, float x, float mass) {
        // Centres 2 apart with radii of 0.5 leave a gap of 1, which takes 25 steps at 2 units a
        // second, so 75 of the 100 steps are left after the impact.
        Ref<SceneObject> object = Ball({x, 0.0f}, name);
        Ref<RigidBody2D> body = object->GetComponent<RigidBody2D>();
        body->SetGravityScale(0.0f);
        body->SetMass(mass);
        return body;
    };
    Ref<RigidBody2D> light = make("Light", -2.0f, 1.0f);
    Ref<RigidBody2D> heavy = make("Heavy", 0.0f, 3.0f);
    light->SetVelocity({2.0f, 0.0f});
    EXPECT_FLOAT_EQ(heavy->Mass(), 3.0f);

    // With no bounce they move on together, the momentum of 1 x 2 shared by 4.
    Run(100);
    EXPECT_NEAR(light->Velocity().x, 0.5f, 0.05f);
    EXPECT_NEAR(heavy->Velocity().x, 0.5f, 0.05f);
    // The total is held to a tighter tolerance than the two speeds, as the momentum must stay 2
    // even if the balls do not share it quite evenly.
    EXPECT_NEAR(light->Velocity().x * 1.0f + heavy->Velocity().x * 3.0f, 2.0f, 0.01f);
}

TEST_F(Physics2DTest, AutomaticMassFollowsTheColliders) {
    Ref<SceneObject> ball = Ball({0.0f, 0.0f});
    Ref<RigidBody2D> body = ball->GetComponent<RigidBody2D>();
    Ref<CircleCollider2D> circle = ball->GetComponent<CircleCollider2D>();
    // Given before automatic mass is turned on, to find out at the end whether the value was kept
    // or overwritten.
    body->SetMass(7.0f);
    circle->SetDensity(2.0f);
    body->SetUseAutoMass(true);
    Run(1);
    const float area = 3.14159265f * 0.5f * 0.5f;
    // The area is 0.785, so density 2 gives a mass of about 1.571 and density 4 below gives 3.142.
    EXPECT_NEAR(body->Mass(), 2.0f * area, 1e-4f);
    circle->SetDensity(4.0f);
    Run(1);
    EXPECT_NEAR(body->Mass(), 4.0f * area, 1e-4f);
    body->SetUseAutoMass(false);
    // Switching back restores the 7 at once, without a frame in between.
    EXPECT_FLOAT_EQ(body->Mass(), 7.0f);
}

// Catches tells whether the box, after scale, offset and turn, lies under the ball that drops at x
// = 3.
struct ShapeCase {
    const char* Name;
    glm::vec2 Size;
    glm::vec2 Offset;
    glm::vec3 Scale;
    float Degrees;
    bool Catches;
};

class Physics2DShapeTest : public Physics2DTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Physics2DShapeTest, AStaticBoxTakesItsPlaceFromTheTransform) {
    const ShapeCase& c = GetParam();
    Ref<SceneObject> ground = Ground(c.Size);
    ground->GetComponent<BoxCollider2D>()->SetOffset(c.Offset);
    ground->GetTransform().SetLocalScale(c.Scale);
    ground->GetTransform().SetEulerAngles({0.0f, 0.0f, c.Degrees});
    Ref<SceneObject> ball = Ball({3.0f, 3.0f});
    // Two seconds of free fall cover nearly 20 units, so a ball that misses is far below -2 and
    // cannot be mistaken for one at rest.
    Run(100);
    if (c.Catches) {
        EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f);
    } else {
        EXPECT_LT(ball->GetTransform().Position().y, -2.0f);
    }
}

// A width of 10 reaches from -5 to 5 and covers x = 3; turned by 90 degrees it covers only -0.5 to
// 0.5. The unit box gets there either by a scale of 10 or by an offset of 3, which puts it from
// 2.5 to 3.5.
INSTANTIATE_TEST_SUITE_P(
    Boxes, Physics2DShapeTest,
    ::testing::Values(ShapeCase{"WideBoxCatches", {10, 1}, {0, 0}, {1, 1, 1}, 0.0f, true},
                      ShapeCase{"TurnedWideBoxMisses", {10, 1}, {0, 0}, {1, 1, 1}, 90.0f, false},
                      ShapeCase{"SmallBoxMisses", {1, 1}, {0, 0}, {1, 1, 1}, 0.0f, false},
                      ShapeCase{"ScaledSmallBoxCatches", {1, 1}, {0, 0}, {10, 1, 1}, 0.0f, true},
                      ShapeCase{"OffsetSmallBoxCatches", {1, 1}, {3, 0}, {1, 1, 1}, 0.0f, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Physics2DTest, MovingAStaticColliderWakesWhatRestsOnIt) {
    Ref<SceneObject> ground = Ground();
    Listen(*ground);
    Ref<SceneObject> ball = RestingBall();
    // The ground now reaches from x = 15 to 25, so nothing is left under the ball.
    ground->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    Run(1);
    EXPECT_EQ(Count(heard["Ground"], "exit"), 1);
    Run(30);
    // In 31 steps a free ball falls about 1.9 units, from 1 to below 0; one left asleep would
    // still hang at 1.
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f);
}

TEST_F(Physics2DTest, AColliderOnAChildMovesWithItsParentsBody) {
    // A narrow ledge right under the child, not under the parent.
    Ref<SceneObject> ledge = Make("Ledge", {3.0f, 0.0f});
    ledge->AddComponent<BoxCollider2D>();
    Listen(*ledge);
    Ref<SceneObject> parent = Make("Body", {1.0f, 3.0f});
    Ref<RigidBody2D> body = parent->AddComponent<RigidBody2D>();
    // Without turning, the child stays level with its parent, so the parent's height can be
    // checked in place of the child's.
    body->SetFixedRotation(true);
    Ref<SceneObject> child = scene->CreateObject("Shape", &parent->GetTransform());
    // A local offset: the parent's x = 1 plus 2 puts the circle at x = 3, over the ledge that
    // spans 2.5 to 3.5.
    child->GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    Ref<CircleCollider2D> circle = child->AddComponent<CircleCollider2D>();
    // Asked before any frame has run, so the body must be found through the parent and not by a
    // physics step.
    EXPECT_TRUE(circle->AttachedRigidBody() == body);

    ASSERT_TRUE(RunUntil([&] { return Count(heard["Ledge"], "enter") == 1; }));
    // The event names the object that holds the collider, while OtherBody is the body on its
    // parent.
    EXPECT_EQ(heard["Ledge"][0].Other, "Shape");
    EXPECT_TRUE(heard["Ledge"][0].OtherBody == body);
    Run(60);
    EXPECT_NEAR(parent->GetTransform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(child->GetTransform().Position().x, 3.0f, 1e-3f);
}

TEST_F(Physics2DTest, CopiesKeepTheirSettingsAndMoveOnTheirOwn) {
    Ref<SceneObject> ball = Ball({0.0f, 0.0f});
    Ref<RigidBody2D> body = ball->GetComponent<RigidBody2D>();
    body->SetGravityScale(0.0f);
    body->SetVelocity({1.0f, 0.0f});
    ball->GetComponent<CircleCollider2D>()->SetRadius(0.25f);
    Run(10);
    Ref<SceneObject> copy =
        scene->Instantiate(*ball, glm::vec3(0.0f, 5.0f, 0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy->GetComponent<CircleCollider2D>()->Radius(), 0.25f);
    // The copy takes over the speed that the original has at this moment.
    EXPECT_NEAR(copy->GetComponent<RigidBody2D>()->Velocity().x, 1.0f, 1e-5f);
    Run(50);
    // The original has moved for 60 steps, 1.2 s, and the copy for 50, 1.0 s, from its own start
    // at x = 0. With 5 units between them in y they never touch.
    EXPECT_NEAR(ball->GetTransform().Position().x, 1.2f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(Physics2DTest, ANewSceneStartsWithAnEmptyWorldAndTeardownTellsNobody) {
    Listen(*Ground());
    RestingBall();
    // Replaces the scene while the contact is still going on; its end must reach no handler.
    scene = &runtime.CreateEmptyScene("second");
    EXPECT_EQ(Count(heard["Ground"], "exit"), 0);
    EXPECT_EQ(Count(heard["Ball"], "exit"), 0);

    // The old logs are gone with their scene, so no pointer into the map is left. The name "Ball"
    // is used again below and needs an empty journal.
    heard.clear();
    Ref<SceneObject> ball = Ball({0.0f, 1.2f});
    Listen(*ball);
    Run(30);
    EXPECT_TRUE(heard["Ball"].empty());
    // In 30 steps the ball falls about 1.8 units, from 1.2 to -0.6, through the place where the
    // first scene had its ground.
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f);
}

TEST_F(Physics2DTest, ANonFinitePoseIsLeftOutWithAWarningUntilItIsFiniteAgain) {
    EngineTest::LogCapture log;
    Ground();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Ref<SceneObject> ball = Ball({nan, 3.0f});
    Listen(*ball);
    // A sound body in the same world, to show that one unusable pose does not hold up the
    // simulation of the others.
    Ref<SceneObject> other = Ball({2.0f, 1.2f}, "Other");
    Listen(*other);
    Run(10);
    EXPECT_FALSE(log.Lines.empty());
    EXPECT_TRUE(heard["Ball"].empty());
    EXPECT_EQ(Count(heard["Other"], "enter"), 1);

    const std::size_t warnings = log.Lines.size();
    Run(10);
    // The pose is still not finite, yet nothing more is logged: the warning comes once and is not
    // repeated at every step.
    EXPECT_EQ(log.Lines.size(), warnings);
    // A finite position is enough to bring the ball back; no component is added or enabled again.
    ball->GetTransform().SetPosition({0.0f, 1.2f, 0.0f});
    Run(20);
    EXPECT_EQ(Count(heard["Ball"], "enter"), 1);
}

TEST_F(Physics2DTest, GravityCanChangeAndWakesRestingBodies) {
    Ground();
    Ref<SceneObject> ball = RestingBall();
    physics.SetGravity({0.0f, 9.81f});
    Run(30);
    // 30 steps of upward pull add about 1.8 units to the resting height of 1.0, giving 2.8. A ball
    // left asleep would not have moved.
    EXPECT_GT(ball->GetTransform().Position().y, 2.0f);
    EXPECT_EQ(Count(heard["Ball"], "exit"), 1);
}

TEST(Physics2DSetup, AColliderOnARuntimeWithoutPhysicsIsAnErrorNotACrash) {
    Engine::Log::SetStandardError(false);
    // Lives outside the inner block, so it also catches what is logged while the runtime is
    // destroyed.
    EngineTest::LogCapture log;
    {
        Engine::Runtime runtime;
        Engine::Scene& scene = runtime.CreateEmptyScene("bare");
        Ref<SceneObject> object = scene.CreateObject("Box");
        object->AddComponent<BoxCollider2D>();
        runtime.RunFrame();
    }
    Engine::Log::SetStandardError(true);
    // One line for the whole life of the runtime, and no exception from AddComponent or RunFrame.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("Engine::Physics2D"), std::string::npos);
}

TEST(Physics2DSetup, ARuntimeHasOnePhysics2DAndItMayGoFirst) {
    Engine::Runtime runtime;
    // Held by pointer so that it can be destroyed before the runtime.
    auto physics = std::make_unique<Engine::Physics2D>(runtime);
    EXPECT_EQ(Engine::Physics2D::Find(runtime), physics.get());
    // The constructor of the second one throws, and the first stays in place.
    EXPECT_THROW(Engine::Physics2D second(runtime), Engine::EngineError);
    // No call here registers the types, so making the Physics2D has to do it.
    EXPECT_NE(runtime.Types().FindComponent("Engine.BoxCollider2D"), nullptr);
    EXPECT_NE(runtime.Types().FindComponent("Engine.CircleCollider2D"), nullptr);
    EXPECT_NE(runtime.Types().FindComponent("Engine.RigidBody2D"), nullptr);

    Engine::Scene& scene = runtime.CreateEmptyScene("early");
    Ref<SceneObject> ball = scene.CreateObject("Ball");
    ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>();
    // Gives the components a frame with the world in place, so they have been part of it when it
    // goes.
    runtime.RunFrame();
    physics.reset();
    EXPECT_EQ(Engine::Physics2D::Find(runtime), nullptr);
    // The components outlive their world and still go quietly.
    runtime.RunFrame();
    // Disabling and destroying would normally tell the world; with the world gone they must work
    // without reaching for it.
    ball->GetComponent<CircleCollider2D>()->SetEnabled(false);
    Engine::DestroyImmediate(*ball);
}

struct RefusalCase {
    const char* Name;
    std::function<void(SceneObject& ball, Engine::Physics2D& physics)> Try;
};

class Physics2DRefusalTest : public Physics2DTest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Physics2DRefusalTest, AbsurdSettingsAreRefused) {
    Ref<SceneObject> ball = Ball({0.0f, 0.0f});
    Ref<SceneObject> box = Make("Box", {0.0f, 0.0f});
    box->AddComponent<BoxCollider2D>();
    // The setter itself must refuse the value, with an EngineError; no frame is run in which the
    // physics could trip over it.
    EXPECT_THROW(GetParam().Try(*ball, physics), Engine::EngineError);
}

constexpr float Infinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, Physics2DRefusalTest,
    ::testing::Values(RefusalCase{"FlatBox",
                                  [](SceneObject&, Engine::Physics2D&) {
                                      // A collider on its own, without an object or a world, as
                                      // the size is judged in the setter.
                                      BoxCollider2D().SetSize({0, 1});
                                  }},
                      RefusalCase{"EndlessBox",
                                  [](SceneObject&, Engine::Physics2D&) {
                                      BoxCollider2D().SetSize({Infinity, 1});
                                  }},
                      RefusalCase{"NegativeRadius",
                                  [](SceneObject& ball, Engine::Physics2D&) {
                                      ball.GetComponent<CircleCollider2D>()->SetRadius(-1.0f);
                                  }},
                      RefusalCase{"NegativeDensity",
                                  [](SceneObject& ball, Engine::Physics2D&) {
                                      ball.GetComponent<CircleCollider2D>()->SetDensity(-1.0f);
                                  }},
                      RefusalCase{
                          "EndlessOffset",
                          [](SceneObject& ball, Engine::Physics2D&) {
                              ball.GetComponent<CircleCollider2D>()->SetOffset({0, Infinity});
                          }},
                      RefusalCase{"ZeroMass",
                                  [](SceneObject& ball, Engine::Physics2D&) {
                                      ball.GetComponent<RigidBody2D>()->SetMass(0.0f);
                                  }},
                      RefusalCase{"EndlessVelocity",
                                  [](SceneObject& ball, Engine::Physics2D&) {
                                      ball.GetComponent<RigidBody2D>()->SetVelocity({Infinity, 0});
                                  }},
                      RefusalCase{"NotANumberGravityScale",
                                  [](SceneObject& ball, Engine::Physics2D&) {
                                      // Every ordered comparison with NaN is false, so a plain
                                      // test for a value that is too small or too large would let
                                      // it pass.
                                      ball.GetComponent<RigidBody2D>()->SetGravityScale(
                                          std::nanf(""));
                                  }},
                      RefusalCase{"NotANumberGravity",
                                  [](SceneObject&, Engine::Physics2D& physics) {
                                      physics.SetGravity({0, std::nanf("")});
                                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

class Physics2DContentTest : public Physics2DTest {
  protected:
    // The argument is placed in the file as it is, so it must be a complete JSON object including
    // its braces.
    void WriteScene(const std::string& bodyFields) {
        // The order matters to the tests: the ball is object 1 and its body is component 0, and
        // the load error is looked up by that path.
        folder.Write("scene.json", R"({"objects": [
  {"name": "Ground", "components": [
    {"type": "Engine.BoxCollider2D", "fields": {"size": [10, 1]}}]},
  {"name": "Ball", "position": [0, 3, 0], "components": [
    {"type": "Engine.RigidBody2D", "fields": )" +
                                       bodyFields + R"(},
    {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.5, "density": 2}}]}
]})");
        runtime.SetContentFolder(folder.Content());
    }
    EngineTest::TempFolder folder;
};

TEST_F(Physics2DContentTest, ASceneFileBuildsBodiesAndColliders) {
    WriteScene(R"({"bodyType": "dynamic", "mass": 2, "fixedRotation": true})");
    Engine::Scene& loaded = runtime.LoadScene("scene.json");
    // Falling 2 units from y = 3 takes about 0.64 s, so two seconds leave the ball at rest on the
    // ground.
    Run(100);
    Ref<SceneObject> ball = loaded.FindObject("Ball");
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f);
    // The mass from the file wins over the density: density 2 on an area of 0.785 would give about
    // 1.571.
    EXPECT_FLOAT_EQ(ball->GetComponent<RigidBody2D>()->Mass(), 2.0f);
    EXPECT_TRUE(ball->GetComponent<RigidBody2D>()->FixedRotation());
    EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->Density(), 2.0f);
}

TEST_F(Physics2DContentTest, ABodyTypeContentDoesNotKnowIsALoadError) {
    WriteScene(R"({"bodyType": "floppy"})");
    try {
        runtime.LoadScene("scene.json");
        // Reached only if the load did not throw, which would otherwise let the test pass without
        // checking anything.
        FAIL() << "the scene loaded";
    } catch (const Engine::ContentError& error) {
        const std::string message = error.what();
        // The message must lead to the place in the content, here the ball's body, and also quote
        // the word that was not understood.
        EXPECT_NE(message.find("/objects/1/components/0/fields"), std::string::npos) << message;
        EXPECT_NE(message.find("floppy"), std::string::npos) << message;
    }
}

TEST_F(Physics2DContentTest, ABodyTypeFromContentIsUsed) {
    WriteScene(R"({"bodyType": "static"})");
    Engine::Scene& loaded = runtime.LoadScene("scene.json");
    Ref<SceneObject> ball = loaded.FindObject("Ball");
    EXPECT_EQ(ball->GetComponent<RigidBody2D>()->BodyType(), BodyType2D::Static);
    Run(20);
    // A dynamic ball would have dropped about 0.8 units in 20 steps, so an unchanged height shows
    // that the type was applied and not merely stored.
    EXPECT_NEAR(ball->GetTransform().Position().y, 3.0f, 1e-5f);
}

}  // namespace

/*
 * Runs tweens through real frames of a headless runtime and checks the values they write, the
 * moment they end, the callbacks they make and the handles they leave behind. A typical test makes
 * scene objects, starts tweens, steps time with Frames or RunUntil and then compares values. Time
 * is the frame count times 1/60 s, so 0.35 s is 21 frames and expected values can be worked out by
 * hand. RunUntil takes the total time since the runtime's first frame, not a span, while Frames
 * adds to what has run. Getters, setters and callbacks capture test locals by reference, so those
 * locals must stay in scope while frames run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/base/Error.h"
#include "engine/base/Random.h"
#include "engine/core/Runtime.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace {

using Engine::Ease;
using Engine::EngineError;
using Engine::Sequence;
using Engine::Tween;
using EngineTest::Probe;
using TweenTest::Drive;
using TweenTest::Track;

// The test framework builds a new fixture object for each test, so the runtime, the frame count
// and the scene start fresh and Played() counts from zero. The class shares its name with the
// engine's own type, which is why that one is written Engine::Tweens here.
class Tweens : public testing::Test, public TweenTest::TweenFixture {};

// Gives the angle between two rotations in radians, so the tolerances used with it are radians
// too. The absolute value is needed because q and -q are the same rotation, and the cap at 1
// because rounding can push the dot product slightly above it, where acos would return NaN.
float Angle(glm::quat a, glm::quat b) {
    return 2.0f *
           std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b)))));
}

TEST(Eases, CurvesFollowTheirFormulasAndLandExactlyOnTheirEnds) {
    // Pairs an ease with an independent formula for it. The lambdas capture nothing, which is what
    // lets them convert to plain function pointers.
    struct Case {
        Ease ease;
        float (*formula)(float);
    };
    const Case cases[] = {
        {Ease::Linear, [](float t) { return t; }},
        {Ease::InQuad, [](float t) { return t * t; }},
        {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {Ease::InCubic, [](float t) { return t * t * t; }},
        {Ease::OutQuint, [](float t) { return 1 - std::pow(1 - t, 5.0f); }},
        {Ease::InSine, [](float t) { return 1 - std::cos(t * 3.14159265f / 2); }},
    };
    // Only points strictly between the ends are compared here, within a tolerance; the loop below
    // demands exact equality at the ends.
    for (const Case& c : cases) {
        for (const float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
            EXPECT_NEAR(Engine::Evaluate(c.ease, t), c.formula(t), 1e-5f)
                << Engine::EaseName(c.ease) << " at " << t;
        }
    }
    // Walks the enum by number from 0 to InOutBounce, so an ease added after InOutBounce would not
    // be covered until this bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Engine::EaseName(ease)));
        EXPECT_NE(Engine::EaseName(ease), "unknown ease");
        EXPECT_EQ(Engine::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Engine::Evaluate(ease, 1.0f), 1.0f);
        // Progress outside 0 to 1 is clamped to the nearer end, and NaN counts as 0. Without the
        // clamp InQuad would give 0.25 at -0.5 and 2.25 at 1.5.
        EXPECT_EQ(Engine::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Engine::Evaluate(ease, 1.5f), 1.0f);
        EXPECT_EQ(Engine::Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
    EXPECT_EQ(Engine::EaseName(Ease::OutQuint), "OutQuint");
    EXPECT_EQ(Engine::EaseName(Ease::InOutBounce), "InOutBounce");
    // Overshooting eases keep their overshoot on the way.
    EXPECT_GT(Engine::Evaluate(Ease::OutBack, 0.6f), 1.0f);
}

TEST_F(Tweens, TweensThatNameNoEaseUseOutQuad) {
    EXPECT_EQ(Engine::DefaultEase, Ease::OutQuad);
    auto& link = Make("link");
    Track plain, linear;
    Drive(*this, link, plain, 10.0f, 1.0f);
    Drive(*this, link, linear, 10.0f, 1.0f).SetEase(Ease::Linear);
    // The eased column is 10 * (1 - (1 - t)^2). At 0.25 s that is 10 * (1 - 0.5625) = 4.375, where
    // the linear tween has only reached 2.5.
    for (const auto& [time, eased] :
         {std::pair{0.25, 4.375f}, {0.5, 7.5f}, {0.75, 9.375f}, {1.0, 10.0f}}) {
        RunUntil(time);
        EXPECT_NEAR(plain.Value, eased, 1e-4f) << time;
        EXPECT_NEAR(linear.Value, 10.0f * static_cast<float>(time), 1e-4f) << time;
    }
    EXPECT_EQ(plain.Value, 10.0f);
    // Ended is recorded when the setter receives exactly the end value, so this also shows that
    // the last write is not merely close to 10.
    EXPECT_NEAR(plain.Ended, 1.0, 1e-9);
}

TEST_F(Tweens, EveryKindOfValueGoesPartOfTheWay) {
    auto& link = Make("link");
    float number = 2.0f;
    glm::vec2 flat{0.0f, 10.0f};
    glm::vec3 space{1.0f, 1.0f, 1.0f};
    Engine::Color colour{1.0f, 0.0f, 0.0f, 0.0f};
    Tween::To(
        link, [&] { return number; }, [&](float v) { number = v; }, 4.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tween::To(
        link, [&] { return flat; }, [&](glm::vec2 v) { flat = v; }, glm::vec2(10.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    Tween::To(
        link, [&] { return space; }, [&](glm::vec3 v) { space = v; }, glm::vec3(3.0f), 1.0f)
        .SetEase(Ease::Linear);
    Tween::To(
        link, [&] { return colour; }, [&](Engine::Color c) { colour = c; },
        Engine::Color(0.0f, 1.0f, 0.0f, 1.0f), 1.0f)
        .SetEase(Ease::Linear);
    // Halfway on a linear ease is the plain average of start and end. The colour goes from (1, 0,
    // 0, 0) to (0, 1, 0, 1), so all channels, alpha included, should be at 0.5 except blue, which
    // stays 0.
    RunUntil(0.5);
    EXPECT_NEAR(number, 3.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(flat, glm::vec2(5.0f, 5.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(space, glm::vec3(2.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(colour.ToVec4(), glm::vec4(0.5f, 0.5f, 0.0f, 0.5f)), 0.0f, 1e-5f);
    RunUntil(1.0);
    EXPECT_EQ(colour, Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(flat, glm::vec2(10.0f, 0.0f));
}

TEST_F(Tweens, TheStartValueIsReadWhenTheTweenBegins) {
    auto& agent = Make("agent");
    Tween::MoveLocalY(agent.GetTransform(), 10.0f, 1.0f).SetEase(Ease::Linear);
    // Moved after the tween was made, before it began.
    agent.GetTransform().SetLocalPosition({0.0f, 4.0f, 0.0f});
    // The tween goes from the 4 set just above to 10, so half a second gives 4 + 6 * 0.5 = 7. Had
    // it kept the 0 from when it was made, the result would be 5.
    RunUntil(0.5);
    EXPECT_NEAR(agent.GetTransform().LocalPosition().y, 7.0f, 1e-4f);

    // A delayed tween begins, and reads, when its delay is over.
    auto& late = Make("late");
    // Made after 30 frames, so its one second of delay covers the next 60. The first 30 leave y
    // untouched, y is then set to 6, and of the 60 that follow 30 finish the delay and 30 play: 6
    // + 4 * 0.5 = 8.
    Tween::MoveLocalY(late.GetTransform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f);
    Frames(30);
    EXPECT_EQ(late.GetTransform().LocalPosition().y, 0.0f);
    late.GetTransform().SetLocalPosition({0.0f, 6.0f, 0.0f});
    Frames(60);
    EXPECT_NEAR(late.GetTransform().LocalPosition().y, 8.0f, 1e-4f);
}

TEST_F(Tweens, ATweenMadeDuringUpdatePlaysFromTheTweenStepOfThatFrame) {
    auto probe = AddProbe(Make("host"), "host");
    std::uint64_t completedIn = 0;
    probe->WhenUpdated = [&](Probe& self) {
        // The frame check makes exactly one tween, from inside the object's update. The tween step
        // comes later in the same frame, so frame 3 already counts as played time.
        if (runtime.GetTime().Frame() == 3) {
            Tween::MoveX(self.GetTransform(), 1.0f, 0.5f).OnComplete([&] {
                completedIn = runtime.GetTime().Frame();
            });
        }
    };
    Frames(60);
    // Thirty frames of 1/60 s, the one that made it included.
    EXPECT_EQ(completedIn, 3u + 29u);
    EXPECT_EQ(probe->GetTransform().Position().x, 1.0f);
}

TEST_F(Tweens, AZeroDurationSetsTheEndValueOnTheFirstUpdate) {
    auto& link = Make("link");
    Track track;
    int completed = 0;
    Tween tween = Drive(*this, link, track, 5.0f, 0.0f).OnComplete([&] { ++completed; });
    // Making a tween only registers it: even with no duration it is active and has written nothing
    // until a frame runs.
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(track.Writes, 0);
    Frames(1);
    EXPECT_EQ(track.Value, 5.0f);
    EXPECT_EQ(track.Writes, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
    // Further frames must not repeat the completion callback.
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST_F(Tweens, DurationsDelaysAndShakesMustBeSaneNumbers) {
    Engine::Transform& t = Make("target").GetTransform();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float bad : {-0.5f, -inf, inf, nan}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Tween::MoveX(t, 1.0f, bad), EngineError);
        EXPECT_THROW(Tween::ShakeScale(t, bad, 0.5f), EngineError);
    }
    // A negative value is left out of this list because only non-finite strengths and angles are
    // asserted to be refused here.
    for (const float bad : {inf, nan}) {
        EXPECT_THROW(Tween::ShakeScale(t, 1.0f, glm::vec3(bad)), EngineError);
        EXPECT_THROW(Tween::ShakeScale(t, 1.0f, 0.5f, 10, bad), EngineError);
    }
    EXPECT_THROW(Tween::ShakeScale(t, 1.0f, 0.5f, 0), EngineError);
    // An empty std::function is refused when the tween is made, rather than failing later when the
    // start value would be read.
    EXPECT_THROW(Tween::To(
                     t, std::function<float()>(), [](float) {}, 1.0f, 1.0f),
                 EngineError);
    // A refused call must leave nothing registered, so the count is still zero after all the
    // throws above.
    EXPECT_EQ(tweens().PlayingCount(), 0u);

    Tween tween = Tween::MoveX(t, 1.0f, 1.0f);
    EXPECT_THROW(tween.SetDelay(-1.0f), EngineError);
    EXPECT_THROW(tween.SetDelay(nan), EngineError);
    Frames(1);
    EXPECT_GT(t.Position().x, 0.0f) << "a refused delay must leave the old one";
    EXPECT_THROW(tween.SetDelay(1.0f), EngineError) << "it has begun";
    // EXPECT_THROW would discard the exception, so it is caught by hand to check that the message
    // names both the argument and the offending value.
    try {
        Tween::MoveX(t, 1.0f, -2.0f);
        FAIL();
    } catch (const EngineError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("duration"));
        EXPECT_THAT(error.what(), testing::HasSubstr("-2"));
    }
}

TEST_F(Tweens, CompletingCallsBackAndKillingDoesNot) {
    auto& a = Make("a");
    auto& b = Make("b");
    int aCompleted = 0;
    int bCompleted = 0;
    double aCompletedAt = -1.0;
    Tween done = Tween::MoveX(a.GetTransform(), 10.0f, 0.5f).OnComplete([&] {
        ++aCompleted;
        aCompletedAt = Played();
    });
    Tween killed = Tween::MoveX(b.GetTransform(), 10.0f, 0.5f).OnComplete([&] { ++bCompleted; });
    EXPECT_TRUE(done.IsActive());
    EXPECT_TRUE(killed.IsActive());
    EXPECT_EQ(tweens().PlayingCount(), 2u);

    RunUntil(0.25);
    // Kept so that the check after the kill can be exact: a killed tween stays where it was,
    // neither jumping to its end nor going back to its start.
    const float whereKilled = b.GetTransform().Position().x;
    EXPECT_GT(whereKilled, 0.0f);
    killed.Kill();
    EXPECT_FALSE(killed.IsActive());
    RunUntil(1.0);

    EXPECT_EQ(aCompleted, 1);
    EXPECT_NEAR(aCompletedAt, 0.5, 1e-9);
    EXPECT_EQ(a.GetTransform().Position().x, 10.0f);
    EXPECT_FALSE(done.IsActive());
    EXPECT_EQ(bCompleted, 0);
    EXPECT_EQ(b.GetTransform().Position().x, whereKilled);
    EXPECT_EQ(tweens().PlayingCount(), 0u);

    // Handles outlive their tweens harmlessly.
    done.Kill();
    // One handle refers to a completed tween and the other to one already killed; Kill does
    // nothing for either, and the position below confirms it.
    killed.Kill();
    EXPECT_EQ(a.GetTransform().Position().x, 10.0f);
    // A default-made handle refers to no tween. Asking whether it is active or killing it is
    // allowed, but configuring it throws, since there is nothing to apply the setting to.
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Kill();
    EXPECT_THROW(empty.SetEase(Ease::Linear), EngineError);
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedStopsWithoutItsCallback) {
    struct Case {
        const char* name;
        bool throughLink;  // a getter and setter linked to a component, or a transform
        bool immediate;
        int writesAfterDestroy;  // a deferred destroy lets the target live to the frame's end
    };
    const Case cases[] = {
        {"transform, destroyed at the end of the frame", false, false, 1},
        {"transform, destroyed at once", false, true, 0},
        {"link, destroyed at the end of the frame", true, false, 1},
        {"link, destroyed at once", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new scene, so an object destroyed in one case cannot affect the next.
        runtime.CreateEmptyScene(c.name);
        auto& object = Make("target");
        auto owner = AddProbe(object, "owner");
        int completed = 0;
        int writes = 0;
        float value = 0.0f;
        Tween tween = c.throughLink ? Tween::To(
                                          *owner, [&] { return value; },
                                          [&](float v) {
                                              value = v;
                                              ++writes;
                                          },
                                          1.0f, 1.0f)
                                    : Tween::MoveX(object.GetTransform(), 1.0f, 1.0f);
        tween.OnComplete([&] { ++completed; });
        // A quarter of the one-second tween, so the target goes while the tween is under way and
        // has already written.
        Frames(15);
        const int writesBefore = writes;
        // The linked cases destroy only the component named as the link, while the transform cases
        // destroy the whole object.
        if (c.throughLink) {
            c.immediate ? Engine::DestroyImmediate(*owner) : Engine::Destroy(*owner);
        } else {
            c.immediate ? Engine::DestroyImmediate(object) : Engine::Destroy(object);
        }
        // Runs well past the one second the tween would have lasted, so a completion that was
        // merely postponed would show up.
        Frames(90);
        EXPECT_EQ(completed, 0);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(tweens().PlayingCount(), 0u);
        // Only the linked tween's setter counts writes. With a deferred destroy the target is
        // still alive for the tween step of the next frame, which gives one more write; an
        // immediate destroy gives none.
        if (c.throughLink) {
            EXPECT_EQ(writes - writesBefore, c.writesAfterDestroy);
        }
    }
}

TEST_F(Tweens, ADelayedTweenWhoseTargetGoesDuringTheDelayIsOverAtOnce) {
    auto owner = AddProbe(Make("owner"), "owner");
    int reads = 0;
    Tween waiting = Tween::To(
                        *owner,
                        [&] {
                            ++reads;
                            return 0.0f;
                        },
                        [](float) {}, 1.0f, 1.0f)
                        .SetDelay(1.0f);
    Frames(10);
    Engine::DestroyImmediate(*owner);
    // One frame is enough to drop the tween, though most of its 60 frames of delay remain. The
    // target is checked during the delay, not just once the tween begins.
    Frames(1);
    EXPECT_FALSE(waiting.IsActive());
    EXPECT_EQ(tweens().PlayingCount(), 0u);
    Frames(120);
    // The getter is first called when the delay is over, which never happened, so running on past
    // that moment must not read it either.
    EXPECT_EQ(reads, 0);
}

TEST_F(Tweens, RotationTurnsTheShortestWay) {
    struct Case {
        glm::vec3 from, to, halfway;
    };
    // Each halfway value lies on the shorter arc. From 350 to 10 degrees the turn is 20 degrees
    // through 0, whereas blending the raw angles would pass through 180. From 170 to -170 it is
    // the other way round: the short way passes through 180, not 0.
    const Case cases[] = {
        {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},     {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
        {{0, 170, 0}, {0, -170, 0}, {0, 180, 0}}, {{80, 0, 0}, {-80, 0, 0}, {0, 0, 0}},
        {{0, 0, 30}, {0, 0, 0}, {0, 0, 15}},
    };
    std::vector<Engine::Transform*> turned;
    for (const Case& c : cases) {
        Engine::Transform& t = Make("turned").GetTransform();
        t.SetEulerAngles(c.from);
        Tween::Rotate(t, c.to, 1.0f).SetEase(Ease::Linear);
        turned.push_back(&t);
    }
    RunUntil(0.5);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_LT(Angle(turned[i]->Rotation(), Engine::Transform::FromEuler(cases[i].halfway)),
                  1e-3f)
            << "case " << i;
    }
    RunUntil(1.0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_LT(Angle(turned[i]->Rotation(), Engine::Transform::FromEuler(cases[i].to)), 1e-4f)
            << "case " << i;
    }
}

TEST_F(Tweens, RotateTurnsTheWorldRotationAndRotateLocalTheLocalOne) {
    auto& parent = Make("parent");
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    Engine::Transform& world = Make("world", &parent.GetTransform()).GetTransform();
    Engine::Transform& local = Make("local", &parent.GetTransform()).GetTransform();
    Engine::Transform& camera = Make("camera").GetTransform();
    // The parent is turned by 90 degrees, so the two calls can be told apart: the first must end
    // with no rotation in the world, in spite of the parent, and the second with 45 degrees
    // relative to it.
    Tween::Rotate(world, {0, 0, 0}, 0.5f);
    Tween::RotateLocal(local, {0, 45, 0}, 0.5f);
    Tween::Rotate(camera, {38, -55, 0}, 0.5f);
    RunUntil(0.5);
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    EXPECT_LT(Angle(world.Rotation(), glm::quat(1, 0, 0, 0)), 1e-4f);
    EXPECT_LT(Angle(local.LocalRotation(), Engine::Transform::FromEuler({0, 45, 0})), 1e-4f);
    const glm::vec3 euler = camera.EulerAngles();
    EXPECT_NEAR(euler.x, 38.0f, 1e-3f);
    // Euler angles are read back from the rotation, and -55 degrees comes out as its equivalent,
    // 305.
    EXPECT_NEAR(euler.y, 305.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
}

TEST_F(Tweens, SnappingRoundsWrittenValuesToWholeUnits) {
    Engine::Transform& snapped = Make("snapped").GetTransform();
    Engine::Transform& smooth = Make("smooth").GetTransform();
    Tween::MoveLocal(snapped, {7, 5, -3}, 1.0f).SetEase(Ease::Linear).SetSnapping(true);
    Tween::MoveLocal(smooth, {7, 5, -3}, 1.0f).SetEase(Ease::Linear);
    // At 0.4 s the linear values are 2.8, 2.0 and -1.2. Snapping rounds each axis to the nearest
    // whole number, 3, 2 and -1, rather than cutting off the fraction, which would give 2 for the
    // first.
    RunUntil(0.4);
    EXPECT_EQ(snapped.LocalPosition(), glm::vec3(3, 2, -1));
    EXPECT_NEAR(glm::distance(smooth.LocalPosition(), glm::vec3(2.8f, 2.0f, -1.2f)), 0.0f, 1e-4f);
    RunUntil(1.0);
    EXPECT_EQ(snapped.LocalPosition(), glm::vec3(7, 5, -3));
    EXPECT_EQ(smooth.LocalPosition(), glm::vec3(7, 5, -3));
}

TEST_F(Tweens, OneAxisTweensLeaveTheOtherAxesToOtherMovers) {
    auto& container = Make("container");
    container.GetTransform().SetPosition({4, 0, 0});
    auto& agent = Make("agent", &container.GetTransform());
    auto runner = AddProbe(container, "runner");
    // Runs before the tween step of each frame and sets the whole position, handing back the
    // tweened axis as it found it. A one-axis tween must take the other axes as they are at each
    // write; if it restored those from its start, this movement would be lost.
    runner->WhenUpdated = [&](Probe& self) {
        Engine::Transform& t = self.GetTransform();
        t.SetPosition(t.Position() + glm::vec3(0, 0, 0.1f));
        Engine::Transform& a = agent.GetTransform();
        a.SetLocalPosition(a.LocalPosition() + glm::vec3(0.01f, 0, 0));
    };
    Tween::MoveX(container.GetTransform(), 0.0f, 0.5f);
    Tween::MoveLocalY(agent.GetTransform(), 0.9f, 0.5f);
    // Thirty frames, so the mover adds 30 * 0.1 = 3 to z and 30 * 0.01 = 0.3 to the agent's local
    // x, while the tweened axes land exactly on their end values.
    RunUntil(0.5);
    EXPECT_EQ(container.GetTransform().Position().x, 0.0f);
    EXPECT_NEAR(container.GetTransform().Position().z, 3.0f, 1e-4f);
    EXPECT_EQ(agent.GetTransform().LocalPosition().y, 0.9f);
    EXPECT_NEAR(agent.GetTransform().LocalPosition().x, 0.3f, 1e-4f);
}

TEST_F(Tweens, WidgetsFadeTintFillAndSlide) {
    auto image = Make("bar").AddComponent<Engine::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 0.0f});
    image->SetFillAmount(0.875f);
    auto label = Make("label").AddComponent<Engine::Text>();
    auto group = Make("frame").AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(0.0f);
    auto smooth = Make("smooth").AddComponent<Engine::UiRect>();
    auto snapped = Make("snapped").AddComponent<Engine::UiRect>();
    auto both = Make("both").AddComponent<Engine::UiRect>();
    for (Engine::UiRect* rect : {smooth.Get(), snapped.Get()}) {
        rect->SetAnchoredPosition({40.0f, -301.0f});
    }
    // Takes the handle by value; the copy refers to the same tween, so setting the ease on it
    // affects the one just made.
    const auto linear = [](Tween tween) { tween.SetEase(Ease::Linear); };
    linear(Tween::Fade(*image, 1.0f, 1.0f));
    linear(Tween::Fill(*image, 1.0f, 1.0f));
    linear(Tween::ToColor(*label, Engine::Color::Black(), 1.0f));
    linear(Tween::Fade(*group, 1.0f, 1.0f));
    linear(Tween::MoveAnchoredY(*smooth, 0.0f, 1.0f));
    linear(Tween::MoveAnchoredY(*snapped, 0.0f, 1.0f).SetSnapping(true));
    linear(Tween::MoveAnchored(*both, {100.0f, 50.0f}, 1.0f));

    // 21 frames. The label started white and is 35% of the way to black, hence 0.65. The sliding
    // rect is at -301 * 0.65 = -195.65, which the snapped one rounds to -196.
    RunUntil(0.35);
    const Engine::Color tint = image->GetColor();
    EXPECT_EQ(tint.WithAlpha(0.0f), Engine::Color(0.2f, 0.4f, 0.6f, 0.0f)) << "alpha alone";
    EXPECT_NEAR(tint.A, 0.35f, 1e-4f);
    EXPECT_NEAR(image->FillAmount(), 0.875f + 0.125f * 0.35f, 1e-4f);
    EXPECT_NEAR(glm::distance(label->GetColor().ToVec4(), glm::vec4(0.65f, 0.65f, 0.65f, 1.0f)),
                0.0f, 1e-4f);
    EXPECT_NEAR(group->Alpha(), 0.35f, 1e-4f);
    EXPECT_EQ(smooth->AnchoredPosition().x, 40.0f);
    EXPECT_NEAR(smooth->AnchoredPosition().y, -195.65f, 1e-3f);
    EXPECT_EQ(snapped->AnchoredPosition(), glm::vec2(40.0f, -196.0f));
    EXPECT_NEAR(glm::distance(both->AnchoredPosition(), glm::vec2(35.0f, 17.5f)), 0.0f, 1e-3f);

    // Another writer of the colour keeps its say while the alpha fades.
    image->SetColor(Engine::Color(1.0f, 0.0f, 0.0f).WithAlpha(image->GetColor().A));
    RunUntil(1.0);
    // The red set midway survives to the end, so the fade takes the current colour at each write
    // and replaces only its alpha.
    EXPECT_EQ(image->GetColor(), Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(image->FillAmount(), 1.0f);
    EXPECT_EQ(label->GetColor(), Engine::Color::Black());
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(smooth->AnchoredPosition(), glm::vec2(40.0f, 0.0f));
    EXPECT_EQ(snapped->AnchoredPosition(), glm::vec2(40.0f, 0.0f));
    EXPECT_EQ(both->AnchoredPosition(), glm::vec2(100.0f, 50.0f));
}

TEST_F(Tweens, AWidgetTweenEndsWithItsWidget) {
    auto& bar = Make("bar");
    auto image = bar.AddComponent<Engine::Image>();
    image->SetFillAmount(0.0f);
    int completed = 0;
    Tween fill = Tween::Fill(*image, 1.0f, 1.0f).OnComplete([&] { ++completed; });
    RunUntil(0.25);
    // The component alone goes; its object stays.
    Engine::DestroyImmediate(*image);
    RunUntil(1.5);
    EXPECT_FALSE(fill.IsActive());
    EXPECT_EQ(completed, 0);
    // Shows that losing the component alone ended the tween, since the object that held it is
    // still alive.
    EXPECT_TRUE(bar.IsAlive());
}

TEST_F(Tweens, AMaterialColourPropertyGlowsAndFades) {
    auto glowing = Make("agent").AddComponent<Engine::MeshRenderer>();
    auto other = Make("other").AddComponent<Engine::MeshRenderer>();
    for (Engine::MeshRenderer* r : {glowing.Get(), other.Get()}) {
        r->GetMaterial().SetColor("_EmissionColor", Engine::Color::White());
        r->GetMaterial().SetColor("_Color", {0.2f, 0.4f, 0.6f, 1.0f});
    }
    // No ease is named, so the tween keeps the OutQuad default inside the sequence as well; the
    // values checked at 0.25 s depend on that.
    Sequence::Create().Append(
        Tween::ToColor(*glowing, "_EmissionColor", Engine::Color::Black(), 0.5f));
    Tween::Fade(*glowing, "_Color", 0.0f, 0.5f).SetEase(Ease::Linear);
    // A property name the material does not have is refused when the tween is made, so a
    // misspelling cannot pass as a tween without effect.
    EXPECT_THROW(Tween::ToColor(*glowing, "_EmisionColor", Engine::Color::Black(), 0.5f),
                 EngineError);

    RunUntil(0.25);
    // Out-quad halfway: three quarters of the way to black.
    const Engine::Color glow = glowing->GetMaterial().GetColor("_EmissionColor");
    EXPECT_NEAR(glm::distance(glow.ToVec4(), glm::vec4(0.25f, 0.25f, 0.25f, 1.0f)), 0.0f, 1e-4f);
    const Engine::Color tint = glowing->GetMaterial().GetColor("_Color");
    EXPECT_EQ(tint.WithAlpha(1.0f), Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_NEAR(tint.A, 0.5f, 1e-4f);
    RunUntil(0.5);
    EXPECT_EQ(glowing->GetMaterial().GetColor("_EmissionColor"), Engine::Color::Black());
    EXPECT_EQ(glowing->GetMaterial().GetColor("_Color").A, 0.0f);
    // The second renderer had the same colours set and keeps its own, so the tween changes the
    // material of one renderer only.
    EXPECT_EQ(other->GetMaterial().GetColor("_EmissionColor"), Engine::Color::White());
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

// Samples the scale after each frame, so element i holds the scale after i + 1 frames from the
// call. Calling it right after making a tween lines the samples up with that tween's own time.
std::vector<glm::vec3> ScalesEachFrame(TweenTest::TweenFixture& fixture, Engine::Transform& t,
                                       int frames) {
    std::vector<glm::vec3> scales;
    for (int i = 0; i < frames; ++i) {
        fixture.Frames(1);
        scales.push_back(t.LocalScale());
    }
    return scales;
}

TEST_F(Tweens, AScaleShakeStaysWithinItsStrengthFadesAndReturnsToItsScale) {
    Engine::Transform& tent = Make("tent").GetTransform();
    tent.SetLocalScale(glm::vec3(2.0f));
    Tween::ShakeScale(tent, 1.0f, 0.5f, 10, 90.0f, true, 7u);
    const auto scales = ScalesEachFrame(*this, tent, 60);

    float early = 0.0f;
    float late = 0.0f;
    // The last sample is left out because by then the scale is back at its start. The first 20
    // samples, a third of a second, give the early peak and the rest the late one. The limit of
    // 0.5 is checked per axis, while the peaks compare the length of the offset.
    for (std::size_t i = 0; i + 1 < scales.size(); ++i) {
        const glm::vec3 offset = scales[i] - glm::vec3(2.0f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::abs(offset[axis]), 0.5f + 1e-5f) << "frame " << i;
        }
        (i < 20 ? early : late) = std::max(i < 20 ? early : late, glm::length(offset));
    }
    EXPECT_GT(early, 0.3f) << "it shakes";
    EXPECT_LT(late, early) << "it fades out";
    EXPECT_EQ(scales.back(), glm::vec3(2.0f));
    EXPECT_EQ(tweens().PlayingCount(), 0u);

    // Without fading every shake goes the whole strength.
    Engine::Transform& steady = Make("steady").GetTransform();
    // The linear ease keeps the shakes evenly spaced in time, which the choice of sample below
    // relies on.
    Tween::ShakeScale(steady, 1.0f, 0.5f, 10, 90.0f, false, 7u).SetEase(Ease::Linear);
    // Sample 54 is taken after 55 frames, at about 0.917 s, and the tenth peak is at 10/11, about
    // 0.909 s. Sample 53, at 0.9 s, is a little further away.
    const auto steadyScales = ScalesEachFrame(*this, steady, 60);
    // Each of the ten shakes peaks at a multiple of 1/11 s; frame 54 is closest
    // to the last one.
    EXPECT_NEAR(glm::length(steadyScales[54] - glm::vec3(1.0f)), 0.5f, 0.1f);
}

TEST_F(Tweens, AShakeRepeatsForTheSameSeedOrTheSameRandomSource) {
    Engine::Transform& a = Make("a").GetTransform();
    Engine::Transform& b = Make("b").GetTransform();
    Engine::Transform& c = Make("c").GetTransform();
    Tween::ShakeScale(a, 0.5f, 0.5f, 10, 90.0f, true, 7u);
    Tween::ShakeScale(b, 0.5f, 0.5f, 10, 90.0f, true, 7u);
    Tween::ShakeScale(c, 0.5f, 0.5f, 10, 90.0f, true, 8u);
    // One differing frame is enough. The two seeds need not differ on each frame, and on the last
    // one both shakes are back at the starting scale.
    bool differs = false;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_EQ(a.LocalScale(), b.LocalScale()) << "frame " << i;
        differs = differs || a.LocalScale() != c.LocalScale();
    }
    EXPECT_TRUE(differs);

    // Unseeded shakes draw from the runtime's seeded source.
    const auto run = [](std::uint32_t seed) {
        // Each call has a runtime of its own, seeded before the shake is made, so nothing drawn by
        // an earlier run or by the fixture can shift the numbers.
        Engine::Runtime own;
        own.GetRandom().Reseed(seed);
        Engine::Transform& t = own.CreateEmptyScene("own").CreateObject("t")->GetTransform();
        Tween::ShakeScale(t, 0.5f, 0.5f);
        std::vector<glm::vec3> scales;
        // Stops one frame short of the 30 the shake lasts, so all samples are taken while it is
        // still shaking.
        for (int i = 0; i < 29; ++i) {
            own.RunFrame();
            scales.push_back(t.LocalScale());
        }
        return scales;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST_F(Tweens, CallbacksMayMakeAndKillTweensWhileTweensUpdate) {
    auto& link = Make("link");
    Track first, killed, made;
    int killedCompleted = 0;
    float whereKilled = 0.0f;
    // Declared before the callback that uses them, since it captures them by reference: one is
    // filled in after the callback is set, the other by the callback itself.
    Tween toKill;
    Tween madeLater;
    Tween self = Drive(*this, link, first, 1.0f, 0.5f);
    self.OnComplete([&] {
        toKill.Kill();
        // Noted at the moment of the kill. The final comparison then shows that the tween was not
        // written again, not even later in the same update.
        whereKilled = killed.Value;
        self.Kill();  // itself, already complete: harmless
        made.Value = 3.0f;
        madeLater = Drive(*this, link, made, 5.0f, 0.5f);
    });
    toKill = Drive(*this, link, killed, 1.0f, 1.0f).OnComplete([&] { ++killedCompleted; });

    RunUntil(0.5);
    EXPECT_NEAR(first.Ended, 0.5, 1e-9);
    EXPECT_LT(made.Began, 0.0) << "a tween made in an update begins in the next one";
    Frames(1);
    // The start is read one frame after the tween was made, but its time runs from 0.5 s. It is
    // therefore expected to end at 1.0 s, not one step later.
    EXPECT_NEAR(made.Began, 0.5 + Step, 1e-9);
    RunUntil(2.0);
    EXPECT_EQ(made.Value, 5.0f);
    // Its time counts from the update that made it.
    EXPECT_NEAR(made.Ended, 1.0, 1e-9);
    EXPECT_EQ(killedCompleted, 0);
    EXPECT_EQ(killed.Value, whereKilled);
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST_F(Tweens, AFailingSetterStopsOnlyItsOwnTween) {
    EngineTest::LogCapture log;
    auto& link = Make("link");
    int brokenCompleted = 0;
    Tween broken = Tween::To(
                       link, [] { return 0.0f; },
                       [](float) { throw std::runtime_error("the widget is broken"); }, 1.0f, 0.5f)
                       .OnComplete([&] { ++brokenCompleted; });
    Track fine;
    // Made after the failing tween, to show that the exception does not cut short the update for
    // the others.
    Drive(*this, link, fine, 1.0f, 0.5f);
    RunUntil(1.0);
    EXPECT_FALSE(broken.IsActive());
    EXPECT_EQ(brokenCompleted, 0);
    EXPECT_EQ(fine.Value, 1.0f);
    // Exactly one line is logged. The tween is stopped at its first exception, so the error is not
    // repeated on each remaining frame.
    EXPECT_THAT(log.Lines, testing::ElementsAre(testing::HasSubstr("the widget is broken")));
}

TEST_F(Tweens, SceneTeardownDropsEveryTweenWithoutCallbacks) {
    auto& object = Make("object");
    auto owner = AddProbe(object, "owner");
    Track linked;
    int callbacks = 0;
    Tween moving = Tween::MoveX(object.GetTransform(), 1.0f, 1.0f).OnComplete([&] { ++callbacks; });
    Tween value = Drive(*this, *owner, linked, 1.0f, 1.0f);
    value.OnComplete([&] { ++callbacks; });
    Sequence sequence = Sequence::Create().Append(Tween::MoveY(object.GetTransform(), 1.0f, 1.0f));
    sequence.AppendCallback([&] { ++callbacks; });
    RunUntil(0.2);
    const int writes = linked.Writes;

    // Making a new scene tears down the current one, with its objects and the tweens on them. The
    // transform tween, the linked tween and the sequence are all unfinished at 0.2 s, so any of
    // the three could still make a callback if it survived.
    runtime.CreateEmptyScene("next");
    Frames(90);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(linked.Writes, writes);
    EXPECT_FALSE(moving.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST(TweenHandles, OutliveTheirRuntimeAndEachRuntimeHasTweensOfItsOwn) {
    // The handles live outside the loop, so on each pass they still refer to the runtime destroyed
    // at the end of the pass before, and are then assigned anew.
    Tween tween;
    Sequence sequence;
    for (int run = 0; run < 3; ++run) {
        // Runtimes made one after another often share an address.
        Engine::Runtime runtime;
        // Must be zero even when the new runtime sits at the address of the last one, whose
        // unfinished tween must not be found again.
        EXPECT_EQ(Engine::Tweens::Of(runtime).PlayingCount(), 0u) << "run " << run;
        Engine::Transform& t = runtime.CreateEmptyScene("own").CreateObject("t")->GetTransform();
        tween = Tween::MoveX(t, 1.0f, 0.5f);
        sequence = Sequence::Create().Append(Tween::MoveY(t, 1.0f, 0.5f));
        runtime.RunFrame();
        EXPECT_TRUE(tween.IsActive());
        // One for the free tween and one for the sequence; the tween inside the sequence is not
        // counted separately.
        EXPECT_EQ(Engine::Tweens::Of(runtime).PlayingCount(), 2u);
        // With the frame above this makes 30, the 0.5 s both movements need to finish.
        for (int i = 0; i < 29; ++i) {
            runtime.RunFrame();
        }
        EXPECT_EQ(t.Position(), glm::vec3(1.0f, 1.0f, 0.0f));
        // Left unfinished on purpose, so the runtime is destroyed with a tween still playing and
        // the checks after the loop use a handle to it.
        tween = Tween::MoveX(t, 2.0f, 0.5f);
    }
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    tween.Kill();
    sequence.Kill();
}

}  // namespace

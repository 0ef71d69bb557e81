/*
 * Drives the runtime one frame at a time and checks what happens in a frame, in which order and at
 * what game time. Probes, hooks and a routine write to a shared journal or to local lists, and the
 * order of those entries is what gets compared. The frames use the default clock, which advances
 * 1/60 s each time, except where a test installs its own. Two further tests need no runtime: one
 * for the random number source and one for the publishers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"
#include "engine/base/Publisher.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/input/ScriptedInput.h"

namespace {

using EngineTest::EngineFixture;
using EngineTest::Probe;
using testing::ElementsAre;

// Every test starts with an empty active scene. The accessor asks the runtime on each call instead
// of keeping a reference, so it would follow a change of scene.
class Frame : public testing::Test, public EngineFixture {
  protected:
    Frame() { runtime.CreateEmptyScene("test"); }
    Engine::Scene& scene() { return runtime.ActiveScene(); }
};

// An endless routine that logs once per frame. It waits before its first entry, so starting it
// logs nothing by itself. The journal is held by reference across the waits and must outlive the
// routine.
Engine::Routine Note(EngineTest::Journal& journal) {
    for (;;) {
        co_await Engine::WaitForNextFrame{};
        journal.Add("routine");
    }
}

TEST_F(Frame, StepsRunInTheirOrder) {
    using Engine::FramePoint;
    std::vector<Engine::FrameHooks::Registration> hooks;
    // The hooks are added in an order that differs from the frame's, render first. The expected
    // order can therefore come only from the frame points, not from the order of registration.
    for (auto [point, name] : {std::pair{FramePoint::Render, "render"},
                               {FramePoint::AfterInput, "ui"},
                               {FramePoint::FixedStep, "physics"},
                               {FramePoint::AfterRoutines, "tweens"}}) {
        // The registration has to be kept: the hook lasts only as long as this object does, which
        // the end of the test makes use of.
        hooks.push_back(runtime.Hooks().Add(
            point, [this, name = std::string(name)](double) { journal.Add(name); }));
    }
    auto object = scene().CreateObject("a");
    auto probe = AddProbe(*object, "A");
    object->StartRoutine(Note(journal));
    // The probe destroys itself in its first update. Its disable and teardown lines still come
    // after "render", so destruction waits until the end of the frame, and the second frame has no
    // update of it.
    probe->WhenUpdated = [](Probe& self) { Engine::Destroy(self); };
    journal.Clear();

    // Two frames: the first is too short for a physics step.
    runtime.RunFrame();
    runtime.RunFrame();
    // Fixed steps are 0.02 s long. After one frame about 0.0167 s have gathered, too little for a
    // step; after two it is 0.0333 s, so "physics" appears once, in the second frame.
    EXPECT_THAT(journal.Lines,
                ElementsAre("ui", "A.start", "A.update", "routine", "tweens", "render", "A.disable",
                            "A.teardown", "ui", "physics", "routine", "tweens", "render"));

    // Destroying the registrations removes the hooks, which leaves the routine as the only one to
    // log.
    hooks.clear();
    journal.Clear();
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, ElementsAre("routine"));
}

TEST_F(Frame, FixedStepsComeFromAnAccumulatorWithACap) {
    int steps = 0;
    double covered = 0;
    // The registration is held in a variable until the end of the test; dropped at once, it would
    // take the hook with it.
    auto hook = runtime.Hooks().Add(Engine::FramePoint::FixedStep, [&](double seconds) {
        ++steps;
        covered += seconds;
    });
    for (int i = 0; i < 60; ++i) {
        runtime.RunFrame();
    }
    // One second of 1/60 s frames holds exactly fifty steps of 0.02 s.
    EXPECT_EQ(steps, 50);
    // The sum of fifty steps of 0.02 collects rounding errors, hence the tolerance.
    EXPECT_NEAR(covered, 1.0, 1e-9);

    // A stall of a second gets at most the cap, and the rest is dropped.
    class Stall final : public Engine::Clock {
      public:
        // One second would be worth fifty fixed steps in a single frame if nothing limited them.
        double NextDelta(const Engine::Time&) override { return 1.0; }
    };
    runtime.SetClock(std::make_unique<Stall>());
    steps = 0;
    runtime.RunFrame();
    EXPECT_EQ(steps, Engine::Runtime::MaxFixedStepsPerFrame);
    // A null clock brings back the default one. Its next frame adds only 1/60 s, less than one
    // step, so any step counted now could come only from time left over from the stall.
    runtime.SetClock(nullptr);
    steps = 0;
    runtime.RunFrame();
    EXPECT_EQ(steps, 0);
}

TEST_F(Frame, TimeIsTheGameTimeAtTheStartOfTheFrame) {
    auto probe = AddProbe(*scene().CreateObject("a"), "A");
    std::vector<double> seen;
    probe->WhenUpdated = [&](Probe& self) {
        const Engine::Time& time = self.GetTime();
        EXPECT_FLOAT_EQ(time.DeltaTime(), 1.0f / 60.0f);
        // During a frame the count already includes the running one, while the frame number starts
        // at zero: in the first frame they are 1 and 0.
        EXPECT_EQ(time.FrameCount(), time.Frame() + 1);
        // Game time is turned into frames, so the list should read 0, 1, 2, 3: the first update
        // sees time zero, not 1/60 s.
        seen.push_back(time.GameTime() * 60.0);
    };
    for (int i = 0; i < 4; ++i) {
        runtime.RunFrame();
    }
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(seen[static_cast<std::size_t>(i)], i, 1e-9);
    }
    runtime.GetTime().SetTargetFrameRate(60);
    EXPECT_EQ(runtime.GetTime().TargetFrameRate(), 60);
    // A clock with a step of zero would never advance and is refused on construction.
    EXPECT_THROW(Engine::FixedStepClock(0.0), Engine::EngineError);
}

TEST_F(Frame, FrameInsideAFrameAndSceneSwapInsideAFrameAreRefused) {
    auto probe = AddProbe(*scene().CreateObject("a"), "A");
    bool refusedFrame = false;
    bool refusedSwap = false;
    // Both errors are caught inside the callback. If they escaped, they would leave the outer
    // frame and the second attempt would never be made.
    probe->WhenUpdated = [&](Probe&) {
        try {
            runtime.RunFrame();
        } catch (const Engine::EngineError&) {
            refusedFrame = true;
        }
        try {
            runtime.CreateEmptyScene("other");
        } catch (const Engine::EngineError&) {
            refusedSwap = true;
        }
    };
    runtime.RunFrame();
    EXPECT_TRUE(refusedFrame);
    EXPECT_TRUE(refusedSwap);
    // The probe belongs to the first scene, so it would be dead if the swap had gone through.
    EXPECT_TRUE(probe.IsAlive());
}

TEST_F(Frame, InputIsPolledWithTheFrameNumberBeforeUpdate) {
    auto script =
        Engine::ScriptedInput::Parse("frame 2 key Tab\nframe 3 touch-down 1 10 20\n", "script");
    // The runtime is given a pointer to a local object. The runtime belongs to the fixture and
    // outlives this body, which is why the source is reset to null at the end.
    runtime.SetInputSource(&script);
    auto probe = AddProbe(*scene().CreateObject("a"), "A");
    std::vector<std::string> seen;
    probe->WhenUpdated = [&](Probe& self) {
        const Engine::Input& input = self.GetInput();
        if (input.GetKeyDown(Engine::Key::Tab)) {
            seen.push_back("tab@" + std::to_string(self.GetTime().Frame()));
        }
        // The script never lifts the touch, so the check for its beginning keeps a touch held into
        // frame 4 from being noted again.
        if (input.GetTouchCount() == 1 && input.GetTouch(0).BeganThisFrame) {
            seen.push_back("touch@" + std::to_string(self.GetTime().Frame()));
        }
    };
    for (int i = 0; i < 5; ++i) {
        runtime.RunFrame();
    }
    EXPECT_THAT(seen, ElementsAre("tab@2", "touch@3"));
    runtime.SetInputSource(nullptr);
}

TEST(RandomSource, SameSeedSameSequenceAndValuesStayInTheirRange) {
    Engine::Random a(42);
    Engine::Random b(42);
    Engine::Random c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 100; ++i) {
        fromA.push_back(a.Range(0, 1000));
        fromB.push_back(b.Range(0, 1000));
        fromC.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Known values pin the algorithm down, so a seed means the same run everywhere.
    Engine::Random pinned(1);
    // The two pinned values depend on each other's order: the float is the second draw from this
    // seed.
    EXPECT_EQ(pinned.Range(0, 100), 45);
    EXPECT_FLOAT_EQ(pinned.Range(0.0f, 1.0f), 0.997184813f);

    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // For integers the upper bound is excluded, so this draws from -2 to 2. With 2000 draws
        // over five values, both ends are practically certain to turn up.
        const int v = a.Range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        sawLow |= v == -2;
        sawHigh |= v == 2;
        const float f = a.Range(-0.3f, 0.3f);
        EXPECT_GE(f, -0.3f);
        EXPECT_LE(f, 0.3f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);
    // An empty or reversed range gives back its lower argument instead of failing.
    EXPECT_EQ(a.Range(5, 2), 5);
    // The width of this range does not fit in an int, so computing it as one would overflow.
    const int whole = a.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(whole, std::numeric_limits<int>::max());
}

TEST(Publisher, RecordingKeepsOrderAndForwardsWhileTheLogGetsOneLineEach) {
    std::vector<std::string> lines;
    // The line arrives as a view that need not outlive the call, so it is copied into a string.
    auto sink = Engine::Log::AddSink(
        [&](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    Engine::LogPublisher log;
    Engine::RecordingPublisher recording(&log);
    recording.GameStarted(1);
    EXPECT_FALSE(recording.HasGameFinished());
    recording.GameFinished(true, 0.5f);
    using Kind = Engine::PublisherNotification::Kind;
    // Fields that a notification does not use keep their defaults, such as level 0 for the
    // finished game, and take part in the comparison.
    EXPECT_THAT(recording.Notifications(),
                ElementsAre(Engine::PublisherNotification{Kind::GameStarted, 1, false, 0.0f},
                            Engine::PublisherNotification{Kind::GameFinished, 0, true, 0.5f}));
    EXPECT_TRUE(recording.HasGameFinished());
    EXPECT_THAT(lines, ElementsAre("publisher: game started, level 1",
                                   "publisher: game finished, level complete true, score 0.5"));
}

}  // namespace

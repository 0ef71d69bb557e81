/*
 * Checks when routines, which are coroutines run by a scene, take their steps and when they end.
 * The coroutines here record their progress in a list of frames, a log or a flag; the tests start
 * them through an object or a behaviour, run frames and compare. A witness held inside a coroutine
 * shows when its frame is destroyed, even if it was never resumed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using EngineTest::EngineFixture;
using EngineTest::Probe;
using testing::ElementsAre;

class Routines : public testing::Test, public EngineFixture {
  protected:
    Routines() { runtime.CreateEmptyScene("test"); }
    Engine::Scene& scene() { return runtime.ActiveScene(); }

  public:
    // The frames in which each step of a routine ran.
    std::vector<std::uint64_t> steps;
    // Public because WaitThenStep is a free function. It stores the runtime's running frame
    // number, which a test has to turn into an offset.
    void Step() { steps.push_back(runtime.GetTime().Frame()); }
};

// Sets a flag when the coroutine's frame is destroyed, resumed or not.
struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

// Records one step on starting and one after each wait, so times = 2 gives three entries.
Engine::Routine WaitThenStep(Routines* test, double seconds, int times) {
    test->Step();
    for (int i = 0; i < times; ++i) {
        co_await Engine::WaitForSeconds{seconds};
        test->Step();
    }
}

// The coroutine frame holds references only, so log and destroyed must outlive the routine.
Engine::Routine WatchedWait(std::vector<std::string>& log, bool& destroyed) {
    Witness witness{&destroyed};
    log.push_back("first");
    co_await Engine::WaitForSeconds{1.0};
    log.push_back("second");
}

TEST_F(Routines, FirstStepRunsAtOnceAndLaterStepsWhenTheirGameTimeHasCome) {
    struct Case {
        double seconds;
        std::vector<std::uint64_t> frames;
    };
    // Started in the update of frame 0 (game time 0), at 1/60 s a frame.
    const Case cases[] = {
        {0.0, {0, 1, 2}},   {-1.0, {0, 1, 2}},   {1.0 / 60.0, {0, 1, 2}},
        {0.5, {0, 30, 60}}, {1.0, {0, 60, 120}}, {0.51, {0, 31, 62}},
    };
    // Waits round up to whole frames: 0.51 s is 30.6 frames, so the step comes in frame 31 and the
    // next in 62. Zero and negative waits still take one frame each.
    for (const Case& c : cases) {
        runtime.CreateEmptyScene("test");
        steps.clear();
        auto host = AddProbe(*scene().CreateObject("host"), "H");
        bool started = false;
        host->WhenUpdated = [&](Probe& self) {
            if (!started) {
                started = true;
                self.StartRoutine(WaitThenStep(this, c.seconds, 2));
                // StartRoutine has already run the first step by the time it returns.
                EXPECT_EQ(steps.size(), 1u);
            }
        };
        // Frame numbers go on across the scenes made in this loop. This is the number the next
        // frame will have, so subtracting it makes each case count from 0.
        const std::uint64_t first = runtime.GetTime().FrameCount();
        for (int i = 0; i < 130; ++i) {
            runtime.RunFrame();
        }
        for (auto& frame : steps) {
            frame -= first;
        }
        EXPECT_EQ(steps, c.frames) << "wait of " << c.seconds;
    }
}

TEST_F(Routines, RoutineEndsWithItsObjectWithoutResuming) {
    auto object = scene().CreateObject("host");
    std::vector<std::string> log;
    bool destroyed = false;
    object->StartRoutine(WatchedWait(log, destroyed));
    EXPECT_THAT(log, ElementsAre("first"));
    EXPECT_EQ(scene().Routines().Count(), 1u);

    runtime.RunFrame();
    Engine::Destroy(object);
    // Destroy is deferred, so the waiting coroutine keeps its frame until the end of the next
    // frame.
    EXPECT_FALSE(destroyed);
    runtime.RunFrame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene().Routines().Count(), 0u);
    // 90 frames of 1/60 s are 1.5 s, past the wait of 1.0 s; a routine still registered would have
    // logged "second" by then.
    for (int i = 0; i < 90; ++i) {
        runtime.RunFrame();
    }
    EXPECT_THAT(log, ElementsAre("first"));
}

TEST_F(Routines, BehaviourRoutineEndsWithTheBehaviourWhileItsObjectLives) {
    auto object = scene().CreateObject("host");
    auto probe = AddProbe(*object, "P");
    std::vector<std::string> log;
    bool destroyed = false;
    auto handle = probe->StartRoutine(WatchedWait(log, destroyed));
    EXPECT_TRUE(handle.IsRunning());
    // Ends the behaviour's routine on the spot, with no frame in between, and the handle can still
    // be asked afterwards.
    Engine::DestroyImmediate(probe);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(object.IsAlive());
}

Engine::Routine DestroyOwnObject(Engine::Ref<Engine::SceneObject> object, bool& after) {
    co_await Engine::WaitForNextFrame{};
    Engine::DestroyImmediate(object);
    // Killing the owner does not cut off the step in progress; the routine ends at the next
    // co_await instead.
    after = true;
    co_await Engine::WaitForNextFrame{};
    ADD_FAILURE() << "resumed after its object died";
}

TEST_F(Routines, RoutineThatKillsItsOwnObjectFinishesItsStepAndEnds) {
    auto object = scene().CreateObject("host");
    bool after = false;
    object->StartRoutine(DestroyOwnObject(object, after));
    runtime.RunFrame();
    EXPECT_TRUE(after);
    EXPECT_FALSE(object.IsAlive());
    EXPECT_EQ(scene().Routines().Count(), 0u);
    runtime.RunFrame();
}

Engine::Routine Throws() {
    // Moves the throw into a later frame, so that it happens when the scene resumes the routine
    // and not inside StartRoutine.
    co_await Engine::WaitForNextFrame{};
    throw std::runtime_error("the confetti ran out");
}

TEST_F(Routines, StoppedOrFailingRoutineEnds) {
    EngineTest::LogCapture log;
    auto object = scene().CreateObject("host");
    object->StartRoutine(Throws());
    std::vector<std::string> steps;
    bool destroyed = false;
    auto handle = object->StartRoutine(WatchedWait(steps, destroyed));
    // Destroys the coroutine while it is suspended in its wait; no frame is needed.
    handle.Stop();
    EXPECT_TRUE(destroyed);
    runtime.RunFrame();
    EXPECT_EQ(scene().Routines().Count(), 0u);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_THAT(log.Lines[0], testing::HasSubstr("the confetti ran out"));
    // A scene refuses to run a routine for an object that belongs to another scene.
    EXPECT_THROW(Engine::Scene(runtime, "other").StartRoutine(*object, Throws()),
                 Engine::EngineError);
}

}  // namespace

/*
 * Checks the time measurements the runtime takes of its own frames. Hooks that burn a known
 * minimum of real time give each measured phase a lower bound, while the number of frames and
 * fixed steps follows from the simulated clock and is exact. The phases must add up to the frame
 * without a gap, also after a frame that was cut short by an exception.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "engine/base/FrameTimings.h"
#include "engine/core/Runtime.h"

namespace {

using Engine::FramePhase;
using Engine::FramePoint;
using std::chrono::nanoseconds;

// Keeps the clock busy until it has moved on by at least Spin: a lower bound
// for the phase it runs in.
constexpr nanoseconds Spin{200'000};
void SpinClock() {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < Spin) {
    }
}

class FrameTimingsTest : public ::testing::Test {
  protected:
    FrameTimingsTest() { runtime.CreateEmptyScene("timed"); }
    const Engine::FrameTimings& Timings() const { return runtime.Timings(); }

    Engine::Runtime runtime;
};

TEST_F(FrameTimingsTest, EveryPhaseOfEveryFrameIsTimedAndTheyAddUpToTheFrame) {
    // Both registrations are kept until the end of the test, since a hook goes away together with
    // its registration.
    const auto render = runtime.Hooks().Add(FramePoint::Render, [](double) { SpinClock(); });
    const auto step = runtime.Hooks().Add(FramePoint::FixedStep, [](double) { SpinClock(); });
    // Six frames of the headless 1/60 s hold five fixed steps of 0.02 s.
    for (int i = 0; i < 6; ++i) {
        runtime.RunFrame();
    }
    nanoseconds phases{0};
    for (int i = 0; i < Engine::FramePhaseCount; ++i) {
        const Engine::PhaseTime& phase = Timings().Of(static_cast<FramePhase>(i));
        // Physics is also counted six times, although only five steps ran: a phase counts once per
        // frame even if there is nothing to do in it.
        EXPECT_EQ(phase.Count, 6u) << Engine::FramePhaseName(static_cast<FramePhase>(i));
        EXPECT_GE(phase.Total, phase.Worst);
        phases += phase.Total;
    }
    EXPECT_EQ(Timings().Frame().Count, 6u);
    // Exact equality is possible because the times are whole nanoseconds and one phase ends at the
    // very reading where the next begins.
    EXPECT_EQ(Timings().Frame().Total, phases) << "one reading between two phases";

    // Six frames make 0.1 s, which is five steps of 0.02 s. Only upper limits are left unchecked,
    // as a busy machine can make any phase longer.
    EXPECT_EQ(Timings().PhysicsStep().Count, 5u);
    EXPECT_GE(Timings().PhysicsStep().Worst, Spin);
    EXPECT_GE(Timings().Of(FramePhase::Physics).Total, 5 * Spin);
    EXPECT_GE(Timings().Of(FramePhase::Render).Last, Spin);
    // Five frames give 0.0833 s and four steps; the sixth frame brings the fifth.
    EXPECT_EQ(Timings().LastPhysicsSteps(), 1);
}

TEST_F(FrameTimingsTest, AFrameThatThrowsKeepsThePhasesItFinishedButIsNoWholeFrame) {
    bool fail = true;
    const auto tween = runtime.Hooks().Add(FramePoint::AfterRoutines, [&](double) {
        if (fail) {
            throw std::runtime_error("fails on purpose");
        }
    });
    EXPECT_THROW(runtime.RunFrame(), std::runtime_error);
    EXPECT_EQ(Timings().Frame().Count, 0u);
    // The hook after the routines is timed as part of the tweens phase, so the routines were
    // finished when it threw and the tweens were not.
    EXPECT_EQ(Timings().Of(FramePhase::Routines).Count, 1u);
    EXPECT_EQ(Timings().Of(FramePhase::Tweens).Count, 0u);

    fail = false;
    runtime.RunFrame();
    EXPECT_EQ(Timings().Frame().Count, 1u);
    EXPECT_EQ(Timings().Of(FramePhase::Tweens).Count, 1u);
    // The frame starts where it began, not where the failed one stopped.
    nanoseconds phases{0};
    for (int i = 0; i < Engine::FramePhaseCount; ++i) {
        // Uses the last times, not the totals: the totals still hold the finished phases of the
        // failed frame, which never became part of a frame's time.
        phases += Timings().Of(static_cast<FramePhase>(i)).Last;
    }
    EXPECT_EQ(Timings().Frame().Last, phases);
}

TEST(FramePhaseNames, AreTheReportsKeysInFrameOrder) {
    // The index is cast to the enum, so the order of this list must match the order of its values.
    const char* expected[] = {"input",  "physics", "behaviours", "routines",
                              "tweens", "render",  "endOfFrame"};
    for (int i = 0; i < Engine::FramePhaseCount; ++i) {
        EXPECT_EQ(Engine::FramePhaseName(static_cast<FramePhase>(i)), expected[i]);
    }
}

}  // namespace

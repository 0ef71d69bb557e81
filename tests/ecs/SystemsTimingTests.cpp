/*
 * Drives small systems through an Ecs::Systems group and compares the times the group keeps with
 * the calls that were made. The systems differ in which of Init, Run and Destroy they define,
 * which shows that a step counts in a phase just when it has work there. Real durations can't be
 * predicted, so the tests use lower bounds from a system that spins for a known time, and exact
 * equality between sums the group reports itself. Steps are read by their index in the order of
 * adding, and this has to happen before Destroy, which empties the step list.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "ecs/Ecs.h"

// Named outside the anonymous namespace so that the names the group gives
// its steps read plainly.
namespace Timed {

using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

struct MarkRequest {};

class SetupSystem : public Ecs::System {
  public:
    void Init() {}
};

// Keeps the clock busy until it has moved on by at least Spin, so that the
// time the group gives it has a known lower bound.
class SlowSystem : public Ecs::System {
  public:
    static constexpr nanoseconds Spin{200'000};
    void Run() {
        const Clock::time_point start = Clock::now();
        while (Clock::now() - start < Spin) {
        }
    }
};

class ThrowingSystem : public Ecs::System {
  public:
    void Run() {
        if (fail) {
            throw std::runtime_error("fails on purpose");
        }
    }
    // True from the start so that the first run throws; the test clears it to let the same group
    // run to its end.
    bool fail = true;
};

class TornDownSystem : public Ecs::System {
  public:
    void Destroy() {}
};

}  // namespace Timed

namespace {

using std::chrono::nanoseconds;

TEST(SystemsTimings, EachStepIsTimedInThePhasesItHasWorkInAndTheStepsAddUpToTheGroup) {
    Ecs::World world;
    Ecs::Systems group(world);
    group.Add<Timed::SetupSystem>()
        .Add<Timed::SlowSystem>()
        .OneFrame<Timed::MarkRequest>()
        .Add<Timed::TornDownSystem>();
    group.Init();
    for (int i = 0; i < 3; ++i) {
        group.Run();
    }

    // Three systems and the OneFrame removal make four steps. The assert ends the test on a
    // mismatch, because the reads below index up to step 3.
    ASSERT_EQ(group.StepCount(), 4u);
    EXPECT_EQ(group.StepName(0), "Timed::SetupSystem");
    EXPECT_EQ(group.StepName(1), "Timed::SlowSystem");
    EXPECT_EQ(group.StepName(2), "OneFrame<Timed::MarkRequest>");

    const Ecs::PhaseTimings& setup = group.StepTimings(0);
    EXPECT_EQ(setup.Init.Count, 1u);
    EXPECT_EQ(setup.Run.Count, 0u) << "a system with no Run() takes no time in the run phase";
    const Ecs::PhaseTimings& slow = group.StepTimings(1);
    EXPECT_EQ(slow.Init.Count, 0u);
    EXPECT_EQ(slow.Run.Count, 3u);
    EXPECT_GE(slow.Run.Last, Timed::SlowSystem::Spin);
    EXPECT_GE(slow.Run.Worst, slow.Run.Last);
    // Three runs of at least 200'000 ns each, so at least 600'000 ns.
    EXPECT_GE(slow.Run.Total, 3 * Timed::SlowSystem::Spin);
    EXPECT_EQ(group.StepTimings(2).Run.Count, 3u) << "a removal step is timed like a system";
    EXPECT_EQ(group.StepTimings(3).Run.Count, 0u);

    // One clock reading between two steps: nothing falls between them.
    nanoseconds steps{0};
    for (std::size_t i = 0; i < group.StepCount(); ++i) {
        steps += group.StepTimings(i).Run.Total;
    }
    EXPECT_EQ(group.Timings().Run.Count, 3u);
    EXPECT_EQ(group.Timings().Run.Total, steps);
    EXPECT_EQ(group.Timings().Init.Count, 1u);
    // A lower bound is enough here: the phase contains this step, so it can't be shorter.
    EXPECT_GE(group.Timings().Init.Total, setup.Init.Total);

    group.Destroy();
    EXPECT_EQ(group.Timings().Destroy.Count, 1u);
    EXPECT_EQ(group.StepCount(), 0u) << "the steps go with the systems";
    EXPECT_EQ(group.Timings().Run.Count, 3u) << "the group's own times stay";
}

TEST(SystemsTimings, ARunThatThrowsCountsTheStepsBeforeItButNotThePhase) {
    Ecs::World world;
    Ecs::Systems group(world);
    auto throwing = std::make_unique<Timed::ThrowingSystem>();
    // Moving the unique_ptr passes on ownership but leaves the system at its address, so this
    // reference still reaches it inside the group.
    Timed::ThrowingSystem& thrower = *throwing;
    group.Add<Timed::SlowSystem>().Add(std::move(throwing)).Add<Timed::SlowSystem>();
    group.Init();

    EXPECT_THROW(group.Run(), std::runtime_error);
    // Step 0 had finished before the throw, step 1 threw midway, and step 2 was not reached.
    EXPECT_EQ(group.StepTimings(0).Run.Count, 1u);
    EXPECT_EQ(group.StepTimings(1).Run.Count, 0u);
    EXPECT_EQ(group.StepTimings(2).Run.Count, 0u);
    EXPECT_EQ(group.Timings().Run.Count, 0u);

    // The next run starts afresh: its total is that run's steps alone.
    thrower.fail = false;
    group.Run();
    EXPECT_EQ(group.Timings().Run.Count, 1u);
    EXPECT_EQ(group.StepTimings(1).Run.Count, 1u);
    // Step 0 has by now run twice, so its Total also holds the failed run. Last is the time of the
    // latest run alone, which is what the group's single counted run must add up to.
    EXPECT_EQ(group.Timings().Run.Total, group.StepTimings(0).Run.Last +
                                             group.StepTimings(1).Run.Last +
                                             group.StepTimings(2).Run.Last);
}

}  // namespace

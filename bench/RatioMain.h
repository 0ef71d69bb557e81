#pragma once

// Goals compare a measured benchmark with its baseline from the same run.
// Each suite declares its goals next to its benchmarks:
//
//     QB_GOAL("ecs.walk1", "ecs.walk1/filter", "ecs.walk1/vector", 1.5);
//
// The shared main runs the benchmarks (those whose goal name starts with the
// prefix given on the command line) and prints one line per goal:
//
//     RATIO ecs.walk1 1.12 goal 1.5
//
// Lower is better; the ratio is the subject's time over the baseline's.
namespace Bench {

struct Goal {
    const char* name;
    const char* subject;
    const char* baseline;
    double bound;
};

bool RegisterGoal(Goal goal);

}  // namespace Bench

#define QB_GOAL_CONCAT2(a, b) a##b
#define QB_GOAL_CONCAT(a, b) QB_GOAL_CONCAT2(a, b)
#define QB_GOAL(name, subject, baseline, bound)          \
    static const bool QB_GOAL_CONCAT(qbGoal, __LINE__) = \
        ::Bench::RegisterGoal({name, subject, baseline, bound})

/*
 * Runs the benchmarks that the chosen goals name and prints the ratio of subject to baseline for
 * each goal. Goals are collected before main starts; main picks them by prefix, turns their names
 * into one filter for the library, and reads the times back from the reporter. A ratio above its
 * bound is only printed: the exit status is 1 just when a goal lacks usable figures.
 */
#include "bench/RatioMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Bench {
namespace {

std::vector<Goal>& Goals() {
    // Built on first call, because goals register from static initialisers in other files, whose
    // order across files is unspecified.
    static std::vector<Goal> goals;
    return goals;
}

// Keeps the fastest repetition of each benchmark: the least disturbed figure
// on a machine that may be doing other things.
class FastestReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Skips aggregates such as mean and median, and failed runs, so a benchmark that only
            // fails gets no entry.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            const double ns = run.GetAdjustedRealTime();
            // The name without suffixes such as "/repeats:5", so it equals the one written in the
            // goal.
            const std::string name = run.run_name.function_name;
            auto [it, added] = fastest.try_emplace(name, ns);
            if (!added) {
                it->second = std::min(it->second, ns);
            }
        }
    }
    std::map<std::string, double> fastest;
};

// Makes a name match literally: "ecs.walk1/filter" becomes "ecs\.walk1/filter".
std::string EscapeRegex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

bool RegisterGoal(Goal goal) {
    // The result exists so that QB_GOAL can call this from a static variable's initialiser.
    Goals().push_back(goal);
    return true;
}

}  // namespace Bench

int main(int argc, char** argv) {
    // The one argument of our own is the goal prefix; the rest goes to the library.
    std::string prefix;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0) {
            args.push_back(argv[i]);
        } else {
            // If several are given, the last one counts.
            prefix = argv[i];
        }
    }
    std::vector<Bench::Goal> goals;
    for (const Bench::Goal& goal : Bench::Goals()) {
        // Searching backwards from position 0 tests the start only; an empty prefix selects every
        // goal.
        if (std::string(goal.name).rfind(prefix, 0) == 0) {
            goals.push_back(goal);
        }
    }
    if (goals.empty()) {
        return 0;
    }
    std::string filter;
    for (const Bench::Goal& goal : goals) {
        for (const char* name : {goal.subject, goal.baseline}) {
            // Two names a and b build up "^(a|b", closed below.
            filter += (filter.empty() ? "^(" : "|") + Bench::EscapeRegex(name);
        }
    }
    // The library appends what a benchmark fixes of its own runs to its name.
    filter += ")(/iterations:[0-9]+)?(/repeats:[0-9]+)?(/manual_time)?$";
    const std::string filterArg = "--benchmark_filter=" + filter;
    // Only the pointer is stored, so filterArg must stay alive while the library reads the
    // arguments.
    args.push_back(const_cast<char*>(filterArg.c_str()));
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    Bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    for (const Bench::Goal& goal : goals) {
        const auto subject = reporter.fastest.find(goal.subject);
        const auto baseline = reporter.fastest.find(goal.baseline);
        // The zero check also guards the division below.
        if (subject == reporter.fastest.end() || baseline == reporter.fastest.end() ||
            baseline->second <= 0) {
            std::fprintf(stderr, "bench: goal %s has no figures\n", goal.name);
            status = 1;
            continue;
        }
        if (std::getenv("QB_BENCH_VERBOSE") != nullptr) {
            std::fprintf(stderr, "%s: %s %.2f, %s %.2f (benchmark time units)\n", goal.name,
                         goal.subject, subject->second, goal.baseline, baseline->second);
        }
        std::printf("RATIO %s %.3f goal %g\n", goal.name, subject->second / baseline->second,
                    goal.bound);
    }
    return status;
}

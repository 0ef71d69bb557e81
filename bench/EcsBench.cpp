/*
 * Times walks over 100,000 positions, alone or with velocities, through an ECS filter and through
 * plain vectors, and sets one entity's create, fill and destroy against a heap allocation and
 * free. Walk data is built before the timed loop, so only the walk itself counts. Benchmarks and
 * goals are both registered during static initialisation and meet by name alone, so renaming a
 * benchmark means renaming it in its goal too.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/RatioMain.h"
#include "ecs/Ecs.h"

namespace {

constexpr int kEntities = 100'000;

struct Position {
    float X = 0, Y = 0, Z = 0;
};
struct Velocity {
    float X = 0, Y = 0, Z = 0;
};

// Same arithmetic in every walk, so the only difference is how the data is reached.
inline void Step(Position& p) {
    // The factor below one keeps long runs bounded: X settles near 0.5 / 0.001 = 500, Y near -250
    // and Z near 1000.
    p.X = p.X * 0.999f + 0.5f;
    p.Y = p.Y * 0.999f - 0.25f;
    p.Z = p.Z * 0.999f + 1.0f;
}
inline void Step(Position& p, Velocity& v) {
    p.X += v.X * 0.016f;
    p.Y += v.Y * 0.016f;
    p.Z += v.Z * 0.016f;
    // Damping bounds the drift: a start velocity of 1 moves its position by about 0.016 / 0.01 =
    // 1.6 in total.
    v.X *= 0.99f;
    v.Y *= 0.99f;
    v.Z *= 0.99f;
}

Velocity StartVelocity(int i) {
    // Depends on the index alone, so both two-component walks start from equal data; i = 8 gives
    // {1, 1, 2}.
    return {float(i % 7), 1.0f, float(i % 3)};
}

void Walk1Filter(benchmark::State& state) {
    Ecs::World world;
    for (int i = 0; i < kEntities; ++i) {
        world.Set(world.NewEntity(), Position{float(i), 0, 0});
    }
    auto& filter = world.GetFilter<Ecs::Filter<Position>>();
    for (auto _ : state) {
        filter.Each([](Position& p) { Step(p); });
        // Makes the compiler treat the writes as observed, so it cannot drop or merge whole walks.
        benchmark::ClobberMemory();
    }
}

void Walk1Vector(benchmark::State& state) {
    std::vector<Position> positions;
    for (int i = 0; i < kEntities; ++i) {
        positions.push_back(Position{float(i), 0, 0});
    }
    for (auto _ : state) {
        for (Position& p : positions) {
            Step(p);
        }
        benchmark::ClobberMemory();
    }
}

void Walk2Filter(benchmark::State& state) {
    Ecs::World world;
    for (int i = 0; i < kEntities; ++i) {
        const Ecs::Entity e = world.NewEntity();
        world.Set(e, Position{float(i), 0, 0});
        world.Set(e, StartVelocity(i));
    }
    auto& filter = world.GetFilter<Ecs::Filter<Position, Velocity>>();
    for (auto _ : state) {
        filter.Each([](Position& p, Velocity& v) { Step(p, v); });
        benchmark::ClobberMemory();
    }
}

void Walk2Vector(benchmark::State& state) {
    std::vector<Position> positions;
    std::vector<Velocity> velocities;
    for (int i = 0; i < kEntities; ++i) {
        positions.push_back(Position{float(i), 0, 0});
        velocities.push_back(StartVelocity(i));
    }
    for (auto _ : state) {
        // One index serves both vectors, which were filled in step.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            Step(positions[i], velocities[i]);
        }
        benchmark::ClobberMemory();
    }
}

void ChurnWorld(benchmark::State& state) {
    Ecs::World world;
    for (auto _ : state) {
        const Ecs::Entity e = world.NewEntity();
        benchmark::DoNotOptimize(world.Set(e, Position{1, 2, 3}));
        // Destroying inside the loop keeps one live entity at a time, like the single allocation
        // in ChurnHeap.
        world.Destroy(e);
    }
}

void ChurnHeap(benchmark::State& state) {
    for (auto _ : state) {
        auto* p = new Position{1, 2, 3};
        // Lets the pointer escape; otherwise the compiler may remove the new and delete as a pair.
        benchmark::DoNotOptimize(p);
        delete p;
    }
}

const int kRepetitions = 5;
[[maybe_unused]] benchmark::internal::Benchmark* const registered[] = {
    benchmark::RegisterBenchmark("ecs.walk1/filter", Walk1Filter)->Repetitions(kRepetitions),
    benchmark::RegisterBenchmark("ecs.walk1/vector", Walk1Vector)->Repetitions(kRepetitions),
    benchmark::RegisterBenchmark("ecs.walk2/filter", Walk2Filter)->Repetitions(kRepetitions),
    benchmark::RegisterBenchmark("ecs.walk2/vector", Walk2Vector)->Repetitions(kRepetitions),
    benchmark::RegisterBenchmark("ecs.churn/world", ChurnWorld)->Repetitions(kRepetitions),
    benchmark::RegisterBenchmark("ecs.churn/heap", ChurnHeap)->Repetitions(kRepetitions),
};

}  // namespace

QB_GOAL("ecs.walk1", "ecs.walk1/filter", "ecs.walk1/vector", 1.5);
QB_GOAL("ecs.walk2", "ecs.walk2/filter", "ecs.walk2/vector", 1.5);
QB_GOAL("ecs.churn", "ecs.churn/world", "ecs.churn/heap", 1.0);

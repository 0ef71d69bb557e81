#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/HostOptions.h"
#include "app/RunSession.h"
#include "bench/RatioMain.h"
#include "bridge/WorldExtensions.h"
#include "ecs/Filter.h"
#include "ecs/World.h"
#include "engine/base/FrameTimings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/GameTypes.h"
#include "game/GameplayRoot.h"
#include "game/RingLayout.h"
#include "game/ViewScripts.h"

// The crowd of the shipped game, headless, at the sizes the game allows. Every
// figure is of whole frames of the real scene: all the gameplay systems, the
// physics steps and the bridge's events.
//
// The course's islands are a lane 20 wide, narrower than a large crowd, so the
// crowd stands on a field of its own before the course, with its forward run
// stopped by the game's own speed multiplier: a steady crowd stays whole and
// meets neither a group nor a trigger. Its size is set with the game's crowd
// size request; agents drown as in the game, in the course's river.
namespace {

using Clock = std::chrono::steady_clock;

// Where the crowd stands: well before the course, so that even the largest
// crowd (35 rings) touches nothing of it. Ground tops are at y = 0.
constexpr glm::vec3 kFieldCentre{0.0f, 0.0f, -90.0f};
constexpr glm::vec3 kFieldSize{200.0f, 1.0f, 120.0f};
// A point deep in level 1's river trigger (x -65..65, y -3.4..-1.4, z -20..278)
// and clear of every island above it: where a drowning agent is put.
constexpr glm::vec3 kRiverDepth{0.0f, -2.9f, 100.0f};

// Frames of one fixed step each way: 1/60 s a frame and 0.02 s a step.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kStepSeconds = 0.02;
// Long enough for the glow of new agents (0.5 s) to end and the bodies to rest.
constexpr int kSettleFrames = 45;
// A drowning takes a step to be seen and a run phase to be handled.
constexpr int kMostDrowningFrames = 8;

class BenchFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A figure of this process's memory in KiB ("VmRSS", "VmHWM"), from /proc;
// -1 where there is none.
long ProcStatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

// Starts a new peak at the present size, where the kernel allows it.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool Verbose() {
    return std::getenv("QB_BENCH_VERBOSE") != nullptr;
}

// Level 1 of the shipped content, started, with its crowd on the field.
class CrowdGame {
  public:
    // Throws HostError when the content cannot be loaded, BenchFailure when
    // the game does not come to a crowd of agents.
    explicit CrowdGame(int agents) {
        options_.Content = QB_SOURCE_CONTENT_DIR;
        options_.Level = 1;
        options_.PressStart = true;
        setup_.Prepare = [](Engine::Runtime& runtime) {
            Quellbank::RegisterGameTypes(runtime.Types());
        };
        session_.emplace(options_, setup_, Quellbank::Host::RunSession::PreferenceStore::Fresh);
        root_ = Scene().FindObjectOfType<Quellbank::GameplayRoot>(true);
        if (!root_) {
            throw BenchFailure("the shipped scene has no Quellbank.GameplayRoot");
        }
        for (int frame = 0; frame < 30 && CrowdSize() == 0; ++frame) {
            session_->RunFrame();
        }
        if (CrowdSize() != 1) {
            throw BenchFailure("the start button did not start a run of one agent");
        }
        Pellorin::WorldExtensions::NewEntityWith(World(),
                                                 Quellbank::SpeedMultiplierComponent{0.0f});
        auto field = Scene().CreateObject("Field");
        field->GetTransform().SetPosition(kFieldCentre -
                                          glm::vec3(0.0f, kFieldSize.y * 0.5f, 0.0f));
        field->AddComponent<Engine::BoxCollider>()->SetSize(kFieldSize);
        Container().SetPosition(kFieldCentre);
        LayOut();
        Settle();
        // Only the first game of the process grows into memory of its own;
        // later ones reuse what the ones before them gave back.
        static bool first = true;
        const bool measure = first;
        first = false;
        if (agents > 1 && measure) {
            ResetPeakMemory();
            const long before = ProcStatusKiB("VmRSS");
            Grow(agents);
            const long peak = ProcStatusKiB("VmHWM");
            if (Verbose() && before > 0 && peak > 0) {
                std::fprintf(stderr,
                             "crowd of %d: %.2f KiB per agent at the peak of its growth (%ld KiB "
                             "with one agent, %ld KiB at the peak)\n",
                             agents, static_cast<double>(peak - before) / (agents - 1), before,
                             peak);
            }
        } else if (agents > 1) {
            Grow(agents);
        }
    }

    Engine::Scene& Scene() { return session_->Runtime().ActiveScene(); }
    Ecs::World& World() { return *root_->GetWorld(); }
    Engine::Transform& Container() {
        return root_->Environment()->AgentsContainer()->GetTransform();
    }
    Ecs::Filter<Quellbank::PlayerAgentComponent>& Crowd() {
        return World().GetFilter<Ecs::Filter<Quellbank::PlayerAgentComponent>>();
    }
    int CrowdSize() {
        Ecs::World* world = root_->GetWorld();
        return world == nullptr ? 0 : static_cast<int>(Crowd().GetEntitiesCount());
    }

    void RunFrame() { session_->RunFrame(); }

    // The time each phase has taken over all frames so far, for a verbose
    // run to tell where the time of some frames went.
    using PhaseTotals = std::array<std::chrono::nanoseconds, Engine::FramePhaseCount>;
    PhaseTotals Phases() const {
        const Engine::FrameTimings& timings = session_->Runtime().Timings();
        PhaseTotals totals{};
        for (int phase = 0; phase < Engine::FramePhaseCount; ++phase) {
            totals[phase] = timings.Of(static_cast<Engine::FramePhase>(phase)).Total;
        }
        return totals;
    }
    // The phases since before, in microseconds a frame over that many frames.
    std::string PhasesSince(const PhaseTotals& before, std::int64_t frames) const {
        const PhaseTotals now = Phases();
        std::string text;
        for (int phase = 0; phase < Engine::FramePhaseCount; ++phase) {
            const auto micros =
                (now[phase] - before[phase]).count() / 1000 / std::max<std::int64_t>(frames, 1);
            if (micros > 0) {
                text +=
                    " " +
                    std::string(Engine::FramePhaseName(static_cast<Engine::FramePhase>(phase))) +
                    " " + std::to_string(micros);
            }
        }
        return text;
    }

    // The game's own crowd size request, carried out in the next run phase.
    void Request(int agents) {
        Pellorin::WorldExtensions::NewEntityWith(World(),
                                                 Quellbank::ChangeAgentsCountRequest{agents});
    }

    // The crowd at this size, at rest in its formation.
    void Grow(int agents) {
        Request(agents);
        RunFrame();
        if (CrowdSize() != agents) {
            throw BenchFailure("a request for " + std::to_string(agents) + " agents gave " +
                               std::to_string(CrowdSize()));
        }
        LayOut();
        Settle();
    }

    // Every agent straight onto its place, rather than the seconds the game
    // takes to draw it there from where it was spawned.
    void LayOut() {
        auto& crowd = Crowd();
        for (const std::size_t i : crowd) {
            const Quellbank::PlayerAgentComponent& agent = crowd.Get1(i);
            agent.PlayerAgentReference->GetTransform().SetLocalPosition(
                agent.TargetXZLocalPosition);
        }
    }

    void Settle() {
        for (int frame = 0; frame < kSettleFrames; ++frame) {
            RunFrame();
        }
    }

    // Removes agents as the game's hazards do: the entity at once, its
    // object at the end of the frame.
    void KillAllBut(int survivors) {
        std::vector<Quellbank::PlayerAgentComponent> doomed;
        auto& crowd = Crowd();
        for (const std::size_t i : crowd) {
            if (static_cast<int>(i) >= survivors) {
                doomed.push_back(crowd.Get1(i));
            }
        }
        for (const Quellbank::PlayerAgentComponent& agent : doomed) {
            World().Destroy(agent.PlayerAgentReference->Entity);
            Engine::Destroy(agent.PlayerAgentReference->Object());
        }
        RunFrame();
    }

    // Every other agent, spread over the whole crowd, into the river, where
    // the game drowns it. Returns how many went.
    int PushHalfIntoTheRiver() {
        int pushed = 0;
        int index = 0;
        auto& crowd = Crowd();
        for (const std::size_t i : crowd) {
            if (index++ % 2 == 1) {
                continue;
            }
            Engine::Transform& agent = crowd.Get1(i).PlayerAgentReference->GetTransform();
            const glm::vec3 place = agent.LocalPosition();
            agent.SetPosition(kRiverDepth + glm::vec3(place.x, 0.0f, place.z) * 0.5f);
            ++pushed;
        }
        return pushed;
    }

    // The splashes of the drowned, which the game never removes.
    void ClearSplashes() {
        for (const Engine::Ref<Engine::SceneObject>& object : Scene().RootObjects()) {
            if (object->Name().rfind("WaterSplash", 0) == 0) {
                Engine::Destroy(*object);
            }
        }
        RunFrame();
    }

  private:
    Quellbank::Host::HostOptions options_;
    Quellbank::Host::HeadlessSetup setup_;
    std::optional<Quellbank::Host::RunSession> session_;
    Engine::Ref<Quellbank::GameplayRoot> root_;
};

// One game at a time: the engine's services follow the runtime made last.
// Benchmarks of the same crowd share it, one after the other.
CrowdGame& Game(int agents) {
    static std::unique_ptr<CrowdGame> game;
    static int size = 0;
    if (!game || size != agents) {
        game.reset();
        game = std::make_unique<CrowdGame>(agents);
        size = agents;
    }
    return *game;
}

template <class Body>
void Guarded(benchmark::State& state, Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "crowd bench: %s\n", error.what());
        state.SkipWithError(error.what());
    }
}

// framesPerIteration steady frames of a crowd of agents.
void SteadyFrames(benchmark::State& state, int agents, int framesPerIteration) {
    Guarded(state, [&] {
        CrowdGame& game = Game(agents);
        const auto before = game.Phases();
        for (auto _ : state) {
            for (int frame = 0; frame < framesPerIteration; ++frame) {
                game.RunFrame();
            }
        }
        if (Verbose()) {
            std::fprintf(stderr, "steady crowd of %d, a frame (us):%s\n", agents,
                         game.PhasesSince(before, static_cast<std::int64_t>(state.iterations()) *
                                                      framesPerIteration)
                             .c_str());
        }
        if (game.CrowdSize() != agents) {
            throw BenchFailure("the steady crowd did not stay whole");
        }
    });
}

void Steady1000(benchmark::State& state) {
    SteadyFrames(state, 1000, 1);
}
void SteadyTwo1000(benchmark::State& state) {
    SteadyFrames(state, 1000, 2);
}
void SteadyFive1000(benchmark::State& state) {
    SteadyFrames(state, 1000, 5);
}
void Steady5000(benchmark::State& state) {
    SteadyFrames(state, 5000, 1);
}

// The frame in which one agent becomes a thousand, and the frame after it,
// in which the new agents' scripts start and their bodies take their first step.
void Spawn1000(benchmark::State& state) {
    Guarded(state, [&] {
        CrowdGame& game = Game(1);
        for (auto _ : state) {
            game.KillAllBut(1);
            game.Settle();
            game.Request(1000);
            const Clock::time_point start = Clock::now();
            game.RunFrame();
            game.RunFrame();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            if (game.CrowdSize() != 1000) {
                throw BenchFailure("the crowd did not grow to 1000");
            }
        }
    });
}

// The frames from the push into the river until the last of the pushed is
// gone, per agent drowned; the splashes of one round are cleared before the
// next, and the crowd is made whole again.
void HalfDrowns(benchmark::State& state, int agents) {
    Guarded(state, [&] {
        CrowdGame& game = Game(agents);
        for (auto _ : state) {
            if (game.CrowdSize() != agents) {
                game.Grow(agents);
            }
            const int pushed = game.PushHalfIntoTheRiver();
            const auto before = game.Phases();
            const Clock::time_point start = Clock::now();
            int frames = 0;
            for (; frames < kMostDrowningFrames && game.CrowdSize() > agents - pushed; ++frames) {
                game.RunFrame();
            }
            if (Verbose()) {
                std::fprintf(stderr, "half of a crowd of %d drowning, %d frame(s) (us):%s\n",
                             agents, frames, game.PhasesSince(before, 1).c_str());
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (game.CrowdSize() != agents - pushed) {
                throw BenchFailure(std::to_string(game.CrowdSize() - (agents - pushed)) +
                                   " of the agents in the river did not drown");
            }
            state.SetIterationTime(seconds / pushed);
            game.ClearSplashes();
        }
    });
}

void HalfOf500Drowns(benchmark::State& state) {
    HalfDrowns(state, 500);
}
void HalfOf5000Drowns(benchmark::State& state) {
    HalfDrowns(state, 5000);
}

// The thousand agents' bodies alone in Bullet, on the same field, stepped as
// the game's frames step them: a fixed step each time 0.02 s have gathered.
// Agents do not touch each other, as the crowd's layer does not meet itself.
void BareBullet(benchmark::State& state) {
    constexpr int kAgents = 1000;
    constexpr int kFieldGroup = 1;
    constexpr int kAgentGroup = 2;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0.0f, -9.81f, 0.0f});
    const auto at = [](glm::vec3 p) {
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin({p.x, p.y, p.z});
        return transform;
    };

    btBoxShape fieldShape({kFieldSize.x / 2, kFieldSize.y / 2, kFieldSize.z / 2});
    btCollisionObject field;
    field.setCollisionShape(&fieldShape);
    field.setWorldTransform(at(kFieldCentre - glm::vec3(0.0f, kFieldSize.y * 0.5f, 0.0f)));
    world.addCollisionObject(&field, kFieldGroup, kAgentGroup);

    // The player agent's capsule: radius 0.25, 1 high, its centre 0.5 above the feet.
    constexpr float kRadius = 0.25f;
    constexpr float kHeight = 1.0f;
    btCapsuleShape capsule(kRadius, kHeight - 2.0f * kRadius);
    btVector3 inertia(0, 0, 0);
    capsule.calculateLocalInertia(1.0f, inertia);
    std::vector<glm::vec3> feet;
    Quellbank::RingLayout::Lay(kAgents, [&](float radius, int count, int deductible) {
        for (int i = 0; i < count - deductible; ++i) {
            const glm::vec2 slot = Quellbank::RingLayout::SlotPoint(radius, i, count);
            feet.push_back(kFieldCentre + glm::vec3(slot.x, 0.0f, slot.y));
        }
    });
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const glm::vec3& foot : feet) {
        motions.push_back(std::make_unique<btDefaultMotionState>(
            at(foot + glm::vec3(0.0f, kHeight * 0.5f, 0.0f))));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), &capsule,
                                                      inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setAngularFactor({0, 0, 0});
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get(), kAgentGroup, kFieldGroup);
    }
    double gathered = 0.0;
    const auto frame = [&] {
        gathered += kFrameSeconds;
        while (gathered >= kStepSeconds) {
            world.stepSimulation(static_cast<btScalar>(kStepSeconds), 0);
            gathered -= kStepSeconds;
        }
    };
    for (int i = 0; i < kSettleFrames; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    for (const auto& body : bodies) {
        world.removeRigidBody(body.get());
    }
    world.removeCollisionObject(&field);
}

// The large crowds' frames are bound by memory, which the other work of a
// shared machine disturbs the most: their goals, subject and baseline alike,
// take the fastest of more repetitions.
constexpr int kCacheBoundRepetitions = 5;

// Benchmarks of one crowd size mostly follow each other, so that few games are made.
[[maybe_unused]] benchmark::internal::Benchmark* const registered[] = {
    benchmark::RegisterBenchmark("crowd.spawn/grow", Spawn1000)
        ->UseManualTime()
        ->Iterations(3)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("crowd.steady/1000", Steady1000)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("crowd.spawn/steady", SteadyTwo1000)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond),
    // The largest crowd first of its goal, so that on its own (scripts/bench
    // crowd.scale) it grows in a fresh process and its memory figure is its own.
    benchmark::RegisterBenchmark("crowd.scale/5000", Steady5000)
        ->Repetitions(kCacheBoundRepetitions)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("crowd.scale/1000x5", SteadyFive1000)
        ->Repetitions(kCacheBoundRepetitions)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("crowd.deaths/5000", HalfOf5000Drowns)
        ->UseManualTime()
        ->Iterations(2)
        ->Repetitions(kCacheBoundRepetitions)
        ->Unit(benchmark::kMicrosecond),
    benchmark::RegisterBenchmark("crowd.deaths/500", HalfOf500Drowns)
        ->UseManualTime()
        ->Iterations(4)
        ->Repetitions(kCacheBoundRepetitions)
        ->Unit(benchmark::kMicrosecond),
    benchmark::RegisterBenchmark("crowd.physics/bullet", BareBullet)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond),
};

}  // namespace

// Growing the crowd costs about what running it does.
QB_GOAL("crowd.spawn", "crowd.spawn/grow", "crowd.spawn/steady", 2.0);
// A death costs the same in a large crowd as in a small one.
QB_GOAL("crowd.deaths", "crowd.deaths/5000", "crowd.deaths/500", 1.3);
// A frame costs in proportion to the crowd.
QB_GOAL("crowd.scale", "crowd.scale/5000", "crowd.scale/1000x5", 1.1);
// The game adds little to the physics of its crowd.
QB_GOAL("crowd.physics", "crowd.steady/1000", "crowd.physics/bullet", 1.5);

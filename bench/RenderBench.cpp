#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/HostOptions.h"
#include "app/RunSession.h"
#include "bench/RatioMain.h"
#include "bridge/WorldExtensions.h"
#include "ecs/Filter.h"
#include "ecs/World.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/GameTypes.h"
#include "game/GameplayRoot.h"

namespace {

constexpr int kAgents = 1000;
// The reference screen of the game's canvases.
constexpr glm::ivec2 kPhoneScreen{1080, 1920};
// The crowd's frame is drawn at the window's own size, half the phone's.
constexpr glm::ivec2 kCrowdScreen{540, 960};

// An offscreen window for a benchmark's frames. SDL allows one video
// subsystem and each window's GL context takes over from the last, so the
// suite keeps one window at a time: a part that needs its own closes the
// other's first.
std::unique_ptr<Engine::Render::Window> OpenWindow(glm::ivec2 size) {
    Engine::Render::WindowOptions options;
    options.Offscreen = true;
    options.VSync = false;
    options.Size = size;
    return std::make_unique<Engine::Render::Window>(options);
}

class CrowdFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Level 1 of the shipped content at the start of a run, its crowd grown to a
// thousand by the game's own size request, each agent on its place in the
// rings and done glowing, seen by the game's camera: much of the crowd is in
// the picture, some beside it and some behind the camera. The lane is
// narrower than such a crowd, so an invisible field under it keeps the outer
// rings from falling. The frame is drawn and waited for in full, with the
// crowd and, for the baseline, without it.
class CrowdFrame {
  public:
    // Throws HostError when the content cannot be loaded, CrowdFailure when
    // the game does not come to its crowd.
    CrowdFrame() : window_(OpenWindow(kCrowdScreen)) {
        if (window_->DrawableSize() != kCrowdScreen) {
            throw CrowdFailure("the offscreen window is not 540 x 960");
        }
        renderer_ = std::make_unique<Engine::Render::Renderer>();
        options_.Content = QB_SOURCE_CONTENT_DIR;
        options_.Level = 1;
        options_.PressStart = true;
        setup_.Prepare = [](Engine::Runtime& runtime) {
            Quellbank::RegisterGameTypes(runtime.Types());
        };
        session_.emplace(options_, setup_, Quellbank::Host::RunSession::PreferenceStore::Fresh);
        session_->Runtime().SetScreenSize(kCrowdScreen);
        Engine::Scene& scene = session_->Runtime().ActiveScene();
        const Engine::Ref<Quellbank::GameplayRoot> root =
            scene.FindObjectOfType<Quellbank::GameplayRoot>(true);
        if (!root) {
            throw CrowdFailure("the shipped scene has no Quellbank.GameplayRoot");
        }
        for (int frame = 0; frame < 30 && root->GetWorld() == nullptr; ++frame) {
            session_->RunFrame();
        }
        Ecs::World* world = root->GetWorld();
        if (world == nullptr) {
            throw CrowdFailure("the start button did not start a run");
        }
        // The crowd stands where the run starts.
        Pellorin::WorldExtensions::NewEntityWith(*world, Quellbank::SpeedMultiplierComponent{0.0f});
        auto field = scene.CreateObject("Field");
        field->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        field->AddComponent<Engine::BoxCollider>()->SetSize({200.0f, 1.0f, 80.0f});
        Pellorin::WorldExtensions::NewEntityWith(*world,
                                                 Quellbank::ChangeAgentsCountRequest{kAgents});
        session_->RunFrame();
        auto& crowd = world->GetFilter<Ecs::Filter<Quellbank::PlayerAgentComponent>>();
        for (const std::size_t i : crowd) {
            const Quellbank::PlayerAgentComponent& agent = crowd.Get1(i);
            agent.PlayerAgentReference->GetTransform().SetLocalPosition(
                agent.TargetXZLocalPosition);
        }
        for (int frame = 0; frame < 45; ++frame) {
            session_->RunFrame();
        }
        if (crowd.GetEntitiesCount() != static_cast<std::size_t>(kAgents)) {
            throw CrowdFailure("the crowd is not of a thousand agents");
        }
        agents_ = root->Environment()->AgentsContainer()->Object();
    }

    void Draw(bool withCrowd) {
        agents_->SetActive(withCrowd);
        renderer_->Draw(session_->Runtime().ActiveScene(), kCrowdScreen);
        Engine::Render::Renderer::Finish();
    }

    const Engine::Render::RenderStats& LastFrame() const { return renderer_->LastFrame(); }

  private:
    std::unique_ptr<Engine::Render::Window> window_;
    std::unique_ptr<Engine::Render::Renderer> renderer_;
    Quellbank::Host::HostOptions options_;
    Quellbank::Host::HeadlessSetup setup_;
    std::optional<Quellbank::Host::RunSession> session_;
    Engine::Ref<Engine::SceneObject> agents_;
};

std::unique_ptr<CrowdFrame>& CrowdSlot() {
    static std::unique_ptr<CrowdFrame> frame;
    return frame;
}

CrowdFrame& Frame() {
    std::unique_ptr<CrowdFrame>& frame = CrowdSlot();
    if (!frame) {
        frame = std::make_unique<CrowdFrame>();
    }
    return *frame;
}

void Crowd(benchmark::State& state, bool withCrowd) {
    try {
        CrowdFrame& frame = Frame();
        frame.Draw(withCrowd);
        if (withCrowd && std::getenv("QB_BENCH_VERBOSE") != nullptr) {
            const Engine::Render::RenderStats& drawn = frame.LastFrame();
            std::fprintf(stderr,
                         "render.crowd: %d figures drawn (%d of them distant), %d copies out of "
                         "view left out\n",
                         drawn.Runners, drawn.DistantRunners, drawn.Culled);
        }
        for (auto _ : state) {
            frame.Draw(withCrowd);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render.crowd: %s\n", error.what());
        state.SkipWithError(error.what());
    }
}

void CrowdDrawn(benchmark::State& state) {
    Crowd(state, true);
}
void CrowdAway(benchmark::State& state) {
    Crowd(state, false);
}

// Level 1 of the shipped content as the autopilot wins it on a phone's
// screen, each drawn frame's simulation and drawing timed and waited for in
// full. The finale's 3 s start with the frame in which the crowd crosses the
// finish line: the first frame the gameplay world holds the
// MoveAgentsToStairsRequest, when the camera begins its swing to the stairs
// and the step labels grow and turn on screen. They are measured against the
// 3 s of running just before it.
//
// Only those frames and a second before them are drawn (the others run as in
// a headless run, as a picture run does), so a first run without drawing
// finds the frame; the clock is the headless one, so every run crosses the
// line there. Each frame counts with its fastest of a few plays: the
// machine's other work falls away while the frame's own stays, since every
// play draws the same frames with a fresh renderer.
constexpr std::size_t kWarmUpFrames = 60;
constexpr std::size_t kRunFrames = 180;
constexpr std::size_t kFinaleFrames = 180;
constexpr std::size_t kDrawnFrames = kWarmUpFrames + kRunFrames + kFinaleFrames;
constexpr int kPlays = 3;
constexpr std::uint64_t kFrameLimit = 20000;

struct FinaleTimes {
    double Run = 0.0;
    double Finale = 0.0;
    std::string Failure;
};

class FinaleFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FinaleGame {
  public:
    // Throws HostError when the shipped content cannot be loaded.
    FinaleGame() {
        options_.Content = QB_SOURCE_CONTENT_DIR;
        options_.Level = 1;
        options_.Autopilot = true;
        setup_.Prepare = [](Engine::Runtime& runtime) {
            Quellbank::RegisterGameTypes(runtime.Types());
        };
        session_.emplace(options_, setup_, Quellbank::Host::RunSession::PreferenceStore::Fresh);
        session_->Runtime().SetScreenSize(kPhoneScreen);
        root_ = session_->Runtime().ActiveScene().FindObjectOfType<Quellbank::GameplayRoot>(true);
        if (!root_) {
            throw FinaleFailure("the shipped scene has no Quellbank.GameplayRoot");
        }
    }

    Quellbank::Host::RunSession& Session() { return *session_; }
    bool Crossed() const {
        Ecs::World* world = root_ ? root_->GetWorld() : nullptr;
        return world != nullptr &&
               !world->GetFilter<Ecs::Filter<Quellbank::MoveAgentsToStairsRequest>>().IsEmpty();
    }

  private:
    Quellbank::Host::HostOptions options_;
    Quellbank::Host::HeadlessSetup setup_;
    std::optional<Quellbank::Host::RunSession> session_;
    Engine::Ref<Quellbank::GameplayRoot> root_;
};

// The frame (counted from 1) in which the crowd crosses the finish line.
std::uint64_t CrossingFrame() {
    FinaleGame game;
    while (game.Session().Frames() < kFrameLimit) {
        game.Session().RunFrame();
        if (game.Crossed()) {
            return game.Session().Frames();
        }
    }
    throw FinaleFailure("the autopilot did not reach the stairs of level 1");
}

struct DrawnPlay {
    std::vector<double> Seconds;
    std::vector<int> SheetsBuilt;
};

DrawnPlay PlayDrawn(std::uint64_t crossing) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t firstDrawn = crossing - kWarmUpFrames - kRunFrames;
    FinaleGame game;
    Engine::Runtime& runtime = game.Session().Runtime();
    Engine::Render::Renderer renderer;
    DrawnPlay play;
    const auto hook = runtime.Hooks().Add(Engine::FramePoint::Render, [&](double) {
        if (game.Session().Frames() + 1 >= firstDrawn) {
            renderer.Draw(runtime.ActiveScene(), kPhoneScreen);
            Engine::Render::Renderer::Finish();
            play.SheetsBuilt.push_back(renderer.LastFrame().GlyphSheetsBuilt);
        }
    });
    while (game.Session().Frames() + 1 < firstDrawn) {
        game.Session().RunFrame();
    }
    while (play.Seconds.size() < kDrawnFrames) {
        const Clock::time_point start = Clock::now();
        game.Session().RunFrame();
        play.Seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        const std::uint64_t frame = game.Session().Frames();
        if ((frame + 1 == crossing && game.Crossed()) || (frame == crossing && !game.Crossed())) {
            throw FinaleFailure("a drawn run crossed the finish line elsewhere than the first");
        }
    }
    return play;
}

FinaleTimes PlayFinale() {
    try {
        const std::uint64_t crossing = CrossingFrame();
        if (crossing <= kWarmUpFrames + kRunFrames) {
            throw FinaleFailure("level 1 reaches its stairs too soon to be measured");
        }
        CrowdSlot().reset();
        const std::unique_ptr<Engine::Render::Window> window = OpenWindow(kPhoneScreen);
        if (window->DrawableSize() != kPhoneScreen) {
            throw FinaleFailure("the offscreen window is not of a phone's size");
        }
        std::vector<double> fastest(kDrawnFrames, std::numeric_limits<double>::infinity());
        std::vector<int> sheets;
        for (int i = 0; i < kPlays; ++i) {
            DrawnPlay play = PlayDrawn(crossing);
            for (std::size_t frame = 0; frame < kDrawnFrames; ++frame) {
                fastest[frame] = std::min(fastest[frame], play.Seconds[frame]);
            }
            sheets = std::move(play.SheetsBuilt);
        }
        const auto range = [](const auto& values, std::size_t from, std::size_t count) {
            const auto first = values.begin() + static_cast<std::ptrdiff_t>(from);
            return std::accumulate(first, first + static_cast<std::ptrdiff_t>(count),
                                   typename std::decay_t<decltype(values)>::value_type{});
        };
        const std::size_t finale = kWarmUpFrames + kRunFrames;
        if (std::getenv("QB_BENCH_VERBOSE") != nullptr) {
            std::fprintf(stderr,
                         "render.finale: %d glyph sheets made in the 3 s before the finish "
                         "line, %d in the 3 s after\n",
                         range(sheets, kWarmUpFrames, kRunFrames),
                         range(sheets, finale, kFinaleFrames));
        }
        return {range(fastest, kWarmUpFrames, kRunFrames) / static_cast<double>(kRunFrames),
                range(fastest, finale, kFinaleFrames) / static_cast<double>(kFinaleFrames),
                {}};
    } catch (const std::exception& error) {
        return {0.0, 0.0, error.what()};
    }
}

// Played once for both figures, which come from the same runs.
const FinaleTimes& Finale() {
    static const FinaleTimes times = PlayFinale();
    return times;
}

void ReportFinale(benchmark::State& state, double FinaleTimes::*figure) {
    const FinaleTimes& times = Finale();
    if (!times.Failure.empty()) {
        state.SkipWithError(times.Failure.c_str());
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(times.*figure);
    }
}

void FinaleAfterTheFinishLine(benchmark::State& state) {
    ReportFinale(state, &FinaleTimes::Finale);
}
void FinaleRunBeforeIt(benchmark::State& state) {
    ReportFinale(state, &FinaleTimes::Run);
}

const int kRepetitions = 5;
[[maybe_unused]] benchmark::internal::Benchmark* const registered[] = {
    benchmark::RegisterBenchmark("render.crowd/thousand", CrowdDrawn)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("render.crowd/none", CrowdAway)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond),
    // Mean frame times of the played runs: one iteration reports each.
    benchmark::RegisterBenchmark("render.finale/march", FinaleAfterTheFinishLine)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("render.finale/run", FinaleRunBeforeIt)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond),
};

}  // namespace

// A thousand agents cost the frame no more than half of what the rest of it does.
QB_GOAL("render.crowd", "render.crowd/thousand", "render.crowd/none", 1.5);
QB_GOAL("render.finale", "render.finale/march", "render.finale/run", 1.3);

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
#include "ecs/Filter.h"
#include "ecs/World.h"
#include "engine/AnimationController.h"
#include "engine/Camera.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/FlowComponents.h"
#include "game/GameTypes.h"
#include "game/GameplayRoot.h"

namespace {

constexpr int kAgents = 1000;
// The reference screen of the game's canvases.
constexpr glm::ivec2 kPhoneScreen{1080, 1920};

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

// A running crowd of a thousand filling the view, on a ground, as the game
// shows it at its largest; the frame is drawn and waited for in full.
class CrowdFrame {
  public:
    CrowdFrame() : window_(OpenWindow(Engine::Render::WindowOptions().Size)) {
        renderer_ = std::make_unique<Engine::Render::Renderer>();
        Engine::Scene& scene = runtime_.CreateEmptyScene("crowd");
        auto eye = scene.CreateObject("Main Camera");
        eye->GetTransform().SetPosition({0.0f, 14.0f, -16.0f});
        eye->GetTransform().SetEulerAngles({38.0f, 0.0f, 0.0f});
        eye->AddComponent<Engine::Camera>();
        auto ground = scene.CreateObject("Ground");
        ground->GetTransform().SetLocalScale({3.0f, 1.0f, 6.0f});
        ground->AddComponent<Engine::MeshFilter>()->SetShape(Engine::MeshShape::Plane);
        ground->AddComponent<Engine::MeshRenderer>();
        auto crowd = scene.CreateObject("Agents");
        for (int i = 0; i < kAgents; ++i) {
            auto agent = scene.CreateObject("Agent", &crowd->GetTransform());
            agent->GetTransform().SetLocalPosition({static_cast<float>(i % 40) * 0.5f - 10.0f, 0.0f,
                                                    static_cast<float>(i / 40) * 0.6f});
            agent->AddComponent<Engine::MeshFilter>()->SetShape(Engine::MeshShape::Runner);
            agent->AddComponent<Engine::MeshRenderer>()->GetMaterial().SetColor(
                "_Color", {0.25f, 0.5f, 1.0f, 1.0f});
            auto controller = agent->AddComponent<Engine::AnimationController>();
            controller->AddState({"Running", "", 0.0f, ""});
        }
        runtime_.RunFrame();
    }

    void Draw(bool instancing) {
        renderer_->SetInstancing(instancing);
        renderer_->Draw(runtime_.ActiveScene(), window_->DrawableSize());
        Engine::Render::Renderer::Finish();
    }

  private:
    std::unique_ptr<Engine::Render::Window> window_;
    Engine::Runtime runtime_;
    std::unique_ptr<Engine::Render::Renderer> renderer_;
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

void Crowd(benchmark::State& state, bool instancing) {
    CrowdFrame& frame = Frame();
    frame.Draw(instancing);
    for (auto _ : state) {
        frame.Draw(instancing);
    }
}

void CrowdInstanced(benchmark::State& state) {
    Crowd(state, true);
}
void CrowdOneCallEach(benchmark::State& state) {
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
    benchmark::RegisterBenchmark("render.crowd/instanced", CrowdInstanced)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("render.crowd/single", CrowdOneCallEach)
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

QB_GOAL("render.crowd", "render.crowd/instanced", "render.crowd/single", 0.3);
QB_GOAL("render.finale", "render.finale/march", "render.finale/run", 1.3);

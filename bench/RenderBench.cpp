#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/RatioMain.h"
#include "engine/AnimationController.h"
#include "engine/Camera.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

constexpr int kAgents = 1000;

// A running crowd of a thousand filling the view, on a ground, as the game
// shows it at its largest; the frame is drawn and waited for in full.
class CrowdFrame {
  public:
    CrowdFrame() {
        Engine::Render::WindowOptions options;
        options.Offscreen = true;
        options.VSync = false;
        window_ = std::make_unique<Engine::Render::Window>(options);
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

CrowdFrame& Frame() {
    static CrowdFrame frame;
    return frame;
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

const int kRepetitions = 5;
[[maybe_unused]] benchmark::internal::Benchmark* const registered[] = {
    benchmark::RegisterBenchmark("render.crowd/instanced", CrowdInstanced)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond),
    benchmark::RegisterBenchmark("render.crowd/single", CrowdOneCallEach)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond),
};

}  // namespace

QB_GOAL("render.crowd", "render.crowd/instanced", "render.crowd/single", 0.3);

#include "app/WindowedRun.h"

#include <memory>
#include <optional>

#include "app/RunSession.h"
#include "engine/render/FrameClock.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UiSnapshot.h"
#include "engine/render/Window.h"
#include "engine/render/WindowInput.h"

namespace Quellbank::Host {
namespace {

namespace Render = Engine::Render;

std::unique_ptr<Render::Window> OpenWindow(bool picture) {
    Render::WindowOptions options;
    options.Offscreen = picture;
    options.VSync = !picture;
    try {
        return std::make_unique<Render::Window>(options);
    } catch (const Render::RenderError& error) {
        throw HostError(std::string(error.what()) +
                        "; run without a window with `quellbank --headless --frames N`");
    }
}

}  // namespace

nlohmann::json RunWindowed(const HostOptions& options, const HeadlessSetup& setup) {
    const bool picture = options.Screenshot.has_value();
    const std::unique_ptr<Render::Window> window = OpenWindow(picture);
    std::optional<Render::Renderer> renderer;
    try {
        renderer.emplace();
    } catch (const Render::RenderError& error) {
        throw HostError(error.what());
    }
    RunSession session(
        options, setup,
        picture ? RunSession::PreferenceStore::Fresh : RunSession::PreferenceStore::Stored);
    Engine::Runtime& runtime = session.Runtime();

    Render::WindowInput input;
    Render::FrameClock* clock = nullptr;
    if (!picture) {
        auto frameClock = std::make_unique<Render::FrameClock>();
        clock = frameClock.get();
        runtime.SetClock(std::move(frameClock));
        runtime.SetInputSource(&input);
    }
    glm::ivec2 pixels = window->DrawableSize();
    runtime.SetScreenSize(pixels);

    std::uint64_t frames = 0;
    nlohmann::json drawnUi;
    const auto hook = runtime.Hooks().Add(Engine::FramePoint::Render, [&](double) {
        renderer->Draw(runtime.ActiveScene(), pixels);
        if (picture) {
            drawnUi = Render::DescribeUi(runtime.ActiveScene());
        }
    });

    while (!session.IsDone(frames)) {
        if (!picture) {
            input.Gather(*window);
            if (input.QuitRequested()) {
                break;
            }
            if (input.TakeResize()) {
                const glm::ivec2 size = window->DrawableSize();
                // A minimised window has no size; the game keeps the last one.
                if (size.x > 0 && size.y > 0) {
                    pixels = size;
                    runtime.SetScreenSize(pixels);
                }
            }
        }
        runtime.RunFrame();
        ++frames;
        if (picture) {
            continue;
        }
        window->Present();
        clock->WaitForNextFrame(runtime.GetTime().TargetFrameRate());
    }

    nlohmann::json extra = nlohmann::json::object();
    if (picture) {
        try {
            Render::WritePng(*options.Screenshot, Render::ReadFrame(pixels));
        } catch (const Render::RenderError& error) {
            throw HostError(error.what());
        }
        extra["screenshot"] = {{"file", options.Screenshot->string()},
                               {"size", {pixels.x, pixels.y}},
                               {"ui", drawnUi}};
    }
    return session.Finish(frames, extra);
}

}  // namespace Quellbank::Host

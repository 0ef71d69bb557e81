#include "app/WindowedRun.h"

#include <SDL_events.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/ContentLocation.h"
#include "app/InspectorView.h"
#include "app/PauseOverlay.h"
#include "app/PauseState.h"
#include "app/RunSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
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

// A window that cannot open says what to type instead; `launch` is how this
// game is started from a shell.
HostError NoWindow(const Render::RenderError& error, const std::string& launch) {
    return HostError(std::string(error.what()) + "; run without a window with `" + launch +
                     " --headless --frames N`");
}

Render::WindowOptions WindowFor(bool picture, std::optional<glm::ivec2> size) {
    Render::WindowOptions options;
    options.Offscreen = picture;
    options.VSync = !picture;
    if (size) {
        options.Size = *size;
    }
    return options;
}

std::unique_ptr<Render::Window> OpenWindow(bool picture, std::optional<glm::ivec2> size,
                                           const std::string& launch) {
    try {
        return std::make_unique<Render::Window>(WindowFor(picture, size));
    } catch (const Render::RenderError& error) {
        throw NoWindow(error, launch);
    }
}

// A game without sound is still a game: no output, and the run goes on silent.
std::unique_ptr<Engine::Audio::AudioDevice> OpenSound(bool muted) {
    try {
        return std::make_unique<Engine::Audio::AudioDevice>(muted);
    } catch (const Engine::Audio::AudioError& error) {
        Engine::Log::Warning(std::string(error.what()) + "; the game plays without sound");
        return nullptr;
    }
}

// M switches the sound off and on. The key is taken out of the window's
// events before the game sees them, so it neither takes over from the
// autopilot nor goes into a recording.
class MuteKey {
  public:
    explicit MuteKey(Engine::Audio::AudioDevice& sound) { SDL_SetEventFilter(&Filter, &sound); }
    ~MuteKey() { SDL_SetEventFilter(nullptr, nullptr); }
    MuteKey(const MuteKey&) = delete;
    MuteKey& operator=(const MuteKey&) = delete;

  private:
    static int SDLCALL Filter(void* sound, SDL_Event* event) {
        if ((event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) ||
            event->key.keysym.scancode != SDL_SCANCODE_M) {
            return 1;
        }
        if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
            auto& device = *static_cast<Engine::Audio::AudioDevice*>(sound);
            device.SetMuted(!device.IsMuted());
        }
        return 0;
    }
};

// A paused window only has to notice its person coming back.
constexpr int PausedFrameRate = 30;

PauseState::Signal SignalOf(Render::WindowInput::Request request) {
    switch (request) {
        case Render::WindowInput::Request::PauseKey:
            return PauseState::Signal::PauseKey;
        case Render::WindowInput::Request::EscapeKey:
            return PauseState::Signal::EscapeKey;
        case Render::WindowInput::Request::FocusLost:
            return PauseState::Signal::FocusLost;
        case Render::WindowInput::Request::Tap:
            break;
    }
    return PauseState::Signal::Tap;
}

// The pictures a --screenshot run takes: one file, or a folder with one file
// for each listed frame.
struct Shot {
    std::uint64_t Frame = 0;
    std::filesystem::path File;
};

std::vector<Shot> PlannedShots(const HostOptions& options) {
    if (!options.Screenshot) {
        return {};
    }
    if (options.ShotFrames.empty()) {
        return {{*options.Frames, *options.Screenshot}};
    }
    std::error_code error;
    std::filesystem::create_directories(*options.Screenshot, error);
    if (error || !std::filesystem::is_directory(*options.Screenshot)) {
        throw HostError("--screenshot: the folder \"" + options.Screenshot->string() +
                        "\" could not be made (" +
                        (error ? error.message() : std::string("a file of that name is there")) +
                        ")");
    }
    std::vector<Shot> shots;
    for (const std::uint64_t frame : options.ShotFrames) {
        char name[48];
        std::snprintf(name, sizeof name, "frame-%05llu.png",
                      static_cast<unsigned long long>(frame));
        shots.push_back({frame, *options.Screenshot / name});
    }
    return shots;
}

}  // namespace

nlohmann::json RunWindowed(const HostOptions& options, const HeadlessSetup& setup) {
    const bool picture = options.Screenshot.has_value();
    const std::vector<Shot> shots = PlannedShots(options);
    // Before the scene loads and logs: a run that cannot show itself says so first.
    const std::string launch = LaunchCommand(setup.Executable);
    try {
        Render::Window::RequireDisplay(WindowFor(picture, std::nullopt));
    } catch (const Render::RenderError& error) {
        throw NoWindow(error, launch);
    }

    // Made before the session so that it outlives the runtime that plays on
    // it; opened once the window is, so a run that cannot show itself says
    // only that.
    std::unique_ptr<Engine::Audio::AudioDevice> sound;

    Render::WindowInput input;
    LiveInput live;
    // Owned by the session; none when a script's times or the headless clock run the game.
    ResumableClock* liveClock = nullptr;
    if (!picture) {
        live.Person = &input;
        live.PersonActs = [&input] { return input.HasPendingPress(); };
        auto clock = std::make_unique<ResumableClock>(std::make_unique<Render::FrameClock>());
        liveClock = clock.get();
        live.Clock = std::move(clock);
    }
    RunSession session(
        options, setup,
        picture ? RunSession::PreferenceStore::Fresh : RunSession::PreferenceStore::Stored,
        std::move(live));
    Engine::Runtime& runtime = session.Runtime();
    if (session.Pilot() != nullptr && !picture) {
        // A demo goes on from level to level until a person takes over.
        session.Pilot()->PlayOn(true);
    }
    const bool scripted = session.ScreenFromScript();
    const std::optional<glm::ivec2> scriptScreen =
        scripted ? session.Script()->ScreenAt(0) : std::nullopt;

    const std::unique_ptr<Render::Window> window = OpenWindow(picture, scriptScreen, launch);
    // Pictures are made on the headless clock and are as silent as a headless run.
    std::optional<MuteKey> muteKey;
    if (!picture) {
        sound = OpenSound(options.Mute);
    }
    if (sound) {
        runtime.SetSoundPlayer(sound.get());
        muteKey.emplace(*sound);
    }
    std::optional<Render::Renderer> renderer;
    try {
        renderer.emplace();
    } catch (const Render::RenderError& error) {
        throw HostError(error.what());
    }
    Render::FrameClock pacer;
    // A replayed run keeps to its recorded times whatever the pauses.
    PauseState pause(session.Script() == nullptr ? liveClock : nullptr);
    std::optional<PauseOverlay> overlay;
    glm::ivec2 pixels = scripted ? *scriptScreen : window->DrawableSize();
    runtime.SetScreenSize(pixels);
    // In a window F1 may call it up at any time; a picture has it when asked.
    std::optional<InspectorView> inspector;
    if (!picture || options.Inspector) {
        inspector.emplace(options.Inspector, !picture);
    }
    const auto drawInspector = [&] {
        if (inspector && inspector->IsShown()) {
            inspector->Draw(runtime, pixels);
        }
    };

    std::size_t nextShot = 0;
    nlohmann::json taken = nlohmann::json::array();
    nlohmann::json drawnUi;
    const auto hook = runtime.Hooks().Add(Engine::FramePoint::Render, [&](double) {
        // A picture run draws only the frames it keeps; the others run as
        // they would headless.
        const std::uint64_t frame = session.Frames() + 1;
        if (picture && (nextShot == shots.size() || shots[nextShot].Frame != frame)) {
            return;
        }
        if (scripted) {
            pixels = glm::ivec2(runtime.ScreenSize());
        }
        renderer->Draw(runtime.ActiveScene(), pixels);
        drawInspector();
        if (picture) {
            drawnUi = Render::DescribeUi(runtime.ActiveScene());
        }
    });

    // The picture now in the framebuffer, written and listed for the report.
    const auto keep = [&](std::uint64_t frame, const std::filesystem::path& file,
                          nlohmann::json ui) {
        try {
            Render::WritePng(file, Render::ReadFrame(pixels));
        } catch (const Render::RenderError& error) {
            throw HostError(error.what());
        }
        taken.push_back({{"frame", frame},
                         {"file", file.string()},
                         {"size", {pixels.x, pixels.y}},
                         {"ui", std::move(ui)}});
    };

    while (!session.IsDone()) {
        if (!picture) {
            input.Gather(*window);
            for (const Render::WindowInput::Request request : input.TakeRequests()) {
                pause.Take(SignalOf(request));
            }
            if (input.QuitRequested() || pause.QuitRequested()) {
                break;
            }
            input.SetHeld(pause.IsPaused());
            if (input.TakeResize() && !scripted) {
                const glm::ivec2 size = window->DrawableSize();
                // A minimised window has no size; the game keeps the last one.
                if (size.x > 0 && size.y > 0) {
                    pixels = size;
                    runtime.SetScreenSize(pixels);
                }
            }
        }
        if (pause.IsPaused()) {
            // No frame runs: the last picture stays, dimmed, until the
            // person comes back.
            if (!overlay) {
                overlay.emplace(runtime);
            }
            renderer->Draw(runtime.ActiveScene(), pixels);
            overlay->Draw(pixels);
            window->Present();
            pacer.WaitForNextFrame(PausedFrameRate);
            continue;
        }
        session.RunFrame();
        if (inspector) {
            inspector->AfterFrame(session);
        }
        if (picture) {
            if (nextShot < shots.size() && shots[nextShot].Frame == session.Frames()) {
                const Shot& shot = shots[nextShot++];
                keep(shot.Frame, shot.File, drawnUi);
            }
            continue;
        }
        window->Present();
        pacer.WaitForNextFrame(runtime.GetTime().TargetFrameRate());
    }

    // A single picture of a run that ended early (--until-finished) shows
    // where it ended.
    if (picture && options.ShotFrames.empty() && taken.empty() && runtime.HasScene()) {
        renderer->Draw(runtime.ActiveScene(), pixels);
        drawInspector();
        keep(session.Frames(), shots.front().File, Render::DescribeUi(runtime.ActiveScene()));
    }
    nlohmann::json extra = nlohmann::json::object();
    if (picture && options.ShotFrames.empty() && !taken.empty()) {
        nlohmann::json single = taken.front();
        single.erase("frame");
        extra["screenshot"] = single;
    }
    if (picture && !options.ShotFrames.empty()) {
        extra["screenshots"] = taken;
    }
    return session.Finish(extra);
}

}  // namespace Quellbank::Host

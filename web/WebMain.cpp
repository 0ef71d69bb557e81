// The game in a web page: the canvas, its events and the browser's storage
// around the same run session the desktop window drives. The page passes its
// URL's ?level, ?autopilot and ?seed as the desktop's options, and ?bench as
// --bench, which the page takes for itself: the headless run's fixed 1/60 s
// step and screen size, the pilot playing from the first frame, no drawing
// after the first frame and as many frames per animation frame as fit in a
// few milliseconds, until the game finishes. It is the run
// `quellbank --headless --autopilot --until-finished` makes, for measuring
// the game's frames in the browser.
//
// ?fixedstep passes --fixed-step, which the page takes for itself too: the
// game advances by the headless run's fixed 1/60 s in every frame, whatever
// the real time between animation frames, so a run plays out the same on a
// slow or busy machine as on a quick one (only slower); that is what the
// page's browser test plays with. To keep up with the real time where the
// machine can, an animation frame runs as many fixed frames as the time since
// the last one asks for, up to a few, and draws only the last of them. The
// menu's scene moves while it waits, so the game also stops at the first
// frame that shows the start button until the first tap (a press and its
// lift) has come: however long the tap took to arrive, it lands in the same
// frame, and the run after it is the same frame by frame.

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/HostOptions.h"
#include "app/RunSession.h"
#include "engine/base/Clock.h"
#include "engine/base/FrameHooks.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/core/Runtime.h"
#include "engine/render/FrameClock.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "web/CanvasEvents.h"
#include "web/CanvasInput.h"
#include "web/PageFiles.h"
#include "web/SceneLook.h"
#include "web/StartGate.h"
#include "web/StoredFile.h"

namespace {

namespace Host = Quellbank::Host;
namespace Web = Quellbank::Web;
using Clock = std::chrono::steady_clock;

constexpr const char* CanvasSelector = "#canvas";
constexpr const char* PreferencesKey = "quellbank.preferences";
constexpr const char* BenchOption = "--bench";
constexpr const char* FixedStepOption = "--fixed-step";
// The most fixed frames one animation frame runs to catch up with the real time.
constexpr int MostFixedFramesPerAnimationFrame = 8;
// How often the preferences file is compared with its stored copy.
constexpr std::uint64_t KeepEveryFrames = 30;
// A bench runs frames for this long in each animation frame.
constexpr double BenchSecondsPerAnimationFrame = 0.012;

// The game's frames without their drawing. The first frame, which loads the
// level, is also counted apart: the desktop's bench leaves it out the same way.
struct Measure {
    std::uint64_t Frames = 0;
    double Seconds = 0.0;
    double DrawSeconds = 0.0;
    double FirstFrameSeconds = 0.0;

    nlohmann::json Json() const {
        const double later =
            Frames < 2 ? 0.0 : (Seconds - FirstFrameSeconds) * 1000.0 / (Frames - 1);
        return {{"frames", Frames},
                {"simulationMillisecondsPerFrame", Frames == 0 ? 0.0 : Seconds * 1000.0 / Frames},
                {"simulationMillisecondsPerLaterFrame", later},
                {"firstFrameSimulationMilliseconds", FirstFrameSeconds * 1000.0},
                {"drawMillisecondsPerFrame", Frames == 0 ? 0.0 : DrawSeconds * 1000.0 / Frames}};
    }
};

struct Page {
    Host::HostOptions Options;
    Host::HeadlessSetup Setup;
    bool Bench = false;
    bool FixedStep = false;
    // The real time the fixed frames are behind, and when the last animation frame came.
    double OwedSeconds = 0.0;
    std::optional<double> LastAnimationFrame;
    // Catching up, only the last of an animation frame's game frames is drawn.
    bool DrawThisFrame = true;
    // The first tap came: the fixed-step game no longer waits at the menu.
    bool Tapped = false;
    Web::CanvasInput Input;
    Web::LocalStorage Storage;
    std::optional<Web::StoredFile> Preferences;
    std::unique_ptr<Web::CanvasContext> Context;
    std::optional<Engine::Render::Renderer> Renderer;
    std::unique_ptr<Host::RunSession> Session;
    Engine::FrameHooks::Registration DrawHook;
    std::unique_ptr<Web::StartGate> Gate;
    glm::ivec2 Pixels{0, 0};
    Measure All;
    // Frozen when the first game finishes.
    std::optional<Measure> ToFinish;
    std::optional<double> FirstFrameMilliseconds;
    std::string ReplyText;
};

Page* page = nullptr;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

bool GameFinished(Engine::Runtime& runtime) {
    const auto* publisher =
        dynamic_cast<const Engine::RecordingPublisher*>(&runtime.GetPublisher());
    return publisher != nullptr && publisher->HasGameFinished();
}

// One frame of the game, measured; false when the game cannot go on.
bool GameFrame(Page& p) {
    const double drawnBefore = p.All.DrawSeconds;
    const Clock::time_point start = Clock::now();
    try {
        p.Session->RunFrame();
    } catch (const std::exception& error) {
        emscripten_cancel_main_loop();
        Web::ShowProblem(std::string("the game stopped: ") + error.what());
        return false;
    }
    const double simulated = Seconds(Clock::now() - start) - (p.All.DrawSeconds - drawnBefore);
    p.All.Seconds += simulated;
    if (p.All.Frames == 0) {
        p.All.FirstFrameSeconds = simulated;
    }
    ++p.All.Frames;
    if (!p.FirstFrameMilliseconds) {
        p.FirstFrameMilliseconds = emscripten_get_now();
        Web::TellPageFirstFrame();
    }
    if (p.Session->Frames() % KeepEveryFrames == 0) {
        p.Preferences->Keep();
    }
    if (!p.ToFinish && GameFinished(p.Session->Runtime())) {
        p.ToFinish = p.All;
        p.Preferences->Keep();
        Web::TellPageGameFinished();
    }
    return true;
}

// The fixed-step game waits at the start button for the first tap.
bool WaitingForTheTap(Page& p) {
    // The first frame is drawn all the same: the page shows the button.
    if (p.Tapped || p.All.Frames == 0 || !p.Session->Runtime().HasScene()) {
        return false;
    }
    if (p.Input.HasPendingPress() && !p.Input.Touching()) {
        p.Tapped = true;
        return false;
    }
    return Web::StartButtonOnPage(p.Session->Runtime().ActiveScene(), glm::vec2(p.Pixels),
                                  p.Context->CssSize())
        .has_value();
}

void FixedFrames(Page& p) {
    constexpr double step = Engine::FixedStepClock::HeadlessStep;
    if (WaitingForTheTap(p)) {
        // Nothing is owed for the wait.
        p.LastAnimationFrame.reset();
        p.OwedSeconds = 0.0;
        return;
    }
    const double now = emscripten_get_now() / 1000.0;
    // The first animation frame runs one game frame; a stall (a hidden tab,
    // a busy machine) owes no more than a few.
    const double since = p.LastAnimationFrame ? now - *p.LastAnimationFrame : step;
    p.LastAnimationFrame = now;
    p.OwedSeconds = std::min(p.OwedSeconds + since, MostFixedFramesPerAnimationFrame * step);
    // A little under a step counts as one: animation frames at the display's
    // rate land a hair either side of 1/60 s apart.
    const int frames = static_cast<int>((p.OwedSeconds + 0.25 * step) / step);
    p.OwedSeconds = std::max(0.0, p.OwedSeconds - frames * step);
    for (int i = 0; i < frames; ++i) {
        // Until the tap, one frame at a time: the frame that shows the start
        // button is the one the game waits at.
        if (i > 0 && !p.Tapped) {
            p.OwedSeconds = 0.0;
            break;
        }
        p.DrawThisFrame = i + 1 == frames || !p.Tapped;
        if (!GameFrame(p)) {
            return;
        }
    }
    p.DrawThisFrame = true;
}

void AnimationFrame() {
    Page& p = *page;
    const glm::ivec2 size = p.Context->DrawableSize();
    p.Input.SetScreen(p.Context->CssSize(), size);
    // A canvas not laid out yet has no size; the game keeps the last one.
    // A bench keeps the headless run's screen.
    if (!p.Bench && size.x > 0 && size.y > 0 && size != p.Pixels) {
        p.Pixels = size;
        p.Session->Runtime().SetScreenSize(p.Pixels);
    }
    if (p.FixedStep) {
        FixedFrames(p);
        return;
    }
    if (!p.Bench) {
        GameFrame(p);
        return;
    }
    const Clock::time_point start = Clock::now();
    do {
        if (!GameFrame(p)) {
            return;
        }
        if (p.ToFinish) {
            emscripten_cancel_main_loop();
            return;
        }
    } while (Seconds(Clock::now() - start) < BenchSecondsPerAnimationFrame);
}

int Start(std::vector<std::string> arguments) {
    page = new Page;
    Page& p = *page;
    const auto takeOption = [&arguments](const char* option) {
        const auto at = std::find(arguments.begin(), arguments.end(), option);
        if (at == arguments.end()) {
            return false;
        }
        arguments.erase(at);
        return true;
    };
    p.Bench = takeOption(BenchOption);
    // A bench has a fixed step of its own.
    p.FixedStep = takeOption(FixedStepOption) && !p.Bench;
    try {
        p.Options = Host::ParseHostOptions(arguments);
    } catch (const Host::UsageError& error) {
        Web::ShowProblem(error.what());
        return 1;
    }
    p.Options.Content = Web::ContentFolder;
    p.Options.Autopilot = p.Options.Autopilot || p.Bench;
    p.Setup.Prepare = [](Engine::Runtime& runtime) {
        Quellbank::RegisterGameTypes(runtime.Types());
    };
    // A bench neither reads nor changes what a visitor stored.
    if (!p.Bench) {
        p.Options.Preferences = Web::PreferencesFile;
    }
    // Put back before the session reads the preferences.
    p.Preferences.emplace(p.Storage, Web::PreferencesFile, PreferencesKey);
    try {
        p.Context = std::make_unique<Web::CanvasContext>(CanvasSelector);
        p.Renderer.emplace();
        Host::LiveInput live;
        if (!p.Bench) {
            live.Person = &p.Input;
            live.PersonActs = [] { return page->Input.HasPendingPress(); };
            if (p.FixedStep) {
                live.Clock = std::make_unique<Engine::FixedStepClock>();
            } else {
                live.Clock = std::make_unique<Engine::Render::FrameClock>();
            }
        }
        p.Session =
            std::make_unique<Host::RunSession>(p.Options, p.Setup,
                                               p.Bench ? Host::RunSession::PreferenceStore::Fresh
                                                       : Host::RunSession::PreferenceStore::Stored,
                                               std::move(live));
    } catch (const Web::PageError& error) {
        Web::ShowProblem(error.what());
        return 1;
    } catch (const Engine::Render::RenderError& error) {
        Web::ShowProblem(error.what());
        return 1;
    } catch (const Host::HostError& error) {
        Web::ShowProblem(error.what());
        return 1;
    }
    Engine::Runtime& runtime = p.Session->Runtime();
    p.Pixels = glm::ivec2(runtime.ScreenSize());
    Host::Autopilot* pilot = p.Session->Pilot();
    if (pilot != nullptr && !p.Bench) {
        // A demo goes on from level to level until a person takes over.
        pilot->PlayOn(true);
        p.Gate = std::make_unique<Web::StartGate>(
            p.Input, *pilot, [] { return Web::GameplayStarted(page->Session->Runtime()); });
        runtime.SetInputSource(p.Gate.get());
    }
    p.DrawHook = runtime.Hooks().Add(Engine::FramePoint::Render, [](double) {
        Page& p = *page;
        if ((p.Bench && p.FirstFrameMilliseconds) || !p.DrawThisFrame) {
            return;
        }
        const Clock::time_point start = Clock::now();
        p.Renderer->Draw(p.Session->Runtime().ActiveScene(), p.Pixels);
        p.All.DrawSeconds += Seconds(Clock::now() - start);
    });
    if (!p.Bench) {
        Web::ListenToPage(CanvasSelector, p.Input, [] { page->Preferences->Keep(); });
    }
    // On the browser's animation frames.
    emscripten_set_main_loop(AnimationFrame, 0, false);
    return 0;
}

const char* Reply(const nlohmann::json& value) {
    page->ReplyText = value.dump();
    return page->ReplyText.c_str();
}

bool Running() {
    return page != nullptr && page->Session && page->Session->Runtime().HasScene();
}

}  // namespace

extern "C" {

// The run's report as JSON text (the keys of --report), with what the page
// measured of itself under "page"; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* qb_report() {
    if (page == nullptr || !page->Session) {
        return "null";
    }
    nlohmann::json report = page->Session->ReportSoFar();
    nlohmann::json measured = page->All.Json();
    measured["bench"] = page->Bench;
    measured["fixedStep"] = page->FixedStep;
    measured["toFinish"] = page->ToFinish ? page->ToFinish->Json() : nlohmann::json(nullptr);
    measured["firstFrameMilliseconds"] = page->FirstFrameMilliseconds
                                             ? nlohmann::json(*page->FirstFrameMilliseconds)
                                             : nlohmann::json(nullptr);
    measured["screen"] = {page->Pixels.x, page->Pixels.y};
    report["page"] = std::move(measured);
    return Reply(report);
}

// How many game frames the run has played, as JSON text: a cheap look for a
// script that waits for frames to pass.
EMSCRIPTEN_KEEPALIVE const char* qb_frames() {
    if (page == nullptr || !page->Session) {
        return "0";
    }
    return Reply(nlohmann::json(page->Session->Frames()));
}

// The rafts' positions as JSON: [[x, y, z], ...].
EMSCRIPTEN_KEEPALIVE const char* qb_rafts() {
    if (!Running()) {
        return "[]";
    }
    nlohmann::json rafts = nlohmann::json::array();
    for (const glm::vec3& at : Web::RaftPositions(page->Session->Runtime().ActiveScene())) {
        rafts.push_back({at.x, at.y, at.z});
    }
    return Reply(rafts);
}

// The start button's rectangle on the canvas as JSON, [left, top, width,
// height] in CSS pixels, or null while it is not shown.
EMSCRIPTEN_KEEPALIVE const char* qb_start_button() {
    if (!Running()) {
        return "null";
    }
    const std::optional<glm::vec4> rect = Web::StartButtonOnPage(
        page->Session->Runtime().ActiveScene(), glm::vec2(page->Pixels), page->Context->CssSize());
    return Reply(rect ? nlohmann::json({rect->x, rect->y, rect->z, rect->w}) : nullptr);
}

// Stores the preferences now (the page is being left).
EMSCRIPTEN_KEEPALIVE void qb_keep_storage() {
    if (page != nullptr && page->Preferences) {
        page->Preferences->Keep();
    }
}
}

int main(int argc, char** argv) {
    return Start(std::vector<std::string>(argv + 1, argv + argc));
}

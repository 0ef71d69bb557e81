#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/HeadlessRun.h"
#include "app/HostOptions.h"
#include "app/RunObserver.h"
#include "app/RunTimings.h"
#include "app/StartButtonTap.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/UiEvents.h"

namespace Quellbank::Host {

// What a run in a window plays with: the person at it, and the real time.
struct LiveInput {
    Engine::InputSource* Person = nullptr;
    // A person touched, clicked or pressed a key since the last frame.
    std::function<bool()> PersonActs;
    std::unique_ptr<Engine::Clock> Clock;
};

// What every kind of run shares, headless or in a window: the content, the
// preferences, the recording publisher, the seeded runtime with the engine's
// and the game's content types, the UI's pointer events, the input script and
// the loaded scene. The way the frames are driven and shown is the caller's.
class RunSession {
  public:
    // Where the preferences live: the given file, else the user's data folder
    // (Stored), or only in memory for a run that must neither depend on what
    // an earlier game stored nor change it (Fresh).
    enum class PreferenceStore { Stored, Fresh };

    // Throws HostError when the input script or the content cannot be read.
    // The game's input is, from the inside out: the script (--input), else the
    // person; the pilot over it (--autopilot); the start tap (--press-start);
    // and around it all the recorder (--record), so that it writes down
    // exactly what the game was given.
    RunSession(const HostOptions& options, const HeadlessSetup& setup, PreferenceStore store,
               LiveInput live = {});
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    Engine::Runtime& Runtime() { return runtime_; }
    const Engine::Runtime& Runtime() const { return runtime_; }
    Engine::ScriptedInput* Script() { return input_.get(); }
    // The script gives the screen's size; a window keeps to it.
    bool ScreenFromScript() const;
    Autopilot* Pilot() { return pilot_.get(); }
    // What the game's system groups took so far (the frame phases are the runtime's).
    const RunTimings& Timings() const { return timings_; }

    // One frame of the game, with what the report follows frame by frame.
    void RunFrame();
    // Frames run so far.
    std::uint64_t Frames() const { return frames_; }
    // The run has done what the options ask: its frames, or the game finished
    // under --until-finished.
    bool IsDone() const;

    // Ends the run like a quit (the scene's teardown, then the preferences
    // are saved) and returns its report with the extra keys and the number of
    // errors logged since the session began ("errors", teardown and saves
    // included); writes it when the options name a report file. Throws
    // HostError when the report or the preferences cannot be written.
    nlohmann::json Finish(const nlohmann::json& extra = nlohmann::json::object());
    // The report as it stands after the frames run so far, with the errors
    // logged so far; the run goes on. For a page that shows it as it plays.
    nlohmann::json ReportSoFar() const;

  private:
    const HostOptions& options_;
    // The log's error count before anything of the run could log; the report
    // says how many errors the run added.
    const std::uint64_t errorsBefore_ = Engine::Log::ErrorCount();
    std::unique_ptr<Engine::ScriptedInput> input_;
    std::unique_ptr<Autopilot> pilot_;
    // --press-start: the input with the tap on top.
    std::unique_ptr<StartButtonTap> tap_;
    std::unique_ptr<Engine::InputRecorder> recorder_;
    Engine::Preferences preferences_;
    Engine::LogPublisher log_;
    Engine::RecordingPublisher publisher_;
    // After the services it uses, so it goes first.
    Engine::Runtime runtime_;
    Engine::UiEventSystem ui_;
    RunTimings timings_;
    RunObserver observer_;
    std::uint64_t frames_ = 0;
};

}  // namespace Quellbank::Host

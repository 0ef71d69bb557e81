#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "app/HostOptions.h"
#include "app/StartButtonTap.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/RecordingPublisher.h"
#include "engine/Runtime.h"
#include "engine/ScriptedInput.h"
#include "engine/UiEvents.h"

namespace Quellbank::Host {

// What every kind of run shares, headless or in a window: the content, the
// preferences, the recording publisher, the seeded runtime with the engine's
// and the game's content types, the UI's pointer events, the input script and
// the loaded scene. The way the frames are driven and shown is the caller's.
class RunSession {
  public:
    // Where the preferences live: the given file, else the user's data folder
    // (Stored), or only in memory for a run that must not depend on what an
    // earlier game stored (Fresh).
    enum class PreferenceStore { Stored, Fresh };

    // Throws HostError when the input script or the content cannot be read.
    RunSession(const HostOptions& options, const HeadlessSetup& setup, PreferenceStore store);
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    Engine::Runtime& Runtime() { return runtime_; }
    Engine::ScriptedInput* Script() { return input_.get(); }
    // The run has done what the options ask: its frames, or the game finished
    // under --until-finished.
    bool IsDone(std::uint64_t frames) const;

    // Ends the run like a quit (the scene's teardown, then the preferences
    // are saved) and returns its report with the extra keys; writes it when
    // the options name a report file. Throws HostError when the report or the
    // preferences cannot be written.
    nlohmann::json Finish(std::uint64_t frames,
                          const nlohmann::json& extra = nlohmann::json::object());

  private:
    const HostOptions& options_;
    std::unique_ptr<Engine::ScriptedInput> input_;
    // --press-start: the script's input with the tap on top.
    std::unique_ptr<StartButtonTap> tap_;
    Engine::Preferences preferences_;
    Engine::LogPublisher log_;
    Engine::RecordingPublisher publisher_;
    // After the services it uses, so it goes first.
    Engine::Runtime runtime_;
    Engine::UiEventSystem ui_;
};

}  // namespace Quellbank::Host

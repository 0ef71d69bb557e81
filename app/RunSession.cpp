/*
 * Turns the host options into one playable run and reports what came of it. The constructor opens
 * script and preferences, loads the scene and then hands the runtime a clock and an input source,
 * both built up in layers. RunFrame applies the script's screen size, runs the game for one frame
 * and lets the observer look at the result. ReportSoFar reads the same sources while the run goes
 * on, whereas Finish unloads the scene and so belongs after the last frame.
 */
#include "app/RunSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/ContentLocation.h"
#include "app/Report.h"
#include "engine/base/Clock.h"
#include "engine/base/FileSync.h"
#include "engine/files/ContentError.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshFilter.h"
#include "engine/input/RecordingClock.h"
#include "engine/input/ScriptedClock.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiTypes.h"
#include "game/Levels.h"

namespace Quellbank::Host {
namespace {

// Written aside and renamed into place, so a reader never sees half a report;
// a failure names its first cause, not one of the clean-up after it.
void WriteReport(const std::filesystem::path& path, const nlohmann::json& report) {
    // The whole text is built before the target is touched; failed->Error is a system error
    // number, which the message below turns into words.
    Engine::FileSync::TemporaryFile temporary(path, report.dump(2) + "\n");
    if (const auto failed = temporary.MoveOverTarget()) {
        throw HostError("the report \"" + path.string() + "\" could not be written (" +
                        failed->Step + " \"" + temporary.Path().string() +
                        "\" failed: " + std::system_category().message(failed->Error) + ")");
    }
}

// A named file wins over store, so even a Fresh run that is given one reads it and saves to it in
// Finish.
Engine::Preferences OpenPreferences(const HostOptions& options, RunSession::PreferenceStore store) {
    if (options.Preferences) {
        return Engine::Preferences(*options.Preferences);
    }
    if (store == RunSession::PreferenceStore::Fresh) {
        return Engine::Preferences::InMemory();
    }
    std::filesystem::path path = Engine::Preferences::DefaultPath();
    if (path.empty()) {
        Engine::Log::Warning("no home folder was found: preferences are kept for this run only");
    }
    return Engine::Preferences(path);
}

// Null stands for "no script", which the constructor and RunFrame test before they use input_.
std::unique_ptr<Engine::ScriptedInput> LoadScript(const HostOptions& options) {
    if (!options.Input) {
        return nullptr;
    }
    try {
        return std::make_unique<Engine::ScriptedInput>(Engine::ScriptedInput::Load(*options.Input));
    } catch (const Engine::ScriptedInputError& error) {
        throw HostError(error.what());
    }
}

}  // namespace

// options is kept by reference and read again by IsDone and Finish, so it has to outlive the
// session. The members are set up in the header's order, which takes the error count before the
// script and the preferences are opened.
RunSession::RunSession(const HostOptions& options, const HeadlessSetup& setup,
                       PreferenceStore store, LiveInput live)
    : options_(options),
      input_(LoadScript(options)),
      preferences_(OpenPreferences(options, store)),
      publisher_(&log_),
      ui_(runtime_),
      timings_(runtime_) {
    const std::filesystem::path content =
        FindContentFolder(options.Content, setup.Executable, setup.SourceContent);
    // A replay runs on the times it was recorded with, whatever the window does.
    std::unique_ptr<Engine::Clock> clock;
    if (input_) {
        clock = std::make_unique<Engine::ScriptedClock>(*input_);
    } else if (live.Clock) {
        clock = std::move(live.Clock);
    } else {
        clock = std::make_unique<Engine::FixedStepClock>();
    }
    // source points at the outermost layer so far. The layers are owned by members declared before
    // runtime_, so they are destroyed after it; live.Person is not owned here and stays null when
    // nobody plays.
    Engine::InputSource* source = input_ ? input_.get() : live.Person;
    // Seeded ahead of LoadScene, so that random numbers drawn from it during loading follow the
    // seed too.
    runtime_.GetRandom().Reseed(options.Seed);
    runtime_.SetPreferences(&preferences_);
    if (options.Level) {
        // Where the game reads it from as it loads, as its test script does.
        preferences_.SetInt(Levels::CurrentLevelKey, *options.Level);
    }
    runtime_.SetPublisher(&publisher_);
    // The engine's own widgets and shapes, which any content may use.
    Engine::Physics::RegisterTypes(runtime_.Types());
    Engine::RegisterUiTypes(runtime_.Types());
    Engine::RegisterFxTypes(runtime_.Types());
    Engine::MeshFilter::RegisterTypes(runtime_.Types());
    // Prepare runs after the engine's types are registered and before the load, the last moment at
    // which it can add types the scene file names.
    if (setup.Prepare) {
        setup.Prepare(runtime_);
    }
    try {
        runtime_.SetContentFolder(content);
        runtime_.LoadScene("scene.json");
    } catch (const Engine::EngineError& error) {
        throw HostError("the content in \"" + content.string() +
                        "\" could not be loaded: " + error.what());
    }
    if (options.Autopilot) {
        pilot_ = std::make_unique<Autopilot>(runtime_, source, std::move(live.PersonActs));
        source = pilot_.get();
    }
    // The button is looked up in the active scene, so this has to follow LoadScene.
    if (options.PressStart) {
        Engine::Ref<Engine::Button> button = FindStartButton(runtime_.ActiveScene());
        if (!button) {
            throw HostError("--press-start: the scene in \"" + content.string() +
                            "\" has no start button (no Quellbank.Environment names one)");
        }
        tap_ = std::make_unique<StartButtonTap>(std::move(button), source);
        source = tap_.get();
    }
    // Wrapped last, around input and clock alike: the recorder sees what pilot and tap added, and
    // the frame times go into the same recording.
    if (options.Record) {
        recorder_ = std::make_unique<Engine::InputRecorder>(source);
        source = recorder_.get();
        clock = std::make_unique<Engine::RecordingClock>(std::move(clock), *recorder_);
    }
    runtime_.SetClock(std::move(clock));
    runtime_.SetInputSource(source);
}

bool RunSession::ScreenFromScript() const {
    return input_ && input_->ScreenAt(0).has_value();
}

// frames_ is still the zero-based index of the coming frame here: the first frame asks the script
// for entry 0, and the observer afterwards gets 1.
void RunSession::RunFrame() {
    if (input_) {
        if (const std::optional<glm::ivec2> screen = input_->ScreenAt(frames_)) {
            runtime_.SetScreenSize(*screen);
        }
    }
    // Taken after the script's size is applied, so the recording holds the size this frame really
    // runs with.
    if (recorder_) {
        recorder_->RecordScreen(frames_, glm::ivec2(runtime_.ScreenSize()));
    }
    runtime_.RunFrame();
    ++frames_;
    observer_.AfterFrame(frames_, runtime_, publisher_);
}

// With neither option set this stays false and the caller decides when to stop; a frame limit of 0
// is done before the first frame.
bool RunSession::IsDone() const {
    if (options_.Frames && frames_ >= *options_.Frames) {
        return true;
    }
    return options_.UntilFinished && publisher_.HasGameFinished();
}

nlohmann::json RunSession::ReportSoFar() const {
    nlohmann::json report =
        BuildReport({frames_, options_.Seed, publisher_, preferences_, runtime_});
    report.update(observer_.Keys());
    report["timings"] = timings_.Report(runtime_);
    report["errors"] = Engine::Log::ErrorCount() - errorsBefore_;
    return report;
}

nlohmann::json RunSession::Finish(const nlohmann::json& extra) {
    // Gathered while the scene is still loaded, since UnloadScene below takes away what the report
    // reads from it.
    nlohmann::json report =
        BuildReport({frames_, options_.Seed, publisher_, preferences_, runtime_});
    report.update(observer_.Keys());
    report["timings"] = timings_.Report(runtime_);
    report.update(extra);
    // The run ends like a quit: the scene's teardown first, then the
    // preferences are kept, with anything the teardown wrote.
    runtime_.UnloadScene();
    // Kept in memory, by choice or for want of a home folder: nothing to write.
    const bool saved = preferences_.GetPath().empty() || preferences_.Save();
    if (recorder_) {
        try {
            recorder_->Save(*options_.Record);
        } catch (const Engine::ScriptedInputError& error) {
            throw HostError(error.what());
        }
    }
    // Set after extra is merged and the teardown and saves are through, so it counts their errors
    // and replaces an "errors" key in extra.
    report["errors"] = Engine::Log::ErrorCount() - errorsBefore_;
    if (options_.Report) {
        WriteReport(*options_.Report, report);
    }
    // Held back until now so that a failed save does not cost the run its report file.
    if (!saved) {
        throw HostError("the preferences could not be saved to \"" +
                        preferences_.GetPath().string() + "\"");
    }
    return report;
}

}  // namespace Quellbank::Host

#include "app/RunSession.h"

#include <fstream>
#include <system_error>

#include "app/ContentLocation.h"
#include "app/Report.h"
#include "engine/Clock.h"
#include "engine/ContentError.h"
#include "engine/MeshFilter.h"
#include "engine/PresentationTypes.h"
#include "game/Levels.h"

namespace Quellbank::Host {
namespace {

// Written aside and renamed into place, so a reader never sees half a report.
void WriteReport(const std::filesystem::path& path, const nlohmann::json& report) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << report.dump(2) << '\n';
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw HostError("the report \"" + path.string() + "\" could not be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw HostError("the report \"" + path.string() +
                        "\" could not be written: " + error.message());
    }
}

std::filesystem::path PreferencesPath(const HostOptions& options,
                                      RunSession::PreferenceStore store) {
    if (options.Preferences) {
        return *options.Preferences;
    }
    if (store == RunSession::PreferenceStore::Fresh) {
        return {};
    }
    std::filesystem::path path = Engine::Preferences::DefaultPath();
    if (path.empty()) {
        Engine::Log::Warning("no home folder was found: preferences are kept for this run only");
    }
    return path;
}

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

RunSession::RunSession(const HostOptions& options, const HeadlessSetup& setup,
                       PreferenceStore store)
    : options_(options),
      input_(LoadScript(options)),
      preferences_(PreferencesPath(options, store)),
      publisher_(&log_),
      ui_(runtime_) {
    const std::filesystem::path content =
        FindContentFolder(options.Content, setup.Executable, setup.SourceContent);
    runtime_.SetClock(std::make_unique<Engine::FixedStepClock>());
    runtime_.GetRandom().Reseed(options.Seed);
    runtime_.SetPreferences(&preferences_);
    if (options.Level) {
        // Where the game reads it from as it loads, as its test script does.
        preferences_.SetInt(Levels::CurrentLevelKey, *options.Level);
    }
    runtime_.SetPublisher(&publisher_);
    runtime_.SetInputSource(input_.get());
    // The engine's own widgets and shapes, which any content may use.
    Engine::RegisterPresentationTypes(runtime_.Types());
    Engine::MeshFilter::RegisterTypes(runtime_.Types());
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
    if (options.PressStart) {
        Engine::Ref<Engine::Button> button = FindStartButton(runtime_.ActiveScene());
        if (!button) {
            throw HostError("--press-start: the scene in \"" + content.string() +
                            "\" has no start button (no Quellbank.Environment names one)");
        }
        tap_ = std::make_unique<StartButtonTap>(std::move(button), input_.get());
        runtime_.SetInputSource(tap_.get());
    }
}

bool RunSession::IsDone(std::uint64_t frames) const {
    if (options_.Frames && frames >= *options_.Frames) {
        return true;
    }
    return options_.UntilFinished && publisher_.HasGameFinished();
}

nlohmann::json RunSession::Finish(std::uint64_t frames, const nlohmann::json& extra) {
    nlohmann::json report =
        BuildReport({frames, options_.Seed, publisher_, preferences_, runtime_});
    report.update(extra);
    // The run ends like a quit: the scene's teardown first, then the
    // preferences are kept, with anything the teardown wrote.
    runtime_.UnloadScene();
    const bool saved = preferences_.GetPath().empty() || preferences_.Save();
    if (options_.Report) {
        WriteReport(*options_.Report, report);
    }
    if (!saved) {
        throw HostError("the preferences could not be saved to \"" +
                        preferences_.GetPath().string() + "\"");
    }
    return report;
}

}  // namespace Quellbank::Host

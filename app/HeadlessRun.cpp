#include "app/HeadlessRun.h"

#include <fstream>
#include <memory>
#include <system_error>

#include "app/ContentLocation.h"
#include "app/Report.h"
#include "engine/Clock.h"
#include "engine/ContentError.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/RecordingPublisher.h"
#include "engine/Runtime.h"
#include "engine/ScriptedInput.h"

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

std::filesystem::path PreferencesPath(const HostOptions& options) {
    if (options.Preferences) {
        return *options.Preferences;
    }
    std::filesystem::path path = Engine::Preferences::DefaultPath();
    if (path.empty()) {
        Engine::Log::Warning("no home folder was found: preferences are kept for this run only");
    }
    return path;
}

}  // namespace

nlohmann::json RunHeadless(const HostOptions& options, const HeadlessSetup& setup) {
    const std::filesystem::path content =
        FindContentFolder(options.Content, setup.Executable, setup.SourceContent);

    std::unique_ptr<Engine::ScriptedInput> input;
    if (options.Input) {
        try {
            input = std::make_unique<Engine::ScriptedInput>(
                Engine::ScriptedInput::Load(*options.Input));
        } catch (const Engine::ScriptedInputError& error) {
            throw HostError(error.what());
        }
    }

    Engine::Preferences preferences(PreferencesPath(options));
    Engine::LogPublisher log;
    Engine::RecordingPublisher publisher(&log);
    Engine::Runtime runtime;
    runtime.SetClock(std::make_unique<Engine::FixedStepClock>());
    runtime.GetRandom().Reseed(options.Seed);
    runtime.SetPreferences(&preferences);
    runtime.SetPublisher(&publisher);
    runtime.SetInputSource(input.get());
    if (setup.Prepare) {
        setup.Prepare(runtime);
    }
    try {
        runtime.SetContentFolder(content);
        runtime.LoadScene("scene.json");
    } catch (const Engine::EngineError& error) {
        throw HostError("the content in \"" + content.string() +
                        "\" could not be loaded: " + error.what());
    }

    std::uint64_t frames = 0;
    const std::uint64_t most = options.Frames.value_or(0);
    while (frames < most) {
        runtime.RunFrame();
        ++frames;
        if (options.UntilFinished && publisher.HasGameFinished()) {
            break;
        }
    }

    const nlohmann::json report =
        BuildReport({frames, options.Seed, publisher, preferences, runtime});
    // The run ends like a quit: the scene's teardown first, then the
    // preferences are kept, with anything the teardown wrote.
    runtime.UnloadScene();
    const bool saved = preferences.GetPath().empty() || preferences.Save();
    if (options.Report) {
        WriteReport(*options.Report, report);
    }
    if (!saved) {
        throw HostError("the preferences could not be saved to \"" +
                        preferences.GetPath().string() + "\"");
    }
    return report;
}

}  // namespace Quellbank::Host

/*
 * Runs the game's host inside the test process and lets a test look at what came of it. The
 * constructor makes a temporary folder, Run builds a headless command line around it, and Report
 * reads back the JSON file that the run wrote there. The preferences file stays between the Run
 * calls of one test, so a later run sees what an earlier one stored.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Host.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "game/GameTypes.h"

namespace GameTest {

inline const std::filesystem::path MenuContent = std::filesystem::path(QB_GAME_FIXTURES) / "menu";
inline const std::filesystem::path ShippedContent = QB_SOURCE_CONTENT;

// The host with the game's content types, in-process, with a folder of its
// own for preferences, reports and scripts.
class GameHost : public testing::Test {
  protected:
    // The process id keeps test programs running side by side apart, and the counter the fixtures
    // within one: process 4242 gets quellbank-game-host-4242-0, then -1.
    GameHost() {
        Engine::Log::SetStandardError(false);
        static std::atomic<int> counter{0};
        root =
            std::filesystem::temp_directory_path() /
            ("quellbank-game-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root);
        setup.SourceContent = root / "no-source-tree";
        // Without these types the scene's components would be unknown names and the load would
        // fail.
        setup.Prepare = [](Engine::Runtime& runtime) {
            Quellbank::RegisterGameTypes(runtime.Types());
        };
    }
    ~GameHost() override {
        // The error_code overload reports failure without throwing, which matters in a destructor,
        // where an escaping exception ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        Engine::Log::SetStandardError(true);
    }

    // A headless run with preferences and the report in the test's folder.
    int Run(std::vector<std::string> more, const std::filesystem::path& content = MenuContent) {
        std::vector<std::string> arguments = {"--headless",
                                              "--content",
                                              content.string(),
                                              "--prefs",
                                              (root / "prefs.json").string(),
                                              "--report",
                                              (root / "report.json").string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        // The texts are those of the latest run only. The report file is not cleared, so check the
        // status before reading it.
        out.str("");
        err.str("");
        return Quellbank::Host::RunHost(arguments, setup, out, err);
    }
    nlohmann::json Report() const {
        std::ifstream in(root / "report.json");
        return nlohmann::json::parse(in);
    }

    std::filesystem::path root;
    Quellbank::Host::HeadlessSetup setup;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace GameTest

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace Engine {
class Preferences;
class RecordingPublisher;
class Runtime;
}  // namespace Engine

namespace Quellbank::Host {

// What a headless run leaves behind for its report.
struct RunRecord {
    std::uint64_t Frames = 0;
    std::uint32_t Seed = 0;
    const Engine::RecordingPublisher& Publisher;
    const Engine::Preferences& Preferences;
    const Engine::Runtime& Runtime;
};

// The report: one key per entry of the table in Report.cpp.
nlohmann::json BuildReport(const RunRecord& run);

// The float as written at its shortest (0.1, not 0.10000000149011612), for
// every number of the report that the game keeps in single precision.
double Shortest(float value);

}  // namespace Quellbank::Host

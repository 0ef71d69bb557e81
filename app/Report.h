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

}  // namespace Quellbank::Host

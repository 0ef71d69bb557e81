/*
 * Builds the report as one JSON object by walking a table that pairs each key with a function
 * reading the RunRecord. The record holds references, so the publisher, preferences and runtime
 * must still be alive when BuildReport runs.
 */
#include "app/Report.h"

#include <charconv>

#include "app/GameReport.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"

namespace Quellbank::Host {

// to_chars writes the fewest digits that read back as the same float, and from_chars parses them
// as a double: 1.2f becomes "1.2" and then the double nearest 1.2. The text has no terminating
// zero, so its end pointer must be passed on.
double Shortest(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0.0;
    std::from_chars(text, end, shortest);
    return shortest;
}

namespace {

nlohmann::json Notifications(const RunRecord& run) {
    // Starting from an array makes a run without notifications report [] rather than null.
    nlohmann::json list = nlohmann::json::array();
    for (const Engine::PublisherNotification& sent : run.Publisher.Notifications()) {
        if (sent.What == Engine::PublisherNotification::Kind::GameStarted) {
            list.push_back({{"name", "GameStarted"}, {"level", sent.Level}});
        } else {
            list.push_back({{"name", "GameFinished"},
                            {"levelComplete", sent.LevelComplete},
                            {"score", Shortest(sent.Score)}});
        }
    }
    return list;
}

nlohmann::json PreferenceValues(const RunRecord& run) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : run.Preferences.All()) {
        values[key] = value;
    }
    return values;
}

// Value is a plain function pointer, so a lambda in the table cannot capture; what it needs must
// come from the record.
struct ReportKey {
    const char* Name;
    nlohmann::json (*Value)(const RunRecord&);
};

// A new key for the report is one line here.
const ReportKey Keys[] = {
    {"frames", [](const RunRecord& run) -> nlohmann::json { return run.Frames; }},
    {"seed", [](const RunRecord& run) -> nlohmann::json { return run.Seed; }},
    {"notifications", Notifications},
    {"preferences", PreferenceValues},
    {"sceneObjects",
     [](const RunRecord& run) -> nlohmann::json {
         // Without a scene the count is 0, and ActiveScene is not called.
         return run.Runtime.HasScene() ? run.Runtime.ActiveScene().ObjectCount() : 0;
     }},
    {"activePlatformSet", ActivePlatformSet},
    {"currentLevel", CurrentLevel},
    {"entities", EntityCounts},
};

}  // namespace

nlohmann::json BuildReport(const RunRecord& run) {
    nlohmann::json report = nlohmann::json::object();
    for (const ReportKey& key : Keys) {
        // Names must be unique, since a repeated one would overwrite the earlier value.
        report[key.Name] = key.Value(run);
    }
    return report;
}

}  // namespace Quellbank::Host

/*
 * Sends messages to registered sinks, to standard error and to an optional file. All functions
 * share one LogState, made at first use. Write serves the sinks first and applies the minimum
 * level only to the other two outputs. A sink stays registered until the handle that holds its id
 * is destroyed or assigned over.
 */
#include "engine/Log.h"

#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool standardError = true;
    std::ofstream file;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Ids start at 1 because 0 marks a handle that owns no sink.
    int nextSink = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Sinks see everything: a test that captures the log must not depend on
    // the level a tool happens to run with.
    for (auto& [id, sink] : state.sinks) {
        sink(level, message);
    }
    if (level < state.minimum) {
        return;
    }
    if (state.standardError) {
        std::cerr << "quellbank: " << LevelName(level) << ": " << message << '\n';
    }
    if (state.file.is_open()) {
        state.file << LevelName(level) << ": " << message << '\n';
        // Flushed at each message, so that earlier lines are not lost in a buffer if the program
        // crashes.
        state.file.flush();
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}

void Log::SetStandardError(bool enabled) {
    State().standardError = enabled;
}

bool Log::SetFile(const std::filesystem::path& path) {
    LogState& state = State();
    state.file.close();
    // Closing a stream with no open file sets its fail bit; this clears that and any earlier write
    // error.
    state.file.clear();
    if (path.empty()) {
        return true;
    }
    state.file.open(path, std::ios::app);
    return state.file.is_open();
}

Log::SinkHandle Log::AddSink(Sink sink) {
    LogState& state = State();
    const int id = state.nextSink++;
    state.sinks.emplace_back(id, std::move(sink));
    return SinkHandle(id);
}

Log::SinkHandle& Log::SinkHandle::operator=(SinkHandle&& other) noexcept {
    if (this != &other) {
        // The temporary takes over this handle's present sink and removes it at the end of the
        // block.
        SinkHandle old(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Log::SinkHandle::~SinkHandle() {
    if (id_ == 0) {
        return;
    }
    auto& sinks = State().sinks;
    std::erase_if(sinks, [this](const auto& entry) { return entry.first == id_; });
}

}  // namespace Engine

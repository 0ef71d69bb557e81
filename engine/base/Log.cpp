/*
 * Sends each line through one process-wide state guarded by a single mutex: first the error count,
 * then the sinks, then standard error and the file if the level passes the minimum. A SinkHandle
 * owns a sink's registration by id and ends it when destroyed.
 */
#include "engine/base/Log.h"

#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::uint64_t errors = 0;
    LogLevel minimum = LogLevel::Info;
    bool standardError = true;
    std::ofstream file;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
};

LogState& State() {
    // Built on first use, so code that logs during static initialization elsewhere still finds a
    // ready state.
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
    // Held while the sinks run. The mutex is not recursive, so a sink must not call back into Log
    // or destroy a SinkHandle that holds an id.
    const std::lock_guard lock(state.mutex);
    if (level == LogLevel::Error) {
        ++state.errors;
    }
    // Sinks see everything: a test that captures the log must not depend on
    // the level a tool happens to run with.
    for (auto& [id, sink] : state.sinks) {
        sink(level, message);
    }
    // With the minimum at Warning (2), an Info line (1) stops here, after the sinks have had it.
    if (level < state.minimum) {
        return;
    }
    if (state.standardError) {
        std::cerr << "quellbank: " << LevelName(level) << ": " << message << '\n';
    }
    if (state.file.is_open()) {
        state.file << LevelName(level) << ": " << message << '\n';
        state.file.flush();
    }
}

std::uint64_t Log::ErrorCount() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.errors;
}

void Log::SetMinimumLevel(LogLevel level) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.minimum = level;
}

void Log::SetStandardError(bool enabled) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.standardError = enabled;
}

bool Log::SetFile(const std::filesystem::path& path) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.file.close();
    // Closing a stream that has no open file sets its fail bit, which this resets.
    state.file.clear();
    if (path.empty()) {
        return true;
    }
    state.file.open(path, std::ios::app);
    return state.file.is_open();
}

Log::SinkHandle Log::AddSink(Sink sink) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // Ids start at 1 because 0 marks a handle that owns no sink.
    const int id = state.nextSink++;
    state.sinks.emplace_back(id, std::move(sink));
    return SinkHandle(id);
}

Log::SinkHandle& Log::SinkHandle::operator=(SinkHandle&& other) noexcept {
    if (this != &other) {
        // Takes over the current id, so the sink this handle held is unregistered when old goes
        // out of scope. The self-assignment test above keeps a handle from dropping its own sink.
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
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // Under the lock no Write can be halfway through the sinks, so this one is not called again
    // once the destructor returns.
    std::erase_if(state.sinks, [this](const auto& entry) { return entry.first == id_; });
}

}  // namespace Engine

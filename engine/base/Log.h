#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's log: lines go to standard error and, once a file is set, to that
// file too. Sinks let tests and tools see every line as it is written. Any
// thread may write; lines are never interleaved.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Lines below this level are dropped (Info by default).
    static void SetMinimumLevel(LogLevel level);
    // Appends to path from now on; an empty path stops writing a file. Returns
    // false (and keeps logging to standard error) when the file cannot be opened.
    static bool SetFile(const std::filesystem::path& path);
    // Silences standard error, for tools whose output is their report.
    static void SetStandardError(bool enabled);

    // Errors written since the program started, whatever the minimum level.
    // A run notes the count as it begins; the difference at its end is how
    // many errors it logged.
    static std::uint64_t ErrorCount();

    // A sink receives every line written while its handle lives, on the
    // thread that wrote it. It must not write to the log itself.
    class [[nodiscard]] SinkHandle {
      public:
        SinkHandle() = default;
        explicit SinkHandle(int id) : id_(id) {}
        SinkHandle(SinkHandle&& other) noexcept : id_(other.id_) { other.id_ = 0; }
        SinkHandle& operator=(SinkHandle&& other) noexcept;
        SinkHandle(const SinkHandle&) = delete;
        SinkHandle& operator=(const SinkHandle&) = delete;
        ~SinkHandle();

      private:
        int id_ = 0;
    };
    static SinkHandle AddSink(Sink sink);

    static std::string_view LevelName(LogLevel level);
};

}  // namespace Engine

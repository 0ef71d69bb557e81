#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace EngineTest {

// Every hook of every Probe, in the order they ran: "A.create", "A.update"...
struct Journal {
    std::vector<std::string> Lines;
    void Add(std::string line) { Lines.push_back(std::move(line)); }
    void Clear() { Lines.clear(); }
};

// A behaviour that writes its hooks into the current journal and can be told
// to do something in any of them.
class Probe : public Engine::Behaviour {
  public:
    static inline Journal* Current = nullptr;

    explicit Probe(std::string label = "probe") : Label(std::move(label)) {}

    std::string Label;
    std::function<void(Probe&)> WhenCreated, WhenStarted, WhenUpdated, WhenTornDown;

    static void DescribeFields(Engine::Fields<Probe>& fields) {
        fields.Field("label", &Probe::Label).Optional();
    }

  protected:
    void Note(const char* hook) {
        if (Current != nullptr) {
            Current->Add(Label + "." + hook);
        }
    }
    void OnCreate() override { Run("create", WhenCreated); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Run("start", WhenStarted); }
    void OnUpdate() override { Run("update", WhenUpdated); }
    void OnTeardown() override { Run("teardown", WhenTornDown); }

  private:
    void Run(const char* hook, const std::function<void(Probe&)>& action) {
        Note(hook);
        if (action) {
            action(*this);
        }
    }
};

// A runtime whose journal sees every probe, with a quiet log.
class EngineFixture {
  public:
    EngineFixture() {
        Probe::Current = &journal;
        Engine::Log::SetStandardError(false);
        runtime.Types().RegisterComponent<Probe>("Test.Probe");
    }
    ~EngineFixture() {
        Probe::Current = nullptr;
        Engine::Log::SetStandardError(true);
    }

    Engine::Ref<Probe> AddProbe(Engine::SceneObject& object, std::string label) {
        return object.AddComponent<Probe>(std::move(label));
    }

    Journal journal;
    Engine::Runtime runtime;
};

// Every error line the log writes while it lives.
class LogCapture {
  public:
    LogCapture()
        : sink_(Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view line) {
              if (level >= Engine::LogLevel::Warning) {
                  Lines.emplace_back(line);
              }
          })) {}
    std::vector<std::string> Lines;

  private:
    Engine::Log::SinkHandle sink_;
};

// A content folder of its own in the temporary directory, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("quellbank-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "content");
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;

    // The folder above the content folder, for files that content must not reach.
    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Content() const { return root_ / "content"; }

    void Write(const std::string& relative, const std::string& text) const {
        const auto path = Content() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace EngineTest

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/Ecs.h"
#include "engine/core/Behaviour.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace BridgeTest {

// Runs a group's run phase from the update step, as the game's roots do, so
// the contacts of a frame's physics steps are seen by that frame's run.
class GroupRunner final : public Engine::Behaviour {
  public:
    Ecs::Systems* Group = nullptr;

  protected:
    void OnUpdate() override {
        if (Group != nullptr && Group->IsInitialized()) {
            Group->Run();
        }
    }
};

// Counts, in each run phase, the entities carrying T.
template <class T>
class CountingSystem final : public Ecs::System {
  public:
    explicit CountingSystem(std::vector<std::size_t>& counts) : counts_(counts) {}
    void Run() { counts_.push_back(_filter->GetEntitiesCount()); }

  private:
    std::vector<std::size_t>& counts_;
    Ecs::Injected<Ecs::Filter<T>> _filter{this};
};

// Keeps a copy of every T it sees in a run phase.
template <class T>
class CapturingSystem final : public Ecs::System {
  public:
    explicit CapturingSystem(std::vector<T>& captured) : captured_(captured) {}
    void Run() {
        for (std::size_t i = 0; i < _filter->GetEntitiesCount(); ++i) {
            captured_.push_back(_filter->Get1(i));
        }
    }

  private:
    std::vector<T>& captured_;
    Ecs::Injected<Ecs::Filter<T>> _filter{this};
};

// A runtime with an empty scene, a world and a group, and the log's lines.
class BridgeFixture {
  public:
    BridgeFixture() : scene(runtime.CreateEmptyScene("bridge test")), systems(world) {
        sink = Engine::Log::AddSink([this](Engine::LogLevel, std::string_view line) {
            logLines.emplace_back(line);
        });
        Engine::Log::SetStandardError(false);
    }
    ~BridgeFixture() { Engine::Log::SetStandardError(true); }

    // Initialises the group and has it run every frame.
    void Start() {
        systems.Init();
        scene.CreateObject("runner")->AddComponent<GroupRunner>()->Group = &systems;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.RunFrame();
        }
    }
    int LogLinesContaining(const std::string& text) const {
        int found = 0;
        for (const std::string& line : logLines) {
            found += line.find(text) != std::string::npos ? 1 : 0;
        }
        return found;
    }

    Engine::Runtime runtime;
    Engine::Scene& scene;
    Ecs::World world;
    Ecs::Systems systems;
    std::vector<std::string> logLines;
    Engine::Log::SinkHandle sink;
};

}  // namespace BridgeTest

#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "ecs/Systems.h"
#include "ecs/World.h"
#include "engine/base/Log.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/fx/MeshFilter.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"
#include "game/ApplicationRoot.h"
#include "game/Environment.h"
#include "game/GameTypes.h"
#include "game/GameplayRoot.h"

namespace GameTest {

inline const std::filesystem::path Fixtures = QB_GAME_FIXTURES;
inline const std::filesystem::path ShippedContent = QB_SOURCE_CONTENT;

// A folder of its own in the temporary directory, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        root_ =
            std::filesystem::temp_directory_path() /
            ("quellbank-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Input written by the test: what is queued is reported in the next frame.
class ManualInput final : public Engine::InputSource {
  public:
    void Poll(std::uint64_t, Engine::Input& input) override {
        for (auto& action : queued_) {
            action(input);
        }
        queued_.clear();
    }
    void Queue(std::function<void(Engine::Input&)> action) { queued_.push_back(std::move(action)); }
    // A press and a release within one frame: a click for the UI.
    void Tap(glm::vec2 at) {
        Queue([at](Engine::Input& input) {
            input.MovePointer(at);
            input.PressPointer();
            input.ReleasePointer();
        });
    }
    void PressKey(Engine::Key key) {
        Queue([key](Engine::Input& input) { input.PressKey(key); });
    }

  private:
    std::vector<std::function<void(Engine::Input&)>> queued_;
};

// Runs a test's own system group in the frame's update step, where the
// gameplay root runs its own, so that input, physics, tweens and routines fall
// around it as they do in a game. A group whose init failed stays idle.
class GroupRunner final : public Engine::Behaviour {
  public:
    explicit GroupRunner(Ecs::Systems& systems) : systems_(&systems) {}

  protected:
    void OnUpdate() override {
        if (systems_->IsInitialized()) {
            systems_->Run();
        }
    }

  private:
    Ecs::Systems* systems_;
};

// Every warning and error the log writes while it lives.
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

// How many entities of the world carry the component type of this name
// (without its namespace); 0 when the world never used the type.
inline std::size_t CountOf(const Ecs::World& world, std::string_view typeName) {
    for (const Ecs::PoolBase* pool : world.GetPools()) {
        const std::string& name = pool->GetTypeName();
        const auto colon = name.rfind("::");
        if ((colon == std::string::npos ? name : name.substr(colon + 2)) == typeName) {
            return pool->GetCount();
        }
    }
    return 0;
}

// The game as the host runs it: the game's content types, preferences in a
// file of their own, a recording publisher, input written by the test and the
// UI's pointer events, with a content folder of its own.
class GameRun {
  public:
    GameRun() : preferences_(folder_.Root() / "preferences.json") {
        Engine::Log::SetStandardError(false);
        runtime.SetPreferences(&preferences_);
        runtime.SetPublisher(&publisher);
        runtime.SetInputSource(&input);
        // The shapes the host adds for any content, then the game's own types.
        Engine::MeshFilter::RegisterTypes(runtime.Types());
        Quellbank::RegisterGameTypes(runtime.Types());
    }
    ~GameRun() {
        if (runtime.HasScene()) {
            runtime.UnloadScene();
        }
        Engine::Log::SetStandardError(true);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    Engine::Preferences& Preferences() { return preferences_; }
    const std::filesystem::path& PreferencesFile() const { return preferences_.GetPath(); }

    // Loads scene.json of the content folder.
    void Load(const std::filesystem::path& content) {
        runtime.SetContentFolder(content);
        runtime.LoadScene("scene.json");
    }
    // A copy of a fixture folder whose scene the test may change first.
    std::filesystem::path CopyFixture(const std::string& name,
                                      const std::function<void(nlohmann::json&)>& change) {
        const std::filesystem::path copy = folder_.Root() / name;
        std::filesystem::copy(Fixtures / name, copy, std::filesystem::copy_options::recursive);
        std::ifstream in(copy / "scene.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        in.close();
        change(scene);
        std::ofstream(copy / "scene.json") << scene.dump(2);
        return copy;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.RunFrame();
        }
    }

    Engine::Scene& Scene() { return runtime.ActiveScene(); }
    Quellbank::ApplicationRoot& Application() {
        return *Scene().FindObjectOfType<Quellbank::ApplicationRoot>(true);
    }
    Quellbank::GameplayRoot& Gameplay() {
        return *Scene().FindObjectOfType<Quellbank::GameplayRoot>(true);
    }
    Quellbank::Environment& Environment() {
        return *Scene().FindObjectOfType<Quellbank::Environment>(true);
    }
    Engine::Button& StartButton() { return *Environment().CanvasEnv().StartGameButton(); }
    Engine::Button& RestartButton() { return *Environment().CanvasEnv().RestartGameButton(); }

    // Taps the middle of the button's rectangle in the next frame, and runs it.
    void Click(Engine::Button& button) {
        input.Tap(button.GetComponent<Engine::UiRect>()->WorldRect().Center());
        runtime.RunFrame();
    }

    // The root of platform set 1, 2 or 3.
    Engine::Ref<Engine::Transform> PlatformRoot(int set) {
        Quellbank::Environment& environment = Environment();
        return set == 1   ? environment.PlatformsLevel1()
               : set == 2 ? environment.PlatformsLevel2()
                          : environment.PlatformsLevel3();
    }
    // Numbers of the platform sets whose roots are active.
    std::vector<int> ActivePlatformSets() {
        std::vector<int> active;
        for (int set = 1; set <= 3; ++set) {
            if (PlatformRoot(set)->Object().ActiveSelf()) {
                active.push_back(set);
            }
        }
        return active;
    }

  private:
    TempFolder folder_;
    Engine::Preferences preferences_;

  public:
    Engine::RecordingPublisher publisher;
    ManualInput input;
    // After the services it uses, so it goes first.
    Engine::Runtime runtime;
    Engine::UiEventSystem ui{runtime};
};

}  // namespace GameTest

#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/FrameHooks.h"
#include "engine/base/FrameTimings.h"
#include "engine/base/Publisher.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystems.h"
#include "engine/core/TypeRegistry.h"
#include "engine/files/ContentFolder.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/sound/SoundPlayer.h"

namespace Engine {

// The engine for one run: the active scene and the frame loop, with the
// services scripts reach through it (time, random, input, preferences, the
// publisher, the sounds). It keeps them across scene loads.
//
// A frame, in order (RunFrame):
//   1. input: the input source is polled; then the AfterInput hooks (UI events);
//   2. physics: the FixedStep hooks, once per fixed step of 0.02 s that the
//      frame's time allows, at most MaxFixedStepsPerFrame (time beyond that is
//      dropped, so a stall does not snowball);
//   3. start for behaviours that have not started yet, then update of all;
//   4. routines whose waits are over; then the AfterRoutines hooks (tweens);
//   5. the Render hooks;
//   6. end of frame: deferred destroys, then a requested scene load.
// Each of these phases is timed (Timings).
class Runtime {
  public:
    static constexpr int MaxFixedStepsPerFrame = 5;
    static constexpr glm::vec2 DefaultScreenSize{1080.0f, 1920.0f};

    // A headless runtime: a fixed 1/60 s clock, random seed 1, no input,
    // preferences in memory only and notifications to the log, until told
    // otherwise.
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime made last that still exists, for code that has no component
    // to ask (the systems of a group). EngineError when there is none.
    static Runtime& Current();

    TypeRegistry& Types() { return types_; }
    FrameHooks& Hooks() { return hooks_; }
    // The per-runtime state of the modules above the core; it goes with the
    // runtime, after the scene.
    Engine::Subsystems& Subsystems() { return subsystems_; }
    const Engine::Subsystems& Subsystems() const { return subsystems_; }
    // What the frames and their phases took, over every frame run so far.
    const FrameTimings& Timings() const { return timings_; }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Random& GetRandom() { return random_; }
    const Input& GetInput() const { return input_; }
    Preferences& GetPreferences() { return *preferences_; }
    Publisher& GetPublisher() { return *publisher_; }
    // Silent unless a device was given: headless runs and tests play nothing.
    SoundPlayer& Sounds() { return *sounds_; }
    glm::vec2 ScreenSize() const { return screenSize_; }

    // The services below are not owned and must outlive the runtime (or be
    // replaced first); null returns to the runtime's own default.
    void SetInputSource(InputSource* source);
    void SetPreferences(Preferences* preferences);
    void SetPublisher(Publisher* publisher);
    void SetSoundPlayer(SoundPlayer* sounds);
    void SetClock(std::unique_ptr<Clock> clock);
    // Throws EngineError for a size that is not positive.
    void SetScreenSize(glm::vec2 size);
    // Throws EngineError when root is not a folder.
    void SetContentFolder(const std::filesystem::path& root);
    const ContentFolder* GetContentFolder() const { return contentFolder_.get(); }

    bool HasScene() const { return scene_ != nullptr; }
    // EngineError when there is none.
    Scene& ActiveScene() const;
    // Replaces the active scene now with an empty one (for scenes built in
    // code); not during a frame.
    Scene& CreateEmptyScene(std::string name);
    // Replaces the active scene now with the scene file at path in the content
    // folder; not during a frame. Throws ContentError, leaving the active scene
    // as it was, when the file cannot be loaded.
    Scene& LoadScene(const std::string& path);
    // Tears the active scene down now, leaving none; not during a frame.
    void UnloadScene();
    // Loads the scene file at the end of this frame (the last request wins).
    // The old scene is torn down only once the new one has been read in full;
    // if it cannot be, the error is logged and the old scene goes on.
    void RequestSceneLoad(std::string path);
    // The active scene, again from its content, at the end of this frame.
    void ReloadScene();

    // Runs one frame. Throws EngineError without a scene, or when called from
    // inside a frame.
    void RunFrame();
    bool IsInFrame() const { return inFrame_; }

  private:
    void LoadInto(const std::string& path);

    TypeRegistry types_;
    FrameHooks hooks_;
    // After the hooks, which subsystems hold registrations with.
    Engine::Subsystems subsystems_;
    FrameTimings timings_;
    Time time_;
    Random random_;
    Input input_;
    std::unique_ptr<InputSource> noInput_;
    InputSource* inputSource_;
    std::unique_ptr<Preferences> ownPreferences_;
    Preferences* preferences_;
    LogPublisher logPublisher_;
    Publisher* publisher_;
    SilentSoundPlayer silence_;
    SoundPlayer* sounds_;
    std::unique_ptr<Clock> clock_;
    glm::vec2 screenSize_ = DefaultScreenSize;
    std::unique_ptr<ContentFolder> contentFolder_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingLoad_;
    double fixedStepTime_ = 0.0;
    bool inFrame_ = false;
};

}  // namespace Engine

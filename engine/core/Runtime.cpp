/*
 * Owns the active scene and drives it frame by frame, together with the services that scripts use.
 * Each replaceable service is reached through a pointer that falls back to a default owned by the
 * runtime, so the getters need no null check. RunFrame passes one time delta through input, fixed
 * steps, scene updates, routines and rendering, and carries out a requested load last. The
 * inFrame_ flag keeps the direct scene changes out of a running frame, while RequestSceneLoad only
 * stores a path for its end.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <vector>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/core/ContentLoader.h"
#include "engine/files/ContentError.h"

namespace Engine {
namespace {

class NoInput final : public InputSource {
  public:
    void Poll(std::uint64_t, Input&) override {}
};

// Every runtime that exists, oldest first.
std::vector<Runtime*>& LiveRuntimes() {
    static std::vector<Runtime*> runtimes;
    return runtimes;
}

// A sum of fixed steps carries rounding error; five frames of 1/60 s hold
// exactly one 0.02 s step, not one a hair short of it.
constexpr double StepTolerance = 1e-9;

}  // namespace

// Members are initialised in the order the class declares them, so noInput_ and ownPreferences_
// must stay declared ahead of the raw pointers that are set from them.
Runtime::Runtime()
    : noInput_(std::make_unique<NoInput>()),
      inputSource_(noInput_.get()),
      ownPreferences_(std::make_unique<Preferences>(std::filesystem::path())),
      preferences_(ownPreferences_.get()),
      publisher_(&logPublisher_),
      sounds_(&silence_),
      clock_(std::make_unique<FixedStepClock>()) {
    LiveRuntimes().push_back(this);
}

Runtime::~Runtime() {
    // The scene goes first: its teardown hooks may still use the services.
    if (scene_) {
        scene_->Teardown();
        scene_.reset();
    }
    subsystems_.Clear();
    // Erased by value, so runtimes may be destroyed in any order and Current still finds the
    // newest one left.
    std::erase(LiveRuntimes(), this);
}

Runtime& Runtime::Current() {
    if (LiveRuntimes().empty()) {
        throw EngineError("no engine runtime exists");
    }
    return *LiveRuntimes().back();
}

void Runtime::SetInputSource(InputSource* source) {
    inputSource_ = source != nullptr ? source : noInput_.get();
}

void Runtime::SetPreferences(Preferences* preferences) {
    preferences_ = preferences != nullptr ? preferences : ownPreferences_.get();
}

void Runtime::SetPublisher(Publisher* publisher) {
    publisher_ = publisher != nullptr ? publisher : &logPublisher_;
}

void Runtime::SetSoundPlayer(SoundPlayer* sounds) {
    sounds_ = sounds != nullptr ? sounds : &silence_;
}

void Runtime::SetClock(std::unique_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_unique<FixedStepClock>();
}

void Runtime::SetScreenSize(glm::vec2 size) {
    // Written as a negated test so that NaN is refused too; size.x <= 0 would let it through.
    if (!(size.x > 0.0f && size.y > 0.0f)) {
        throw EngineError("a screen needs a positive width and height");
    }
    screenSize_ = size;
}

void Runtime::SetContentFolder(const std::filesystem::path& root) {
    contentFolder_ = std::make_unique<ContentFolder>(root);
}

Scene& Runtime::ActiveScene() const {
    if (!scene_) {
        throw EngineError("no scene is loaded");
    }
    return *scene_;
}

Scene& Runtime::CreateEmptyScene(std::string name) {
    if (inFrame_) {
        throw EngineError("a scene cannot be replaced during a frame; use RequestSceneLoad");
    }
    if (scene_) {
        scene_->Teardown();
    }
    scene_ = std::make_unique<Scene>(*this, std::move(name));
    return *scene_;
}

void Runtime::UnloadScene() {
    if (inFrame_) {
        throw EngineError("a scene cannot be unloaded during a frame");
    }
    if (scene_) {
        scene_->Teardown();
        scene_.reset();
    }
    // Cleared after the teardown, so a load requested earlier or by a teardown hook is dropped as
    // well.
    pendingLoad_.reset();
}

Scene& Runtime::LoadScene(const std::string& path) {
    if (inFrame_) {
        throw EngineError("a scene cannot be replaced during a frame; use RequestSceneLoad");
    }
    LoadInto(path);
    return *scene_;
}

// Reads the new scene in full before touching the old one, so an exception from the loader leaves
// the active scene in place. The scene is named after its normalised path, which is what lets
// ReloadScene use the name as a path.
void Runtime::LoadInto(const std::string& path) {
    if (!contentFolder_) {
        throw EngineError("no content folder is set, so \"" + path + "\" cannot be loaded");
    }
    std::string name;
    try {
        name = ContentFolder::Normalize(path);
    } catch (const ContentPathError& error) {
        throw ContentError(path, "", error.what());
    }
    auto scene = std::make_unique<Scene>(*this, name);
    ContentLoader loader(*contentFolder_, types_);
    ContentLoader::LoadedScene loaded = loader.LoadScene(path, *scene);
    if (scene_) {
        scene_->Teardown();
        scene_.reset();
    }
    // Active before the first OnCreate, so that scripts being created find it.
    scene_ = std::move(scene);
    scene_->SetContent(std::move(loaded.Content));
    scene_->Adopt(std::move(loaded.Objects));
}

void Runtime::RequestSceneLoad(std::string path) {
    pendingLoad_ = std::move(path);
}

void Runtime::ReloadScene() {
    RequestSceneLoad(ActiveScene().Name());
}

void Runtime::RunFrame() {
    if (inFrame_) {
        throw EngineError("RunFrame was called from inside a frame");
    }
    if (!scene_) {
        throw EngineError("no scene is loaded, so there is no frame to run");
    }
    // Resets the flag on every way out, including an exception from a hook or script; otherwise
    // each later RunFrame would be refused.
    struct FrameGuard {
        bool& inFrame;
        ~FrameGuard() { inFrame = false; }
    } guard{inFrame_};
    inFrame_ = true;

    timings_.BeginFrame();
    const double delta = clock_->NextDelta(time_);
    time_.BeginFrame(delta);
    sounds_->BeginFrame();

    input_.Update(time_.Frame(), *inputSource_);
    hooks_.Run(FramePoint::AfterInput, delta);
    timings_.EndPhase(FramePhase::Input);

    // Time short of a whole step is carried over. At 1/60 s a frame, the first frame runs no step;
    // the second has about 0.0333 s, runs one step of 0.02 s and keeps about 0.0133 s.
    fixedStepTime_ += delta;
    for (int steps = 0;
         steps < MaxFixedStepsPerFrame && fixedStepTime_ + StepTolerance >= Time::FixedDeltaTime;
         ++steps) {
        fixedStepTime_ -= Time::FixedDeltaTime;
        timings_.BeginPhysicsStep();
        hooks_.Run(FramePoint::FixedStep, Time::FixedDeltaTime);
        timings_.EndPhysicsStep();
    }
    // Still a whole step owed after the cap: a stall, whose time is dropped.
    if (fixedStepTime_ + StepTolerance >= Time::FixedDeltaTime) {
        // After a 0.5 s frame, five steps use 0.1 s and the remaining 0.4 s is discarded here.
        fixedStepTime_ = 0.0;
    }
    // The tolerance can let a step run a hair early, which leaves a tiny negative remainder.
    fixedStepTime_ = std::max(fixedStepTime_, 0.0);
    timings_.EndPhase(FramePhase::Physics);

    scene_->RunStart();
    scene_->RunUpdate();
    timings_.EndPhase(FramePhase::Behaviours);
    scene_->RunRoutines();
    timings_.EndPhase(FramePhase::Routines);
    hooks_.Run(FramePoint::AfterRoutines, delta);
    timings_.EndPhase(FramePhase::Tweens);
    hooks_.Run(FramePoint::Render, delta);
    timings_.EndPhase(FramePhase::Render);
    scene_->RunEndOfFrame();

    if (pendingLoad_) {
        // The request is taken out before loading, so a failed load is not retried every frame and
        // a request made by the new scene's creation code is kept for the next frame.
        const std::string path = std::move(*pendingLoad_);
        pendingLoad_.reset();
        try {
            // Code run by the load, such as OnCreate, already finds IsInFrame false.
            inFrame_ = false;
            LoadInto(path);
        } catch (const EngineError& error) {
            Log::Error("the scene \"" + path +
                       "\" could not be loaded, so the current one goes on: " + error.what());
        }
    }
    timings_.EndPhase(FramePhase::EndOfFrame);
    timings_.EndFrame();
}

}  // namespace Engine

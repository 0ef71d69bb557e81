#pragma once

#include <memory>

#include "engine/base/Clock.h"

namespace Quellbank::Host {

// A clock that forgets the time it was not asked for: after Resume, the next
// frame advances by one frame at the target rate however long the pause was,
// and the frames after it by the wrapped clock's own measure again.
class ResumableClock final : public Engine::Clock {
  public:
    explicit ResumableClock(std::unique_ptr<Engine::Clock> wrapped)
        : wrapped_(std::move(wrapped)) {}

    double NextDelta(const Engine::Time& time) override;
    // The frames stood still from the last frame until now.
    void Resume() { resumed_ = true; }

  private:
    std::unique_ptr<Engine::Clock> wrapped_;
    bool resumed_ = false;
};

// Whether a window run is paused, from what the person does. Paused, the
// loop runs no frames (game time, physics, tweens, routines and particles all
// stand still) and shows the last picture dimmed.
//
// Running: P, Escape or the window losing its focus pause. Paused: P or a tap
// or click resumes, Escape quits; losing the focus changes nothing.
class PauseState {
  public:
    enum class Signal { PauseKey, EscapeKey, FocusLost, Tap };

    // clock, if any, is told of each resume so that the pause never counts as
    // game time; not owned.
    explicit PauseState(ResumableClock* clock = nullptr) : clock_(clock) {}

    void Take(Signal signal);
    bool IsPaused() const { return paused_; }
    bool QuitRequested() const { return quit_; }

  private:
    ResumableClock* clock_;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace Quellbank::Host

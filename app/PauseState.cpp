#include "app/PauseState.h"

#include "engine/base/Time.h"

namespace Quellbank::Host {

double ResumableClock::NextDelta(const Engine::Time& time) {
    // Asked even after a resume, so that a clock measuring real time starts
    // its next measure from now rather than from before the pause.
    const double measured = wrapped_->NextDelta(time);
    if (!resumed_) {
        return measured;
    }
    resumed_ = false;
    const int rate = time.TargetFrameRate();
    return rate > 0 ? 1.0 / rate : Engine::FixedStepClock::HeadlessStep;
}

void PauseState::Take(Signal signal) {
    if (quit_) {
        return;
    }
    if (!paused_) {
        paused_ = signal != Signal::Tap;
        return;
    }
    switch (signal) {
        case Signal::PauseKey:
        case Signal::Tap:
            paused_ = false;
            if (clock_ != nullptr) {
                clock_->Resume();
            }
            break;
        case Signal::EscapeKey:
            quit_ = true;
            break;
        case Signal::FocusLost:
            break;
    }
}

}  // namespace Quellbank::Host

/*
 * Divides a frame's wall time into back-to-back phases and adds each to running totals. Every
 * EndPhase charges the time since the previous boundary, so phases must be ended in order. Physics
 * steps are timed on their own and overlap the phase around them.
 */
#include "engine/base/FrameTimings.h"

#include <algorithm>

namespace Engine {

std::string_view FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "input";
        case FramePhase::Physics:
            return "physics";
        case FramePhase::Behaviours:
            return "behaviours";
        case FramePhase::Routines:
            return "routines";
        case FramePhase::Tweens:
            return "tweens";
        case FramePhase::Render:
            return "render";
        case FramePhase::EndOfFrame:
            return "endOfFrame";
    }
    return "unknown";
}

void PhaseTime::Add(std::chrono::nanoseconds time) {
    ++Count;
    Last = time;
    Total += time;
    Worst = std::max(Worst, time);
}

void FrameTimings::BeginFrame() {
    frameStart_ = Clock::now();
    phaseStart_ = frameStart_;
    steps_ = 0;
}

void FrameTimings::EndPhase(FramePhase phase) {
    const Clock::time_point now = Clock::now();
    phases_[static_cast<int>(phase)].Add(now - phaseStart_);
    // Reusing one clock reading leaves no gap: boundaries at 0, 2 and 5 ms give phases of 2 and 3
    // ms and a frame of 5.
    phaseStart_ = now;
}

void FrameTimings::BeginPhysicsStep() {
    stepStart_ = Clock::now();
}

void FrameTimings::EndPhysicsStep() {
    step_.Add(Clock::now() - stepStart_);
    ++steps_;
}

void FrameTimings::EndFrame() {
    // The last phase ended just now: the frame is the sum of its phases.
    frame_.Add(phaseStart_ - frameStart_);
    // Published only here, so readers never see the count of an unfinished frame.
    lastSteps_ = steps_;
}

}  // namespace Engine

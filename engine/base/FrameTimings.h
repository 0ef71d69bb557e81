#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace Engine {

// The parts of a frame, in frame order, as the runtime times them.
enum class FramePhase {
    // Polling the input source, then the AfterInput hooks (UI events).
    Input,
    // Every fixed step of the frame (the FixedStep hooks).
    Physics,
    // Start of new behaviours, then Update of all; the system groups of the
    // roots run here.
    Behaviours,
    // Routines whose waits are over.
    Routines,
    // The AfterRoutines hooks.
    Tweens,
    // The Render hooks.
    Render,
    // Deferred destroys, then a requested scene load.
    EndOfFrame,
};

inline constexpr int FramePhaseCount = 7;

// "input", "physics", "behaviours", "routines", "tweens", "render", "endOfFrame".
std::string_view FramePhaseName(FramePhase phase);

// How long something took each time it ran: the last time, the sum and the
// longest of them.
struct PhaseTime {
    std::uint64_t Count = 0;
    std::chrono::nanoseconds Last{0};
    std::chrono::nanoseconds Total{0};
    std::chrono::nanoseconds Worst{0};

    void Add(std::chrono::nanoseconds time);
};

// The wall time of each frame and of each of its phases, measured with the
// steady clock since the runtime was made. The headless clock's fixed 1/60 s
// says nothing of what a frame costs; these do.
class FrameTimings {
  public:
    using Clock = std::chrono::steady_clock;

    const PhaseTime& Of(FramePhase phase) const { return phases_[static_cast<int>(phase)]; }
    // Whole frames, from the start of input to the end of the end of frame.
    const PhaseTime& Frame() const { return frame_; }
    // One fixed step each (a frame may have none or several).
    const PhaseTime& PhysicsStep() const { return step_; }
    // The fixed steps of the last whole frame.
    int LastPhysicsSteps() const { return lastSteps_; }

    // Called by the frame loop, in this order: BeginFrame; EndPhase for each
    // phase in frame order, with BeginPhysicsStep/EndPhysicsStep around each
    // step; EndFrame. A frame that throws is not counted as a whole; the
    // phases it finished are.
    void BeginFrame();
    void EndPhase(FramePhase phase);
    void BeginPhysicsStep();
    void EndPhysicsStep();
    void EndFrame();

  private:
    std::array<PhaseTime, FramePhaseCount> phases_;
    PhaseTime frame_;
    PhaseTime step_;
    Clock::time_point frameStart_;
    Clock::time_point phaseStart_;
    Clock::time_point stepStart_;
    int steps_ = 0;
    int lastSteps_ = 0;
};

}  // namespace Engine

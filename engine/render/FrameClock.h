#pragma once

#include <chrono>

#include "engine/base/Clock.h"

namespace Engine::Render {

// The windowed game's clock: each frame advances by the real time since the
// last, and WaitForNextFrame holds the loop to the game's target frame rate.
class FrameClock final : public Clock {
  public:
    // A frame never advances more than this: after a stall (a window being
    // dragged, a debugger) the game resumes rather than leaping ahead.
    static constexpr double LongestDelta = 0.25;

    double NextDelta(const Time& time) override;
    // Sleeps until a frame at framesPerSecond is due; at 0 or less it does
    // not wait.
    void WaitForNextFrame(int framesPerSecond);

  private:
    using Moment = std::chrono::steady_clock::time_point;
    bool started_ = false;
    Moment last_{};
    Moment due_{};
};

}  // namespace Engine::Render

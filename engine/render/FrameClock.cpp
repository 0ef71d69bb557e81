#include "engine/render/FrameClock.h"

#include <algorithm>
#include <thread>

#include "engine/base/Time.h"

namespace Engine::Render {

double FrameClock::NextDelta(const Time& time) {
    const Moment now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        // The first frame has no earlier one to measure from.
        const int rate = time.TargetFrameRate();
        return rate > 0 ? 1.0 / rate : 1.0 / 60.0;
    }
    const double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(delta, 1e-6, LongestDelta);
}

void FrameClock::WaitForNextFrame(int framesPerSecond) {
    const Moment now = std::chrono::steady_clock::now();
    if (framesPerSecond <= 0) {
        due_ = now;
        return;
    }
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
    // Frames are due on a steady beat; a frame that ran late starts the beat
    // again rather than being followed by a burst of catch-up frames.
    due_ = due_ + period < now ? now : due_ + period;
    std::this_thread::sleep_until(due_);
}

}  // namespace Engine::Render

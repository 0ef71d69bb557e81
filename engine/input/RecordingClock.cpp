#include "engine/input/RecordingClock.h"

#include <utility>

#include "engine/base/Error.h"
#include "engine/base/Time.h"
#include "engine/input/InputRecorder.h"

namespace Engine {

RecordingClock::RecordingClock(std::unique_ptr<Clock> clock, InputRecorder& recorder)
    : clock_(std::move(clock)), recorder_(recorder) {
    if (!clock_) {
        throw EngineError("a recording clock needs a clock to record");
    }
}

double RecordingClock::NextDelta(const Time& time) {
    const double delta = clock_->NextDelta(time);
    // The runtime asks before it begins the frame, so the count of frames
    // begun so far is the number of the frame this delta is for.
    recorder_.RecordDelta(time.FrameCount(), delta);
    return delta;
}

}  // namespace Engine

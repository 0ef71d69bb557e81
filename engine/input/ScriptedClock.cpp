#include "engine/input/ScriptedClock.h"

#include "engine/base/Time.h"
#include "engine/input/ScriptedInput.h"

namespace Engine {

double ScriptedClock::NextDelta(const Time& time) {
    // Asked before the frame begins: the count of frames begun so far is the
    // number of the frame about to run.
    return script_.DeltaOf(time.FrameCount()).value_or(FixedStepClock::HeadlessStep);
}

}  // namespace Engine

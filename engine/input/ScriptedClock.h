#pragma once

#include "engine/base/Clock.h"

namespace Engine {

class ScriptedInput;

// Replays the frame times of a recorded run: each frame advances by the delta
// its script gives it, and a frame without one by the headless fixed step.
class ScriptedClock final : public Clock {
  public:
    // The script is not owned and must outlive the clock.
    explicit ScriptedClock(const ScriptedInput& script) : script_(script) {}

    double NextDelta(const Time& time) override;

  private:
    const ScriptedInput& script_;
};

}  // namespace Engine

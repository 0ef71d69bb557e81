#pragma once

#include <memory>

#include "engine/base/Clock.h"

namespace Engine {

class InputRecorder;

// A clock that writes down every delta it hands out, so that the recording of a
// window run replays at the window's own pace (ScriptedClock).
class RecordingClock final : public Clock {
  public:
    // The recorder is not owned and must outlive the clock. Throws EngineError
    // for a null clock.
    RecordingClock(std::unique_ptr<Clock> clock, InputRecorder& recorder);

    double NextDelta(const Time& time) override;
    // The clock it asks, for what only that clock can do (a window's wait for
    // the next frame).
    Clock& Inner() { return *clock_; }

  private:
    std::unique_ptr<Clock> clock_;
    InputRecorder& recorder_;
};

}  // namespace Engine

#pragma once

namespace Engine {

class Time;

// Decides how far each frame advances the game.
class Clock {
  public:
    virtual ~Clock() = default;
    // The delta time of the frame that is beginning, in seconds.
    virtual double NextDelta(const Time& time) = 0;
};

// The same step every frame, so that a headless run with the same seed and
// input plays out the same way every time.
class FixedStepClock final : public Clock {
  public:
    static constexpr double HeadlessStep = 1.0 / 60.0;

    // Throws EngineError for a step that is not a positive finite number.
    explicit FixedStepClock(double step = HeadlessStep);
    double NextDelta(const Time&) override { return step_; }

  private:
    double step_;
};

}  // namespace Engine

#pragma once

#include <cstdint>

namespace Engine {

// The clock of the frame loop, as the game sees it during a frame.
class Time {
  public:
    // The fixed step of physics, in seconds.
    static constexpr double FixedDeltaTime = 0.02;

    // Seconds this frame advances the game by.
    float DeltaTime() const { return deltaTime_; }
    // Game time in seconds at the start of this frame: the sum of the deltas
    // of the frames before it, 0 in the first frame.
    double GameTime() const { return gameTime_; }
    // The number of this frame, counting from 0.
    std::uint64_t Frame() const { return frame_; }
    // Frames begun so far, this one included.
    std::uint64_t FrameCount() const { return framesBegun_; }

    // The frame rate a windowed run is held to; 0 or less means as fast as it
    // goes. Headless runs use their fixed step whatever it says.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  private:
    friend class Runtime;
    void BeginFrame(double deltaTime);

    float deltaTime_ = 0.0f;
    double lastDelta_ = 0.0;
    double gameTime_ = 0.0;
    std::uint64_t frame_ = 0;
    std::uint64_t framesBegun_ = 0;
    int targetFrameRate_ = 0;
};

}  // namespace Engine

/*
 * Adds the previous frame's delta to game time before storing the new one.
 */
#include "engine/base/Time.h"

namespace Engine {

void Time::BeginFrame(double deltaTime) {
    gameTime_ += lastDelta_;
    lastDelta_ = deltaTime;
    deltaTime_ = static_cast<float>(deltaTime);
    frame_ = framesBegun_;
    ++framesBegun_;
}

}  // namespace Engine

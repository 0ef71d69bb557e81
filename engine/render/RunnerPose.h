#pragma once

#include <string_view>

namespace Engine::Render {

// The poses the runner figure's shader knows, by the clip an animation
// controller shows. Clips are matched by the words in their names, ignoring
// case: "run" (Running), "jump" (Jumping), "flair", "dance", "celebrat" or
// "win" (the celebration); anything else, or no controller, stands.
enum class RunnerPose { Standing = 0, Running = 1, Jumping = 2, Celebrating = 3 };

RunnerPose PoseForClip(std::string_view clip);

// How many cycles of the pose play per second.
float CyclesPerSecond(RunnerPose pose);

}  // namespace Engine::Render

#pragma once

#include <array>
#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

namespace Engine::Render {

// The poses the runner figure knows, by the clip an animation controller
// shows. Clips are matched by the words in their names, ignoring case: "run"
// (Running), "jump" (Jumping), "flair", "dance", "celebrat" or "win" (the
// celebration); anything else, or no controller, stands.
enum class RunnerPose { Standing = 0, Running = 1, Jumping = 2, Celebrating = 3 };

RunnerPose PoseForClip(std::string_view clip);

// How many cycles of the pose play per second.
float CyclesPerSecond(RunnerPose pose);

// Where the figure's limbs turn and its upper body leans (MeshData builds the
// figure around them).
namespace RunnerJoints {
inline constexpr glm::vec3 LeftShoulder{-0.2f, 0.66f, 0.0f};
inline constexpr glm::vec3 RightShoulder{0.2f, 0.66f, 0.0f};
inline constexpr glm::vec3 LeftHip{-0.085f, 0.40f, 0.0f};
inline constexpr glm::vec3 RightHip{0.085f, 0.40f, 0.0f};
inline constexpr glm::vec3 Hips{0.0f, 0.40f, 0.0f};
}  // namespace RunnerJoints

// The highest bob of any pose.
inline constexpr float RunnerBob = 0.09f;

// The pieces of the figure that move as one: the trunk (body and head) and
// the four limbs, in the order the figure is built.
enum class RunnerPiece { Trunk = 0, LeftArm = 1, RightArm = 2, LeftLeg = 3, RightLeg = 4 };
inline constexpr std::size_t RunnerPieceCount = 5;

// Each piece's place in the figure's own space, for a pose at phase (in
// cycles) after seconds in it: limbs swing about their joints (a positive
// swing takes a hanging limb forward), the upper body with its arms leans
// about the hips, and everything bobs. Worked out once per figure, so that
// drawing a piece is a plain transform of its vertices.
std::array<glm::mat4, RunnerPieceCount> PosePieces(RunnerPose pose, float phase, float seconds);

}  // namespace Engine::Render

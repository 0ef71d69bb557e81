/*
 * Turns an animation clip's name into a pose, and a pose with its timing into one matrix for each
 * of the figure's five pieces. A clip is matched to a pose by words, the pose gives a rate, and
 * the caller's phase and seconds go through LimbsOf, which yields plain angles and a bob.
 * PosePieces then builds the matrices from those. Nothing is kept between calls, so the same input
 * gives the same picture.
 */
#include "engine/render/RunnerPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>
#include <string>

namespace Engine::Render {
namespace {

bool Mentions(const std::string& lowered, std::string_view word) {
    return lowered.find(word) != std::string::npos;
}

// Axes are left-handed: a positive turn about x tips +y towards +z.
glm::mat3 TurnX(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    // glm takes the numbers column by column: the second three are where +y lands.
    return glm::mat3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
}
// A positive turn tips +x towards +y, so a limb hanging along -y moves towards +x.
glm::mat3 TurnZ(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return glm::mat3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// turn about the point pivot.
glm::mat4 About(glm::vec3 pivot, const glm::mat3& turn) {
    // Read from the right: the pivot goes to the origin, the turn happens there, and the pivot
    // goes back, so it does not move.
    return glm::translate(glm::mat4(1.0f), pivot) * glm::mat4(turn) *
           glm::translate(glm::mat4(1.0f), -pivot);
}

// Angles in radians, and a bob in the figure's own units. Spread is outward on both sides;
// PosePieces gives it its sign.
struct Limbs {
    float SwingL = 0.0f, SwingR = 0.0f, SpreadL = 0.12f, SpreadR = 0.12f;
    float LegL = 0.0f, LegR = 0.0f, Lean = 0.0f, Bob = 0.0f;
};

Limbs LimbsOf(RunnerPose pose, float phase, float seconds) {
    // The phase may run past 1. Wrapping it would show: the celebration uses 1.5 t, which is
    // half-way through a swing after one cycle.
    const float t = phase * 2.0f * std::numbers::pi_v<float>;
    Limbs limbs;
    switch (pose) {
        case RunnerPose::Standing:
            // A slow breath.
            limbs.Bob = 0.008f * std::sin(t);
            limbs.SpreadL = limbs.SpreadR = 0.12f + 0.04f * std::sin(t);
            break;
        case RunnerPose::Running: {
            const float s = std::sin(t);
            limbs.LegL = 0.85f * s;
            limbs.LegR = -0.85f * s;
            limbs.SwingL = -0.9f * s;
            limbs.SwingR = 0.9f * s;
            limbs.SpreadL = limbs.SpreadR = 0.18f;
            limbs.Lean = 0.18f;
            // Highest as the legs pass each other and zero at full stride, so twice a cycle.
            limbs.Bob = 0.045f * std::abs(std::cos(t));
            break;
        }
        case RunnerPose::Jumping: {
            // Arms thrown up, a stride.
            const float k = std::min(seconds * 6.0f, 1.0f);
            // Driven by seconds, not phase: k reaches 1 after a sixth of a second and holds. At
            // 0.1 s it is 0.6, and the arms are at 1.5.
            limbs.SwingL = limbs.SwingR = 2.5f * k;
            limbs.SpreadL = limbs.SpreadR = 0.35f;
            limbs.LegL = 0.9f * k;
            limbs.LegR = -0.5f * k;
            limbs.Lean = -0.08f * k;
            break;
        }
        case RunnerPose::Celebrating: {
            // Arms up and waving, little hops.
            const float wave = std::sin(t * 2.0f);
            limbs.SwingL = limbs.SwingR = 0.2f;
            limbs.SpreadL = 2.6f + 0.3f * wave;
            limbs.SpreadR = 2.6f - 0.3f * wave;
            // This peak equals RunnerBob, which the culling sphere allows for; a higher hop needs
            // a higher RunnerBob.
            limbs.Bob = 0.09f * std::abs(std::sin(t * 1.5f));
            limbs.LegL = 0.15f * std::sin(t * 1.5f);
            limbs.LegR = -limbs.LegL;
            break;
        }
    }
    return limbs;
}

}  // namespace

RunnerPose PoseForClip(std::string_view clip) {
    std::string lowered(clip);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The order decides names with several words: "Run_Jump" jumps and "Run_Win" celebrates.
    if (Mentions(lowered, "jump")) {
        return RunnerPose::Jumping;
    }
    if (Mentions(lowered, "flair") || Mentions(lowered, "dance") || Mentions(lowered, "celebrat") ||
        Mentions(lowered, "win")) {
        return RunnerPose::Celebrating;
    }
    if (Mentions(lowered, "run")) {
        return RunnerPose::Running;
    }
    return RunnerPose::Standing;
}

float CyclesPerSecond(RunnerPose pose) {
    switch (pose) {
        case RunnerPose::Running:
            return 1.8f;
        case RunnerPose::Celebrating:
            return 1.1f;
        case RunnerPose::Jumping:
            return 0.0f;
        case RunnerPose::Standing:
            break;
    }
    return 0.4f;
}

std::array<glm::mat4, RunnerPieceCount> PosePieces(RunnerPose pose, float phase, float seconds) {
    using namespace RunnerJoints;
    const Limbs limbs = LimbsOf(pose, phase, seconds);
    const glm::mat4 bob = glm::translate(glm::mat4(1.0f), {0.0f, limbs.Bob, 0.0f});
    // The arms build on this and lean with the trunk. The legs take the bob alone, so they stay
    // under the hips.
    const glm::mat4 upper = bob * About(Hips, TurnX(limbs.Lean));
    std::array<glm::mat4, RunnerPieceCount> pieces;
    pieces[static_cast<std::size_t>(RunnerPiece::Trunk)] = upper;
    pieces[static_cast<std::size_t>(RunnerPiece::LeftArm)] =
        upper * About(LeftShoulder, TurnX(-limbs.SwingL) * TurnZ(-limbs.SpreadL));
    pieces[static_cast<std::size_t>(RunnerPiece::RightArm)] =
        upper * About(RightShoulder, TurnX(-limbs.SwingR) * TurnZ(limbs.SpreadR));
    pieces[static_cast<std::size_t>(RunnerPiece::LeftLeg)] =
        bob * About(LeftHip, TurnX(-limbs.LegL));
    pieces[static_cast<std::size_t>(RunnerPiece::RightLeg)] =
        bob * About(RightHip, TurnX(-limbs.LegR));
    return pieces;
}

}  // namespace Engine::Render

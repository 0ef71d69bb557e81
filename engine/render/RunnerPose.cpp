#include "engine/render/RunnerPose.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Engine::Render {
namespace {

bool Mentions(const std::string& lowered, std::string_view word) {
    return lowered.find(word) != std::string::npos;
}

}  // namespace

RunnerPose PoseForClip(std::string_view clip) {
    std::string lowered(clip);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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

}  // namespace Engine::Render

#pragma once

#include <glm/vec3.hpp>

#include "ecs/Entity.h"
#include "engine/base/Ref.h"
#include "engine/core/Transform.h"

namespace Quellbank {

class PlayerAgent;

// One per player agent: the crowd size is the number of these.
struct PlayerAgentComponent {
    Engine::Ref<PlayerAgent> PlayerAgentReference;
    // The agent's place in the formation, local to the agents container; y is 0.
    glm::vec3 TargetXZLocalPosition{0.0f};
};

// Factor on the crowd's forward speed; the first one wins, none means 1.
struct SpeedMultiplierComponent {
    float Multiplier = 0.0f;
};

// While any exists, agents are not pulled back to their formation places.
struct DisallowValidatePositionsTag {};

// The raft the crowd rides, or the null handle.
struct AgentsLandedOnRaftComponent {
    Ecs::Entity RaftEntity{};
};

// This frame's sideways steering, already scaled.
struct InputComponent {
    float XAxisDelta = 0.0f;
};

// What the camera follows and how far it keeps from it, in world space.
struct CameraOffsetComponent {
    Engine::Ref<Engine::Transform> Target;
    glm::vec3 Offset{0.0f};
};

}  // namespace Quellbank

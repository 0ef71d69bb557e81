#include "game/MoveAgentsSystem.h"

#include <glm/vec3.hpp>

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "game/LevelComponents.h"
#include "game/ViewScripts.h"

namespace Quellbank {

namespace {
float DeltaTime() {
    return Engine::Runtime::Current().GetTime().DeltaTime();
}
}  // namespace

void MoveAgentsSystem::Init() {
    _runtime = &_environment->GetRuntime();
    _runtime->Sounds().SetVolume(_settings->SoundVolume());
}

void MoveAgentsSystem::Destroy() {
    if (_runtime != nullptr) {
        _runtime->Sounds().SetLoop(Engine::SoundLoop::Steps, false);
    }
}

void MoveAgentsSystem::Run() {
    if (!_gameOverFilter->IsEmpty()) {
        PlaySteps(false);
        return;
    }
    const bool held =
        !_speedMultiplierFilter->IsEmpty() && _speedMultiplierFilter->Get1(0).Multiplier == 0.0f;
    PlaySteps(!_agentsFilter->IsEmpty() && !held);
    CheckAgentsCount();
    MoveAgentsContainer();
    MoveContainerWithRaft();
    ValidateAgentsLocalPositions();
}

void MoveAgentsSystem::PlaySteps(bool running) {
    _environment->GetRuntime().Sounds().SetLoop(Engine::SoundLoop::Steps, running);
}

// The finish of the run adds the game-over tag later in this frame, so the
// loss is asked for once.
void MoveAgentsSystem::CheckAgentsCount() {
    if (_agentsFilter->IsEmpty()) {
        Pellorin::WorldExtensions::NewEntityWith(*_world,
                                                 FinishGameRequest{FinishGameVariant::Lose});
    }
}

// Along the container's own forward axis, so a turned course turns the run.
void MoveAgentsSystem::MoveAgentsContainer() {
    const float multiplier =
        _speedMultiplierFilter->IsEmpty() ? 1.0f : _speedMultiplierFilter->Get1(0).Multiplier;
    const float speed = multiplier * _settings->AgentsSpeed();
    _environment->AgentsContainer()->GetTransform().Translate(glm::vec3(0.0f, 0.0f, 1.0f) * speed *
                                                              DeltaTime());
}

// Wrap jumps included: the crowd wraps with its raft.
void MoveAgentsSystem::MoveContainerWithRaft() {
    if (_agentsLandedOnRaftFilter->IsEmpty()) {
        return;
    }
    const Ecs::Entity raft = _agentsLandedOnRaftFilter->Get1(0).RaftEntity;
    if (raft.IsNull() || !_world->Has<RaftComponent>(raft)) {
        return;
    }
    const float shift = _world->Get<RaftComponent>(raft).XOffsetPerFrame;
    _environment->AgentsContainer()->GetTransform().Translate({shift, 0.0f, 0.0f});
}

// An exponential approach: each frame closes the same share of what is left.
// Height is left to physics.
void MoveAgentsSystem::ValidateAgentsLocalPositions() {
    if (!_disallowValidatePositionsFilter->IsEmpty()) {
        return;
    }
    const float step = DeltaTime() * ApproachRate;
    for (const std::size_t i : *_agentsFilter) {
        const PlayerAgentComponent& agent = _agentsFilter->Get1(i);
        PlayerAgent* view = agent.PlayerAgentReference.Get();
        if (view == nullptr) {
            continue;
        }
        Engine::Transform& transform = view->GetTransform();
        const glm::vec3 at = transform.LocalPosition();
        const glm::vec3 target = agent.TargetXZLocalPosition;
        transform.Translate({(target.x - at.x) * step, target.y * step, (target.z - at.z) * step});
    }
}

}  // namespace Quellbank

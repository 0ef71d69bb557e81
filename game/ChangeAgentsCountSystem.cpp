#include "game/ChangeAgentsCountSystem.h"

#include <glm/vec2.hpp>
#include <string>

#include "bridge/WorldExtensions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/GroupFormation.h"
#include "game/RingLayout.h"

namespace Quellbank {

void ChangeAgentsCountSystem::RunWhenChangeAgentsCountRequested() {
    if (_changeCountRequest->IsEmpty()) {
        return;
    }
    const ChangeAgentsCountRequest request = _changeCountRequest->Get1(0);
    _world->Destroy(_changeCountRequest->GetEntity(0));
    const int newAgentsCount = request.Relayout
                                   ? static_cast<int>(_agentsFilter->GetEntitiesCount())
                                   : request.NewAgentsCount;
    // An emptied crowd is lost already; laying it out again must not spawn it anew.
    if (request.Relayout && newAgentsCount == 0) {
        return;
    }
    _currentIndex = -1;
    ChangeAgentsCountTo(newAgentsCount);
}

void ChangeAgentsCountSystem::ChangeAgentsCountTo(int newAgentsCount) {
    if (newAgentsCount <= 0) {
        Pellorin::WorldExtensions::NewEntityWith(*_world,
                                                 FinishGameRequest{FinishGameVariant::Lose});
        return;
    }
    if (newAgentsCount > MaximumAgentsCount) {
        Engine::Log::Warning("a crowd of " + std::to_string(newAgentsCount) +
                             " agents was asked for; it is held at " +
                             std::to_string(MaximumAgentsCount));
        newAgentsCount = MaximumAgentsCount;
    }
    RingLayout::Lay(newAgentsCount, [this](float radius, int count, int deductible) {
        SpawnAgentsByCircle(radius, count, deductible);
    });
}

// Agents beyond the new count keep the targets they had: shrinking the crowd
// is up to whoever removed agents.
void ChangeAgentsCountSystem::SpawnAgentsByCircle(float radius, int count, int deductible) {
    const int agents = count - deductible;
    if (agents <= 0) {
        return;
    }
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    constexpr float jitter = GroupFormation::SlotJitter;
    for (int i = 0; i < agents; ++i) {
        // Drawn on either side of handing out the agent, so that a seeded run
        // lays out the same crowd every time.
        const float jitterX = random.Range(-jitter, jitter);
        const glm::vec2 slot = RingLayout::SlotPoint(radius, i, count);
        const Engine::Ref<PlayerAgent> agent = GetNext();
        const float jitterZ = random.Range(-jitter, jitter);
        if (agent && _world->Has<PlayerAgentComponent>(agent->Entity)) {
            _world->Get<PlayerAgentComponent>(agent->Entity).TargetXZLocalPosition = {
                jitterX + slot.x, 0.0f, jitterZ + slot.y};
        }
    }
}

Engine::Ref<PlayerAgent> ChangeAgentsCountSystem::GetNext() {
    ++_currentIndex;
    if (_currentIndex < static_cast<int>(_agentsFilter->GetEntitiesCount())) {
        return _agentsFilter->Get1(static_cast<std::size_t>(_currentIndex)).PlayerAgentReference;
    }
    return SpawnAgent();
}

// The new entity joins _agentsFilter at once, so the rest of this re-forming
// goes on spawning.
Engine::Ref<PlayerAgent> ChangeAgentsCountSystem::SpawnAgent() {
    Engine::Transform& container = _environment->AgentsContainer()->GetTransform();
    const Engine::Ref<Engine::SceneObject> object =
        container.GetScene().Instantiate(*_settings->PlayerAgentTemplate(), &container);
    object->GetTransform().SetLocalPosition(SpawnLocalPosition);
    const Engine::Ref<PlayerAgent> agent = object->GetComponent<PlayerAgent>();
    agent->Entity = Pellorin::WorldExtensions::NewEntityWith(
        *_world, PlayerAgentComponent{agent, glm::vec3(0.0f)});
    Glow(*object);
    return agent;
}

// The renderer's own material, so the glow lights this agent alone.
void ChangeAgentsCountSystem::Glow(const Engine::SceneObject& agent) {
    const Engine::Ref<Engine::MeshRenderer> renderer =
        agent.GetComponentInChildren<Engine::MeshRenderer>();
    if (!renderer) {
        return;
    }
    renderer->GetMaterial().SetColor(GlowColorProperty, Engine::Color::White());
    Engine::Sequence::Create().Append(
        Engine::Tween::ToColor(*renderer, GlowColorProperty, Engine::Color::Black(), GlowSeconds));
}

}  // namespace Quellbank

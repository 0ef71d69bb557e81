#pragma once

#include <glm/vec3.hpp>

#include "bridge/PhysicsEvents.h"
#include "ecs/Entity.h"
#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/sound/SoundPlayer.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/MarkerScripts.h"
#include "game/Settings.h"
#include "game/ViewScripts.h"

namespace Quellbank {

// The rules of the course: what happens when a player agent touches a raft,
// the river, a jump, a group of allies or enemies, an enemy agent, a tent or
// the finish line. Each run phase it reads the contacts the physics bridge
// reported since the last one; every trigger contact is handled before any
// collision contact.
//
// The handlers live in files of their own, by what was touched:
// AgentsHazards.cpp (river, jump), AgentsFights.cpp (allies, enemies, duels,
// blood) and AgentsTentsAndFinish.cpp (tents, finish line).
class AgentsHandleTriggersSystem final : public Ecs::System {
  public:
    // The crowd starts out standing, on no raft.
    void Init() { HandleLandingOnRaft(Ecs::NullEntity); }
    void Run() {
        RunWhenAgentTriggerEntered();
        RunWhenCollisionEntered();
    }

  private:
    void RunWhenAgentTriggerEntered();
    void RunWhenCollisionEntered();

    void HandleLandingOnRaft(Ecs::Entity raftEntity);
    void HandleLeftFromRaft();
    // Slides the crowd sideways onto world x in half a second, leaving its
    // forward run alone.
    void SetAgentsContainerXPosition(float x);

    void HandleRiverEffector(PlayerAgent& playerAgent);
    void HandleJumpEffector(PlayerAgent& agent, JumpEffector& jumpEffector);

    void HandleAlliesEffector(Allies& allies);
    void HandleEnemiesEffector(Enemies& enemies);
    void HandleEnemyAgentCollision(PlayerAgent& playerAgent, EnemyAgent& enemyAgent);
    void CreateBlood(glm::vec3 pos, bool isAlly);

    void HandleTentEffector(Tent& tent);
    void HandleFinishEffector(FinishEffector& finishEffector);
    void FinishTent(const Engine::Ref<Tent>& tent, int agentsCountMultiplier);

    int CrowdSize() const { return static_cast<int>(_playerAgentsFilter->GetEntitiesCount()); }
    void RequestAgentsCount(int newAgentsCount);
    // The crowd laid out in rings again, at its size when that is done.
    void RequestRelayout();
    Engine::Transform& AgentsContainerTransform() const;
    void PlaySound(Engine::SoundEffect effect) const;

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _playerAgentsFilter{this};
    Ecs::Injected<Ecs::Filter<Pellorin::SceneBridge::TriggerEnterEvent>> _triggerEnterFilter{this};
    Ecs::Injected<Ecs::Filter<Pellorin::SceneBridge::CollisionEnterEvent>> _collisionEnterFilter{
        this};
    Ecs::Injected<Ecs::Filter<AgentsLandedOnRaftComponent>> _agentsLandedOnRaftFilter{this};
    Ecs::Injected<Ecs::Filter<SpeedMultiplierComponent>> _speedMultiplierFilter{this};
    Ecs::Injected<Ecs::Filter<DisallowValidatePositionsTag>> _disallowValidatePositionsFilter{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Environment> _environment{this};
    Ecs::Injected<Settings> _settings{this};
    // How high above its agent the next blood effect lies: each one a little
    // higher than the last, so that overlapping decals do not flicker.
    float _nextY = InitialBloodHeight;

    static constexpr float InitialBloodHeight = 0.1f;
};

}  // namespace Quellbank

#include "game/AgentsHandleTriggersSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/FlowComponents.h"

namespace Quellbank {

namespace {

constexpr float SlideSeconds = 0.5f;

// The player agent that reported a contact, or null when the sender is
// anything else (an enemy agent or a step with a tracker of its own).
PlayerAgent* SendingAgent(const Engine::Ref<Engine::SceneObject>& sender) {
    const Engine::SceneObject* object = sender.Get();
    return object != nullptr ? object->FindComponent<PlayerAgent>() : nullptr;
}

}  // namespace

// Only the touched collider's own object counts: a marker on a parent or a
// child belongs to another collider, which reports its own contacts.
void AgentsHandleTriggersSystem::RunWhenAgentTriggerEntered() {
    for (const std::size_t i : *_triggerEnterFilter) {
        const Pellorin::SceneBridge::TriggerEnterEvent& event = _triggerEnterFilter->Get1(i);
        PlayerAgent* playerAgent = SendingAgent(event.Sender);
        const Engine::Collider* other = event.OtherCollider.Get();
        if (playerAgent == nullptr || other == nullptr) {
            continue;
        }
        const Engine::SceneObject& touched = other->Object();
        if (touched.GetComponent<RiverEffector>()) {
            HandleRiverEffector(*playerAgent);
        }
        if (JumpEffector* jump = touched.GetComponent<JumpEffector>().Get()) {
            HandleJumpEffector(*playerAgent, *jump);
        }
        if (Allies* allies = touched.GetComponent<Allies>().Get()) {
            HandleAlliesEffector(*allies);
        }
        if (Enemies* enemies = touched.GetComponent<Enemies>().Get()) {
            HandleEnemiesEffector(*enemies);
        }
        if (Tent* tent = touched.GetComponent<Tent>().Get()) {
            HandleTentEffector(*tent);
        }
        if (FinishEffector* finish = touched.GetComponent<FinishEffector>().Get()) {
            HandleFinishEffector(*finish);
        }
        if (EnemyAgent* enemyAgent = touched.GetComponent<EnemyAgent>().Get()) {
            HandleEnemyAgentCollision(*playerAgent, *enemyAgent);
        }
    }
}

// A raft's collider may sit on a child of the object that carries the raft
// (its deck), so the raft is looked for up the hierarchy.
void AgentsHandleTriggersSystem::RunWhenCollisionEntered() {
    for (const std::size_t i : *_collisionEnterFilter) {
        const Pellorin::SceneBridge::CollisionEnterEvent& event = _collisionEnterFilter->Get1(i);
        const Engine::Collider* other = event.OtherCollider.Get();
        if (SendingAgent(event.Sender) == nullptr || other == nullptr) {
            continue;
        }
        if (const Raft* raft = other->Object().GetComponentInParent<Raft>().Get()) {
            HandleLandingOnRaft(raft->Entity);
        }
    }
}

// A landing counts once between two jumps: while the record exists the crowd
// stands, and contacts with this or a neighbouring raft change nothing.
void AgentsHandleTriggersSystem::HandleLandingOnRaft(Ecs::Entity raftEntity) {
    if (!_agentsLandedOnRaftFilter->IsEmpty()) {
        return;
    }
    Pellorin::WorldExtensions::NewEntityWith(*_world, AgentsLandedOnRaftComponent{raftEntity});
    // The record the run starts with lands on nothing.
    if (!raftEntity.IsNull()) {
        PlaySound(Engine::SoundEffect::RaftLanding);
    }
    // The same size again: the agents that made it aboard close up into rings.
    if (CrowdSize() != 0) {
        RequestRelayout();
    }
    Pellorin::WorldExtensions::ForEachEntity(*_disallowValidatePositionsFilter,
                                             [&](Ecs::Entity entity) { _world->Destroy(entity); });
}

void AgentsHandleTriggersSystem::HandleLeftFromRaft() {
    Pellorin::WorldExtensions::ForEachEntity(*_agentsLandedOnRaftFilter,
                                             [&](Ecs::Entity entity) { _world->Destroy(entity); });
}

// Only x is written, so the crowd keeps running forward during the slide. A
// slide is never cancelled: a newer one simply writes over it while both run.
void AgentsHandleTriggersSystem::SetAgentsContainerXPosition(float x) {
    Engine::Tween::MoveX(AgentsContainerTransform(), x, SlideSeconds);
}

void AgentsHandleTriggersSystem::RequestAgentsCount(int newAgentsCount) {
    Pellorin::WorldExtensions::NewEntityWith(*_world, ChangeAgentsCountRequest{newAgentsCount});
}

void AgentsHandleTriggersSystem::RequestRelayout() {
    Pellorin::WorldExtensions::NewEntityWith(*_world, ChangeAgentsCountRequest{CrowdSize(), true});
}

Engine::Transform& AgentsHandleTriggersSystem::AgentsContainerTransform() const {
    return _environment->AgentsContainer()->GetTransform();
}

void AgentsHandleTriggersSystem::PlaySound(Engine::SoundEffect effect) const {
    _environment->GetRuntime().Sounds().Play(effect);
}

}  // namespace Quellbank

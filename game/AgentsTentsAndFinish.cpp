// A tent stops the crowd, takes it in, shakes and lets it out multiplied; the
// finish line ends the course and sends the crowd to the stairs.

#include "bridge/WorldExtensions.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/AgentsHandleTriggersSystem.h"
#include "game/FlowComponents.h"

namespace Quellbank {

namespace {

constexpr float TentShakeStrength = 0.5f;
constexpr int TentShakeVibrato = 10;
constexpr float TentShakeRandomness = 90.0f;

// The stairs are built along the course's centre line.
constexpr float StairsX = 0.0f;

}  // namespace

// While the tent plays, the crowd neither runs nor is pulled back into its
// rings. Only the container's z follows the tent: the multiplied crowd forms
// around the container's own x, not the tent's.
void AgentsHandleTriggersSystem::HandleTentEffector(Tent& tent) {
    if (Engine::Collider* trigger = tent.GetComponent<Engine::Collider>().Get()) {
        trigger->SetEnabled(false);
    }
    Pellorin::WorldExtensions::NewEntityWith<DisallowValidatePositionsTag>(*_world);
    Pellorin::WorldExtensions::NewEntityWith(*_world, SpeedMultiplierComponent{0.0f});

    const float enterSeconds = _settings->EnterTentAnimationSpeed();
    Engine::Transform& tentTransform = tent.GetTransform();
    const glm::vec3 inside = tentTransform.Position();
    Engine::Sequence sequence = Engine::Sequence::Create();
    for (const std::size_t i : *_playerAgentsFilter) {
        if (PlayerAgent* agent = _playerAgentsFilter->Get1(i).PlayerAgentReference.Get()) {
            sequence.Join(Engine::Tween::Move(agent->GetTransform(), inside, enterSeconds));
        }
    }
    sequence.Join(Engine::Tween::MoveZ(AgentsContainerTransform(), inside.z, enterSeconds));
    // Once everyone is in.
    sequence.AppendCallback([this] { PlaySound(Engine::SoundEffect::TentShake); });
    sequence.Append(Engine::Tween::ShakeScale(tentTransform, _settings->TentShakeAnimationSpeed(),
                                              TentShakeStrength, TentShakeVibrato,
                                              TentShakeRandomness, true));
    // The factor is authored and never changes; kept here so that the ending
    // does not depend on the tent outliving its own animation.
    sequence.AppendCallback(
        [this, touched = Engine::Ref<Tent>(tent), multiplier = tent.AgentsCountMultiplier] {
            FinishTent(touched, multiplier);
        });
}

// Runs from the tweens' update, between two run phases. Agents that died in
// the tent are not multiplied. Several agents entering in one physics step
// each started an animation of their own: each ending asks for the same
// total, as the crowd grows only in a later run phase, and takes away one
// stop of the crowd.
void AgentsHandleTriggersSystem::FinishTent(const Engine::Ref<Tent>& tent,
                                            int agentsCountMultiplier) {
    RequestAgentsCount(agentsCountMultiplier * CrowdSize());
    PlaySound(Engine::SoundEffect::TentBurst);
    if (Tent* alive = tent.Get()) {
        Engine::Destroy(alive->Object());
    }
    // Each contact made one stop; should something else have lifted it
    // already, there is nothing left to lift.
    if (!_speedMultiplierFilter->IsEmpty()) {
        _world->Destroy(_speedMultiplierFilter->GetEntity(0));
    }
    Pellorin::WorldExtensions::ForEachEntity(*_disallowValidatePositionsFilter,
                                             [&](Ecs::Entity entity) { _world->Destroy(entity); });
}

// The script goes at the end of the frame, so every contact of this frame
// repeats the ending; from the next frame on the line is plain ground. The
// systems after this one see the event in this run phase.
void AgentsHandleTriggersSystem::HandleFinishEffector(FinishEffector& finishEffector) {
    // The marker goes only at the end of the frame: several agents crossing
    // the line in one physics step must still make one finish.
    if (!_gameOverFilter->IsEmpty()) {
        return;
    }
    Engine::Destroy(finishEffector);
    SetAgentsContainerXPosition(StairsX);
    Pellorin::WorldExtensions::NewEntityWith<EnterStairsEvent>(*_world);
    Pellorin::WorldExtensions::NewEntityWith<GameOverTag>(*_world);
}

}  // namespace Quellbank

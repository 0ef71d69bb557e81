// The river drowns the agents that touch it; a jump trigger at the edge of a
// gap throws each agent that reaches it into the air.

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/fx/AnimationController.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/AgentsHandleTriggersSystem.h"

namespace Quellbank {

namespace {

// Straight up, in the engine's convention: the splash's forward axis.
constexpr glm::vec3 SplashRotation{-90.0f, 0.0f, 0.0f};

constexpr float JumpHeight = 0.9f;
// Each half of a jump lasts as long as the crowd takes to run this far, so a
// jump spans the same ground whatever the crowd's speed.
constexpr float JumpHalfDistance = 3.0f;

}  // namespace

// No re-layout: the others keep their places, and the gap closes at the next
// one. An empty crowd is noticed by the crowd's own movement, which ends the run.
void AgentsHandleTriggersSystem::HandleRiverEffector(PlayerAgent& playerAgent) {
    // A second contact in the same run phase, or a duel, may have got there first.
    if (!_world->IsAlive(playerAgent.Entity)) {
        return;
    }
    Engine::Runtime::Current().ActiveScene().Instantiate(
        *_settings->WaterParticles(), playerAgent.GetTransform().Position(),
        Engine::Transform::FromEuler(SplashRotation));
    PlaySound(Engine::SoundEffect::Splash);
    _world->Destroy(playerAgent.Entity);
    Engine::Destroy(playerAgent.Object());
}

// Only the agent's local height is animated: its place in the crowd stays with
// the crowd's movement. The height it returns to is where it was when it took
// off, so a jump begun in mid-air ends in mid-air.
void AgentsHandleTriggersSystem::HandleJumpEffector(PlayerAgent& agent,
                                                    JumpEffector& /*jumpEffector*/) {
    HandleLeftFromRaft();
    const float half = JumpHalfDistance / _settings->AgentsSpeed();
    const Engine::Ref<Engine::AnimationController> animator =
        agent.GetComponentInChildren<Engine::AnimationController>();
    Engine::Transform& transform = agent.GetTransform();
    const float y0 = transform.LocalPosition().y;
    if (animator) {
        animator->SetTrigger("Jumping");
    }
    // Dropped with the agent, should it die in the air: no landing pose then.
    Engine::Sequence::Create()
        .Append(Engine::Tween::MoveLocalY(transform, y0 + JumpHeight, half)
                    .SetEase(Engine::Ease::OutQuad))
        .Append(Engine::Tween::MoveLocalY(transform, y0, half).SetEase(Engine::Ease::InQuad))
        .OnComplete([animator] {
            if (animator) {
                animator->SetTrigger("Running");
            }
        });
}

}  // namespace Quellbank

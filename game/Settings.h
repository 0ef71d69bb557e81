#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"

namespace Quellbank {

// The game's tuning numbers and the templates it copies into the scene, authored
// as one settings asset. Units: world units and seconds.
class Settings final : public Engine::Asset {
  public:
    // Root carries a PlayerAgent; copied under the agents container per new agent.
    const Engine::Ref<Engine::Template>& PlayerAgentTemplate() const { return playerAgentTemplate; }
    // Root carries an AllyAgent.
    const Engine::Ref<Engine::Template>& AllyAgentTemplate() const { return allyAgentTemplate; }
    // Root carries an EnemyAgent.
    const Engine::Ref<Engine::Template>& EnemyAgentTemplate() const { return enemyAgentTemplate; }
    // Left where a player agent dies in a duel.
    const Engine::Ref<Engine::Template>& EnemyBloodTemplate() const { return enemyBloodTemplate; }
    // Left where an enemy agent dies in a duel.
    const Engine::Ref<Engine::Template>& AllyBloodTemplate() const { return allyBloodTemplate; }
    // The splash where an agent falls into the river.
    const Engine::Ref<Engine::Template>& WaterParticles() const { return waterParticles; }
    // Forward speed of the crowd per second; the jump, the march and the star
    // fill are timed by it too.
    float AgentsSpeed() const { return agentsSpeed; }
    // World units per second; content below it is refused.
    static constexpr float MinimumAgentsSpeed = 0.01f;
    // Sideways raft movement per run phase per unit of steering; not scaled by time.
    float RaftsSpeed() const { return raftsSpeed; }
    // Steering per pixel of sideways touch movement.
    float TouchSensitive() const { return touchSensitive; }
    // How fast a held Left or Right key slides the rafts: the speed of a
    // steady drag, in pixels per second of a screen 1080 pixels wide (a wider
    // screen drags more pixels for the same sweep). Content that leaves it
    // out gets DefaultKeySteeringSpeed.
    float KeySteeringSpeed() const { return keySteeringSpeed; }
    static constexpr float DefaultKeySteeringSpeed = 720.0f;
    static constexpr float KeySteeringReferenceWidth = 1080.0f;
    // How far from x = 0 the camera's target may go while the run lasts.
    float CameraHorizontalConstraint() const { return cameraHorizontalConstraint; }
    // Seconds, despite the name: how long agents take to move into a tent.
    float EnterTentAnimationSpeed() const { return enterTentAnimationSpeed; }
    // Seconds, despite the name: how long a tent's scale shake lasts.
    float TentShakeAnimationSpeed() const { return tentShakeAnimationSpeed; }
    float FightSpeed() const { return fightSpeed; }
    float RaftSwingingAmplitude() const { return raftSwingingAmplitude; }
    // Radians per second of game time.
    float RaftSwingingFrequency() const { return raftSwingingFrequency; }
    // Seconds between two confetti bursts.
    float DelayBetweenConfetti() const { return delayBetweenConfetti; }
    // How loud the game's sounds play, 0 (silent) to 1 (as made); content
    // that leaves it out gets DefaultSoundVolume.
    float SoundVolume() const { return soundVolume; }
    static constexpr float DefaultSoundVolume = 0.7f;
    // Root carries a CounterLabel.
    const Engine::Ref<Engine::Template>& CounterLabelTemplate() const {
        return counterLabelTemplate;
    }

    static void DescribeFields(Engine::Fields<Settings>& fields);

  private:
    Engine::Ref<Engine::Template> playerAgentTemplate;
    Engine::Ref<Engine::Template> allyAgentTemplate;
    Engine::Ref<Engine::Template> enemyAgentTemplate;
    Engine::Ref<Engine::Template> enemyBloodTemplate;
    Engine::Ref<Engine::Template> allyBloodTemplate;
    Engine::Ref<Engine::Template> waterParticles;
    float agentsSpeed = 0.0f;
    float raftsSpeed = 0.0f;
    float touchSensitive = 0.0f;
    float cameraHorizontalConstraint = 0.0f;
    float enterTentAnimationSpeed = 0.0f;
    float tentShakeAnimationSpeed = 0.0f;
    float fightSpeed = 0.0f;
    float raftSwingingAmplitude = 0.0f;
    float raftSwingingFrequency = 0.0f;
    float delayBetweenConfetti = 0.0f;
    Engine::Ref<Engine::Template> counterLabelTemplate;
    float soundVolume = DefaultSoundVolume;
    float keySteeringSpeed = DefaultKeySteeringSpeed;
};

}  // namespace Quellbank

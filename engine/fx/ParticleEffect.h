#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SharedValue.h"
#include "engine/fx/ParticleSettings.h"
#include "engine/fx/ParticleSimulation.h"

namespace Engine {

// A particle effect on a scene object: it emits from the object's world
// position along its forward axis (see ParticleSettings) and its particles are
// simulated in the update step of every frame while it is enabled on an active
// object, with the runtime's random source, so a seeded run gives the same
// particles every time. A renderer draws Particles().
//
// Play and Stop act on the effect and, unless told otherwise, on every effect
// on its object and below it (its child effects), as an effect made of parts
// is played as one. An effect that plays on awake starts playing whenever it
// becomes enabled on an active object (so a copy spawned from a template
// plays by itself). A copy starts with no particles, not playing.
class ParticleEffect final : public Behaviour {
  public:
    ParticleEffect() = default;
    // Throws EngineError for settings that are not sound.
    explicit ParticleEffect(ParticleSettings settings, bool playOnAwake = true);
    ParticleEffect(const ParticleEffect& other);

    void Play(bool withChildren = true);
    // Emission stops; live particles live out their lives.
    void Stop(bool withChildren = true);
    // Stops and removes every live particle.
    void Clear(bool withChildren = true);

    bool IsEmitting() const { return simulation_.IsEmitting(); }
    // Emitting or with live particles.
    bool IsPlaying() const { return simulation_.IsAlive(); }
    int ParticleCount() const { return static_cast<int>(simulation_.Particles().size()); }
    const std::vector<Particle>& Particles() const { return simulation_.Particles(); }

    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    const ParticleSettings& Settings() const { return settings_.Get(); }
    // Throws EngineError, changing nothing, for settings that are not sound.
    void SetSettings(ParticleSettings settings);

    static void DescribeFields(Fields<ParticleEffect>& fields);

  protected:
    void OnEnable() override;
    void OnUpdate() override;

  private:
    template <class Action>
    void ForEachEffect(bool withChildren, Action&& action);

    bool playOnAwake_ = true;
    // Shared by a template's copies, as a splash is copied for every drowning.
    SharedValue<ParticleSettings> settings_;
    ParticleSimulation simulation_;
};

}  // namespace Engine

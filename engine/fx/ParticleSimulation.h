#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/base/Color.h"
#include "engine/fx/ParticleSettings.h"

namespace Engine {

class Random;

struct Particle {
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;
    float StartSize = 1.0f;
    // As drawn now: the start values through the curves at this age.
    Color CurrentColor = Color::White();
    float CurrentSize = 1.0f;
};

// The particles of one effect and its emission clock, stepped by the caller.
// Everything random is drawn from the random source it is given, in a fixed
// order, so the same seed gives the same particles.
class ParticleSimulation {
  public:
    // Where the effect is when it emits: particles start here, heading along
    // the rotation's forward axis.
    struct Emitter {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Starts emitting from the beginning of the effect; live particles stay.
    // Changes nothing while it is emitting already.
    void Play();
    // Stops emitting; live particles live out their lives.
    void Stop();
    // Removes every live particle.
    void Clear() { particles_.clear(); }

    bool IsEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float CycleTime() const { return cycleTime_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Ages and moves the live particles by seconds (those past their lifetime
    // go), then emits what the effect's clock passes over in that time.
    // Particles born in a step start at age 0, where they were emitted.
    void Step(const ParticleSettings& settings, float seconds, const Emitter& emitter,
              Random& random);

  private:
    void Emit(const ParticleSettings& settings, int count, const Emitter& emitter, Random& random);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    // Fractions of a particle owed by the rate between steps.
    float owed_ = 0.0f;
};

}  // namespace Engine

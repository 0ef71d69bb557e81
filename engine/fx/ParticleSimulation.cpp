/*
 * Ages, moves and emits one effect's particles. Step first updates the live ones, then walks the
 * emission clock over the elapsed time, adding up bursts and the rate's share, and hands the total
 * to Emit, which appends as many as MaxParticles leaves room for. Emission has to come last, or
 * new particles would be aged by a step they were not alive for.
 */
#include "engine/fx/ParticleSimulation.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/base/Random.h"

namespace Engine {
namespace {

constexpr float StandardGravity = 9.81f;
// A looping effect crosses at most this many cycles in one step; a stalled
// frame must not turn into a loop without end.
constexpr int MaximumCyclesPerStep = 1000;

Color Tint(const Color& start, const Color& curve) {
    return {start.R * curve.R, start.G * curve.G, start.B * curve.B, start.A * curve.A};
}

}  // namespace

void ParticleSimulation::Play() {
    if (emitting_) {
        return;
    }
    emitting_ = true;
    cycleTime_ = 0.0f;
    owed_ = 0.0f;
}

void ParticleSimulation::Stop() {
    emitting_ = false;
    owed_ = 0.0f;
}

void ParticleSimulation::Step(const ParticleSettings& settings, float seconds,
                              const Emitter& emitter, Random& random) {
    // Zero, negative and NaN steps change nothing, not even firing a burst at time 0.
    if (!(seconds > 0.0f)) {
        return;
    }
    const glm::vec3 fall(0.0f, -StandardGravity * settings.Gravity * seconds, 0.0f);
    std::erase_if(particles_, [&](Particle& particle) {
        particle.Age += seconds;
        // Removing at the lifetime itself keeps life below 1 and avoids dividing by a zero
        // lifetime.
        if (particle.Age >= particle.Lifetime) {
            return true;
        }
        particle.Velocity += fall;
        particle.Position += particle.Velocity * seconds;
        const float life = particle.Age / particle.Lifetime;
        particle.CurrentColor = Tint(settings.StartColor, settings.ColorAt(life));
        particle.CurrentSize = particle.StartSize * settings.SizeAt(life);
        return false;
    });

    if (!emitting_) {
        return;
    }
    int count = 0;
    float remaining = seconds;
    // Each pass runs to the end of the cycle or of the step, whichever is nearer. With a looping
    // Duration of 1 and the clock at 0.8, a step of 0.5 splits into 0.2 and 0.3 and leaves the
    // clock at 0.3.
    for (int cycles = 0; remaining > 0.0f && emitting_ && cycles < MaximumCyclesPerStep;) {
        const float from = cycleTime_;
        const float span = std::min(remaining, settings.Duration - from);
        const float to = from + span;
        const bool reachesEnd = to >= settings.Duration;
        for (const ParticleBurst& burst : settings.Bursts) {
            // Half-open, so a burst fires once however the steps fall; one
            // at the very end fires as the cycle ends.
            if (burst.Time >= from && (burst.Time < to || (reachesEnd && burst.Time <= to))) {
                count += burst.Count;
            }
        }
        // Uses span, not the full step, so a non-looping effect earns nothing past its end.
        owed_ += settings.Rate * span;
        remaining -= span;
        if (reachesEnd) {
            ++cycles;
            if (settings.Looping) {
                cycleTime_ = 0.0f;
            } else {
                cycleTime_ = settings.Duration;
                emitting_ = false;
            }
        } else {
            cycleTime_ = to;
        }
        count = std::min(count, settings.MaxParticles);
    }
    // At a Rate of 10, a step of 0.25 owes 2.5, emits 2 and keeps 0.5, so the next one emits 3.
    // The cap comes before the cast because a float too large for int has no defined conversion.
    const float whole = std::floor(owed_);
    owed_ -= whole;
    count += static_cast<int>(std::min(whole, static_cast<float>(settings.MaxParticles)));
    Emit(settings, count, emitter, random);
}

void ParticleSimulation::Emit(const ParticleSettings& settings, int count, const Emitter& emitter,
                              Random& random) {
    // Negative when MaxParticles is below the number already alive, hence the floor of 0.
    const int room = settings.MaxParticles - static_cast<int>(particles_.size());
    count = std::min(count, std::max(room, 0));
    // The order of the random calls is part of the result: reordering them, or skipping those a
    // zero Radius makes pointless, would change what a seed produces.
    for (int i = 0; i < count; ++i) {
        Particle particle;
        particle.Lifetime = random.Range(settings.Lifetime.Min, settings.Lifetime.Max);
        const float speed = random.Range(settings.Speed.Min, settings.Speed.Max);
        particle.StartSize = random.Range(settings.Size.Min, settings.Size.Max);
        const float off = glm::radians(random.Range(0.0f, settings.ConeAngle));
        const float around = glm::radians(random.Range(0.0f, 360.0f));
        // Uniform over the disc's area, not crowded at its centre.
        const float reach = settings.Radius * std::sqrt(random.Value());
        const float at = glm::radians(random.Range(0.0f, 360.0f));

        // Unit length with +z as forward: an off of 0 gives (0, 0, 1), and speed alone sets the
        // velocity's length.
        const glm::vec3 direction(std::sin(off) * std::cos(around),
                                  std::sin(off) * std::sin(around), std::cos(off));
        const glm::vec3 offset(reach * std::cos(at), reach * std::sin(at), 0.0f);
        particle.Position = emitter.Position + emitter.Rotation * offset;
        particle.Velocity = emitter.Rotation * direction * speed;
        particle.CurrentColor = Tint(settings.StartColor, settings.ColorAt(0.0f));
        particle.CurrentSize = particle.StartSize * settings.SizeAt(0.0f);
        particles_.push_back(particle);
    }
}

}  // namespace Engine

/*
 * Drives a particle simulation from a component. Settings are checked before they are stored, and
 * each update steps the simulation with them, the frame's delta time, the object's position and
 * rotation, and a random source. Play, Stop and Clear go through ForEachEffect, which applies an
 * action to this effect alone or to those found on the object and its children.
 */
#include "engine/fx/ParticleEffect.h"

#include "engine/base/Error.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

void RequireSound(const ParticleSettings& settings) {
    if (std::string problem = settings.Problem(); !problem.empty()) {
        throw EngineError("particle settings that are not sound: " + problem);
    }
}

}  // namespace

ParticleEffect::ParticleEffect(ParticleSettings settings, bool playOnAwake)
    : playOnAwake_(playOnAwake) {
    RequireSound(settings);
    settings_.Set(std::move(settings));
}

// simulation_ is left out, so a copy starts with a simulation of its own rather than the particles
// of the original.
ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : Behaviour(other), playOnAwake_(other.playOnAwake_), settings_(other.settings_) {}

template <class Action>
void ParticleEffect::ForEachEffect(bool withChildren, Action&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    // Inactive parts are included: they take up the state they were given
    // (playing or not) when they become active.
    for (const auto& effect : Object().GetComponentsInChildren<ParticleEffect>(true)) {
        action(*effect);
    }
}

void ParticleEffect::Play(bool withChildren) {
    ForEachEffect(withChildren, [](ParticleEffect& effect) { effect.simulation_.Play(); });
}

void ParticleEffect::Stop(bool withChildren) {
    ForEachEffect(withChildren, [](ParticleEffect& effect) { effect.simulation_.Stop(); });
}

// Stops as well as clears, so an effect that should carry on needs Play afterwards.
void ParticleEffect::Clear(bool withChildren) {
    ForEachEffect(withChildren, [](ParticleEffect& effect) {
        effect.simulation_.Stop();
        effect.simulation_.Clear();
    });
}

// The check comes before Set, so a throw leaves the earlier settings in place.
void ParticleEffect::SetSettings(ParticleSettings settings) {
    RequireSound(settings);
    settings_.Set(std::move(settings));
}

// With playOnAwake_ set, this starts the simulation even after a Stop given while inactive;
// otherwise the simulation keeps the state it was given.
void ParticleEffect::OnEnable() {
    if (playOnAwake_) {
        simulation_.Play();
    }
}

void ParticleEffect::OnUpdate() {
    const Transform& transform = GetTransform();
    simulation_.Step(settings_.Get(), GetTime().DeltaTime(),
                     {transform.Position(), transform.Rotation()}, GetRandom());
}

void ParticleEffect::DescribeFields(Fields<ParticleEffect>& fields) {
    fields.Field("playOnAwake", &ParticleEffect::playOnAwake_).Optional();
    fields.Field("emission", &ParticleEffect::settings_).Optional();
}

}  // namespace Engine

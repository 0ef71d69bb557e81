#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace Engine {

template <class>
class Fields;

// A value drawn uniformly from Min to Max (equal ends give that value).
struct FloatRange {
    float Min = 0.0f;
    float Max = 0.0f;

    static void DescribeFields(Fields<FloatRange>& fields);
};

// Count particles at once, Time seconds into each cycle of the effect.
struct ParticleBurst {
    float Time = 0.0f;
    int Count = 0;

    static void DescribeFields(Fields<ParticleBurst>& fields);
};

// A point of a curve over a particle's life: Time from 0 (born) to 1 (dies).
struct ColorKey {
    float Time = 0.0f;
    Color Value = Color::White();

    static void DescribeFields(Fields<ColorKey>& fields);
};

struct SizeKey {
    float Time = 0.0f;
    float Value = 1.0f;

    static void DescribeFields(Fields<SizeKey>& fields);
};

// How a particle effect emits and what its particles do.
//
// An effect plays for Duration seconds, emitting Rate particles a second and
// its bursts at their times; a looping one starts over at the end, a
// non-looping one stops emitting. Each particle leaves the effect's position
// (anywhere within Radius of it, across the forward axis) in a direction up to
// ConeAngle degrees off the effect's forward axis (+z), at a speed, with a
// lifetime, a size and the start colour; it then falls with Gravity times the
// standard 9.81 units per second squared, its colour is the start colour
// times the colour curve and its size the start size times the size curve at
// its age. Curves interpolate linearly between keys and hold their end values;
// an empty curve is 1 throughout. Particles live in world space: moving the
// effect does not drag its particles along. At most MaxParticles live at once;
// emission beyond that is dropped.
struct ParticleSettings {
    static constexpr int ParticleLimit = 100000;

    float Duration = 1.0f;
    bool Looping = false;
    int MaxParticles = 1000;
    float Rate = 0.0f;
    std::vector<ParticleBurst> Bursts;
    FloatRange Lifetime{1.0f, 1.0f};
    FloatRange Speed{5.0f, 5.0f};
    FloatRange Size{1.0f, 1.0f};
    Color StartColor = Color::White();
    std::vector<ColorKey> ColorOverLife;
    std::vector<SizeKey> SizeOverLife;
    float Gravity = 0.0f;
    float ConeAngle = 25.0f;
    float Radius = 0.0f;

    // The curves at a fraction of a particle's life.
    Color ColorAt(float life) const;
    float SizeAt(float life) const;

    // What is wrong with the settings, or an empty string.
    std::string Problem() const;

    static void DescribeFields(Fields<ParticleSettings>& fields);
};

}  // namespace Engine

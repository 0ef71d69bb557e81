/*
 * Evaluates the colour and size curves over a particle's life, checks a whole set of effect
 * settings, and names the fields they are described by. The curve lookups do not check their keys;
 * they count on the time order that Problem demands. Problem returns the first fault it meets as
 * text, and the field description carries the same check, so the limits are written down once.
 */
#include "engine/fx/ParticleSettings.h"

#include <cmath>
#include <type_traits>

#include "engine/core/Fields.h"

namespace Engine {
namespace {

constexpr float LongestTime = 100000.0f;

bool Finite(float value) {
    return std::isfinite(value);
}

// An empty string means the range is sound. NaN has to be refused by Finite, as it would slip
// through both comparisons that follow. Equal ends pass.
std::string RangeProblem(const char* name, const FloatRange& range, float lowest) {
    if (!Finite(range.Min) || !Finite(range.Max) || range.Min < lowest || range.Min > range.Max) {
        return std::string("\"") + name + "\" needs " + (lowest > 0.0f ? "0 < " : "0 <= ") +
               "min <= max";
    }
    return {};
}

// Finds the first key at or after life and blends from the key before it. Sizes 1 at 0.2 and 3 at
// 0.6 give 1.5 at life 0.3, as t is 0.1 / 0.4 = 0.25. Two keys at the same time make a step: that
// exact moment takes the earlier key's value, and later ones continue from the second.
template <class Key, class Value>
Value Evaluate(const std::vector<Key>& keys, float life, Value start) {
    if (keys.empty()) {
        return start;
    }
    if (life <= keys.front().Time) {
        return keys.front().Value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (life <= b.Time) {
            const float span = b.Time - a.Time;
            const float t = span > 0.0f ? (life - a.Time) / span : 1.0f;
            if constexpr (std::is_same_v<Value, Color>) {
                return Lerp(a.Value, b.Value, t);
            } else {
                return a.Value + (b.Value - a.Value) * t;
            }
        }
    }
    return keys.back().Value;
}

// Equal neighbouring times pass, which lets a curve step, and so does an empty curve. Negating the
// whole range test makes a NaN time fail it.
template <class Key>
std::string CurveProblem(const char* name, const std::vector<Key>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float time = keys[i].Time;
        if (!(time >= 0.0f && time <= 1.0f) || (i > 0 && time < keys[i - 1].Time)) {
            return std::string("the keys of \"") + name +
                   "\" need times from 0 to 1 in increasing order";
        }
    }
    return {};
}

}  // namespace

Color ParticleSettings::ColorAt(float life) const {
    return Evaluate(ColorOverLife, life, Color::White());
}

float ParticleSettings::SizeAt(float life) const {
    return Evaluate(SizeOverLife, life, 1.0f);
}

std::string ParticleSettings::Problem() const {
    // Written as a negated range so that NaN, which fails both comparisons, is refused. Rate,
    // burst times, cone angle and radius are tested the same way.
    if (!(Duration >= 0.01f && Duration <= LongestTime)) {
        return "\"duration\" lies from 0.01 to 100000 seconds";
    }
    if (MaxParticles < 0 || MaxParticles > ParticleLimit) {
        return "\"maxParticles\" lies from 0 to 100000";
    }
    if (!(Rate >= 0.0f && Rate <= static_cast<float>(ParticleLimit))) {
        return "\"rate\" lies from 0 to 100000 particles a second";
    }
    // Comes after the duration check, so Duration is a usable bound here. A burst exactly at
    // Duration is accepted; the simulation fires it as the cycle ends.
    for (const ParticleBurst& burst : Bursts) {
        if (!(burst.Time >= 0.0f && burst.Time <= Duration)) {
            return "a burst's \"time\" lies within the effect's duration";
        }
        if (burst.Count < 0 || burst.Count > ParticleLimit) {
            return "a burst's \"count\" lies from 0 to 100000";
        }
    }
    // All five texts are built before the loop starts, and with several faults the order of this
    // list decides which one is reported.
    for (std::string problem :
         {RangeProblem("lifetime", Lifetime, 0.001f), RangeProblem("speed", Speed, 0.0f),
          RangeProblem("size", Size, 0.0f), CurveProblem("colorOverLife", ColorOverLife),
          CurveProblem("sizeOverLife", SizeOverLife)}) {
        if (!problem.empty()) {
            return problem;
        }
    }
    // Testing Max is enough, as the range checks above have already put Min at or below it.
    if (Lifetime.Max > LongestTime || Speed.Max > LongestTime || Size.Max > LongestTime) {
        return "lifetimes, speeds and sizes stay below 100000";
    }
    // NaN is not greater than 1000, so without the Finite test it would be accepted.
    if (!Finite(Gravity) || std::abs(Gravity) > 1000.0f) {
        return "\"gravity\" lies from -1000 to 1000 times the standard gravity";
    }
    if (!(ConeAngle >= 0.0f && ConeAngle <= 180.0f)) {
        return "\"coneAngle\" lies from 0 to 180 degrees";
    }
    if (!(Radius >= 0.0f && Radius <= LongestTime)) {
        return "\"radius\" lies from 0 to 100000";
    }
    return {};
}

void FloatRange::DescribeFields(Fields<FloatRange>& fields) {
    fields.Field("min", &FloatRange::Min);
    fields.Field("max", &FloatRange::Max);
}

void ParticleBurst::DescribeFields(Fields<ParticleBurst>& fields) {
    fields.Field("time", &ParticleBurst::Time).Optional();
    fields.Field("count", &ParticleBurst::Count);
}

void ColorKey::DescribeFields(Fields<ColorKey>& fields) {
    fields.Field("time", &ColorKey::Time);
    fields.Field("color", &ColorKey::Value);
}

void SizeKey::DescribeFields(Fields<SizeKey>& fields) {
    fields.Field("time", &SizeKey::Time);
    fields.Field("size", &SizeKey::Value);
}

void ParticleSettings::DescribeFields(Fields<ParticleSettings>& fields) {
    fields.Field("duration", &ParticleSettings::Duration).Optional();
    fields.Field("looping", &ParticleSettings::Looping).Optional();
    fields.Field("maxParticles", &ParticleSettings::MaxParticles).Optional();
    fields.Field("rate", &ParticleSettings::Rate).Optional();
    fields.Field("bursts", &ParticleSettings::Bursts).Optional();
    fields.Field("lifetime", &ParticleSettings::Lifetime).Optional();
    fields.Field("speed", &ParticleSettings::Speed).Optional();
    fields.Field("size", &ParticleSettings::Size).Optional();
    fields.Field("color", &ParticleSettings::StartColor).Optional();
    fields.Field("colorOverLife", &ParticleSettings::ColorOverLife).Optional();
    fields.Field("sizeOverLife", &ParticleSettings::SizeOverLife).Optional();
    fields.Field("gravity", &ParticleSettings::Gravity).Optional();
    fields.Field("coneAngle", &ParticleSettings::ConeAngle).Optional();
    fields.Field("radius", &ParticleSettings::Radius).Optional();
    // The check needs the whole object, as a burst's time is judged against Duration.
    fields.Check([](const ParticleSettings& settings) { return settings.Problem(); });
}

}  // namespace Engine

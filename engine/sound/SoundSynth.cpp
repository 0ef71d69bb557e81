/*
 * Builds sounds as plain sample arrays: a silent clip fixes rate and length, tones and noise
 * bursts are summed into it, and finishing passes fade its ends and set its level. The adders
 * neither lengthen the clip nor limit the sum, so overlapping layers can pass 1 until the clip is
 * normalized. Oscillator phase, noise and filters carry state from one sample to the next, so
 * samples have to be made in order.
 */
#include "engine/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Synth {
namespace {

constexpr double Tau = 2.0 * std::numbers::pi;
// -60 dB, the usual measure of how long a sound takes to die away.
constexpr double SixtyDecibels = 6.907755278982137;  // ln(1000)

// Holds the index to 0..size, so that the results serve as half-open loop bounds: a tone running
// past the end is cut there, and one starting past it adds nothing.
std::size_t SampleAt(const Clip& clip, double seconds) {
    const double index = std::max(0.0, seconds) * clip.SampleRate;
    return std::min(clip.Samples.size(), static_cast<std::size_t>(index));
}

}  // namespace

Clip Silence(int sampleRate, double seconds) {
    Clip clip;
    clip.SampleRate = sampleRate;
    clip.Samples.assign(static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate), 0.0f);
    return clip;
}

float Noise::Next() {
    // xorshift32: plenty for noise, and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The divisor is half of 2^32 - 1, so the largest state gives 2 - 1 = 1. State 0 cannot occur:
    // the constructor replaces it and the shifts never lead to it.
    return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
}

float WaveAt(Wave wave, double phase) {
    // Drops whole cycles, so callers may let the phase grow: 2.25 becomes 0.25, and -0.25 becomes
    // 0.75.
    phase -= std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(Tau * phase));
        case Wave::Triangle:
            return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Wave::Square:
            // A steep sine rather than a jump: the edges take a few samples.
            return static_cast<float>(std::tanh(4.0 * std::sin(Tau * phase)));
        case Wave::Saw:
            // The fall at the end of the cycle takes its last tenth.
            return static_cast<float>(phase < 0.9 ? phase / 0.45 - 1.0
                                                  : 1.0 - (phase - 0.9) / 0.05);
    }
    return 0.0f;
}

float AttackDecay(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0f;
    }
    // With an attack of 0 this branch is never taken, so there is no division by zero.
    if (t < attack) {
        return static_cast<float>(t / attack);
    }
    if (decay <= 0.0) {
        return 1.0f;
    }
    // One full decay after the attack the level is 0.001, and after half of it about 0.032.
    return static_cast<float>(std::exp(-SixtyDecibels * (t - attack) / decay));
}

LowPass::LowPass(double cutoffHz, int sampleRate) : sampleRate_(sampleRate) {
    SetCutoff(cutoffHz);
}

// Keeps y_, so the cutoff can move between samples without a jump in the output.
void LowPass::SetCutoff(double cutoffHz) {
    const double nyquist = 0.5 * sampleRate_;
    const double cutoff = std::clamp(cutoffHz, 1.0, nyquist * 0.99);
    a_ = static_cast<float>(1.0 - std::exp(-Tau * cutoff / sampleRate_));
}

float LowPass::Process(float in) {
    y_ += a_ * (in - y_);
    return y_;
}

HighPass::HighPass(double cutoffHz, int sampleRate) : low_(cutoffHz, sampleRate) {}

float HighPass::Process(float in) {
    // What the low-pass lets through is taken away, which leaves the part above the cutoff.
    return in - low_.Process(in);
}

void AddTone(Clip& clip, const Tone& tone) {
    const std::size_t first = SampleAt(clip, tone.Start);
    const std::size_t last = SampleAt(clip, tone.Start + tone.Length);
    const double rate = clip.SampleRate;
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double along = tone.Length > 0.0 ? t / tone.Length : 0.0;
        // An exponential glide sounds even to the ear, whatever the interval.
        double hz = tone.FromHz * std::pow(tone.ToHz / tone.FromHz, along);
        if (tone.VibratoDepth > 0.0) {
            hz *= 1.0 + tone.VibratoDepth * std::sin(Tau * tone.VibratoHz * t);
        }
        // Summing the steps keeps the wave continuous while hz changes; computing the phase as hz
        // * t would make it leap during a glide.
        phase += hz / rate;
        clip.Samples[i] +=
            tone.Gain * AttackDecay(t, tone.Attack, tone.Decay) * WaveAt(tone.Shape, phase);
    }
}

void AddNoise(Clip& clip, const NoiseBurst& burst) {
    const std::size_t first = SampleAt(clip, burst.Start);
    const std::size_t last = SampleAt(clip, burst.Start + burst.Length);
    // Generator and filters are new for each burst, so a burst adds the same samples whatever was
    // drawn before it.
    Noise noise(burst.Seed);
    LowPass low(burst.FromCutoffHz, clip.SampleRate);
    HighPass high(std::max(1.0, burst.HighPassHz), clip.SampleRate);
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / clip.SampleRate;
        const double along = burst.Length > 0.0 ? t / burst.Length : 0.0;
        // The cutoff glides by ratio, as a tone does: from 4000 to 1000 Hz it passes 2000 halfway.
        low.SetCutoff(burst.FromCutoffHz * std::pow(burst.ToCutoffHz / burst.FromCutoffHz, along));
        float sample = low.Process(noise.Next());
        if (burst.HighPassHz > 0.0) {
            sample = high.Process(sample);
        }
        clip.Samples[i] += burst.Gain * AttackDecay(t, burst.Attack, burst.Decay) * sample;
    }
}

void FadeEnds(Clip& clip, double seconds) {
    // Half the clip at most, so that the two ramps never overlap: 100 samples allow ramps of 50.
    const std::size_t ramp =
        std::min(clip.Samples.size() / 2, static_cast<std::size_t>(seconds * clip.SampleRate));
    for (std::size_t i = 0; i < ramp; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(ramp);
        clip.Samples[i] *= gain;
        clip.Samples[clip.Samples.size() - 1 - i] *= gain;
    }
}

void Normalize(Clip& clip, float peak) {
    const float largest = Peak(clip.Samples);
    // Silence has no peak to scale by, and dividing by it would fill the clip with NaN.
    if (largest <= 0.0f) {
        return;
    }
    const float scale = peak / largest;
    for (float& sample : clip.Samples) {
        sample *= scale;
    }
}

float Peak(std::span<const float> samples) {
    float largest = 0.0f;
    for (const float sample : samples) {
        largest = std::max(largest, std::fabs(sample));
    }
    return largest;
}

float Rms(std::span<const float> samples) {
    if (samples.empty()) {
        return 0.0f;
    }
    // Summed in double, so that small squares are not lost against a large running total in a long
    // clip.
    double sum = 0.0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace Engine::Synth

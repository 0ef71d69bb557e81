#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Engine::Synth {

// Mono samples in -1..1 at a fixed rate: what every sound of the game is made of.
struct Clip {
    int SampleRate = 0;
    std::vector<float> Samples;

    double Seconds() const {
        return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0.0;
    }
};

// A clip of silence to draw into.
Clip Silence(int sampleRate, double seconds);

// White noise from a small generator of its own: the same seed gives the same
// noise, and the game's random source is never touched.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
    // Uniform in -1..1.
    float Next();
    // Uniform in 0..1.
    float Unit() { return 0.5f * (Next() + 1.0f); }

  private:
    std::uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One cycle of the wave at phase 0..1, in -1..1. Square and saw are rounded a
// little at their edges so that low tones do not buzz.
float WaveAt(Wave wave, double phase);

// A rise over attack seconds, then a fall by 60 dB over decay seconds; 0
// before 0.
float AttackDecay(double t, double attack, double decay);

// One-pole filters, enough to darken noise or thin out a thump.
class LowPass {
  public:
    LowPass(double cutoffHz, int sampleRate);
    void SetCutoff(double cutoffHz);
    float Process(float in);

  private:
    int sampleRate_;
    float a_ = 0.0f;
    float y_ = 0.0f;
};

class HighPass {
  public:
    HighPass(double cutoffHz, int sampleRate);
    float Process(float in);

  private:
    LowPass low_;
};

// A tone whose frequency glides from one value to another over its length,
// shaped by an attack-decay envelope, added into clip from start seconds.
struct Tone {
    Wave Shape = Wave::Sine;
    double FromHz = 440.0;
    double ToHz = 440.0;
    double Start = 0.0;
    double Length = 0.2;
    double Attack = 0.005;
    // Seconds to fall by 60 dB; the tone is cut at Length in any case.
    double Decay = 0.2;
    float Gain = 1.0f;
    // Vibrato depth as a share of the frequency, and its rate.
    double VibratoDepth = 0.0;
    double VibratoHz = 0.0;
};
void AddTone(Clip& clip, const Tone& tone);

// Noise through a low-pass whose cutoff glides, shaped the same way.
struct NoiseBurst {
    std::uint32_t Seed = 1;
    double Start = 0.0;
    double Length = 0.2;
    double Attack = 0.002;
    double Decay = 0.2;
    double FromCutoffHz = 4000.0;
    double ToCutoffHz = 4000.0;
    // Thins out the rumble below it; 0 for none.
    double HighPassHz = 0.0;
    float Gain = 1.0f;
};
void AddNoise(Clip& clip, const NoiseBurst& burst);

// Short ramps at both ends, so that a clip starts and stops without a click.
void FadeEnds(Clip& clip, double seconds);

// Scales the clip so that its largest sample is peak; a silent clip stays silent.
void Normalize(Clip& clip, float peak);

float Peak(std::span<const float> samples);
float Rms(std::span<const float> samples);

}  // namespace Engine::Synth

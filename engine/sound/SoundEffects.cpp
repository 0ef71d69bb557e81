/*
 * Builds the game's sounds from tones and noise bursts laid over a silent clip at set times in
 * seconds. RenderEffect picks the builder for an effect, then fades the clip's ends and scales it
 * to a common peak, so the gains inside a builder only balance its own layers against each other.
 * RenderStepLoop takes a separate path: it draws past the loop's end and folds the tail back to
 * the start, with no fade. The noise seeds are fixed numbers, and changing one changes the sound.
 */
#include "engine/sound/SoundEffects.h"

#include <array>

namespace Engine {
namespace {

using Synth::AddNoise;
using Synth::AddTone;
using Synth::Clip;
using Synth::NoiseBurst;
using Synth::Tone;
using Synth::Wave;

// Equal-tempered pitches of the two tunes.
constexpr double C4 = 261.63;
constexpr double Eb4 = 311.13;
constexpr double G4 = 392.00;
constexpr double C5 = 523.25;
constexpr double E5 = 659.25;
constexpr double G5 = 783.99;
constexpr double C6 = 1046.50;

// Long enough to ramp in and out without a click, too short to hear as a fade.
constexpr double EdgeSeconds = 0.003;

// A rising two-note blip: someone new in the crowd.
Clip Join(int rate) {
    // Just long enough for the second note, which starts at 0.07 and lasts 0.17.
    Clip clip = Synth::Silence(rate, 0.24);
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = 660,
                   .ToHz = 990,
                   .Length = 0.09,
                   .Attack = 0.004,
                   .Decay = 0.12});
    // Picks up at the 990 Hz where the first note ends and starts 0.02 s before that one stops, so
    // the two join without a gap.
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = 990,
                   .ToHz = 1320,
                   .Start = 0.07,
                   .Length = 0.17,
                   .Attack = 0.004,
                   .Decay = 0.15});
    // A quieter layer an octave below the second note: 495 to 660 is half of 990 to 1320.
    AddTone(
        clip,
        {.FromHz = 495, .ToHz = 660, .Start = 0.07, .Length = 0.17, .Decay = 0.15, .Gain = 0.4f});
    return clip;
}

// A hollow wooden thud: a low falling tone under a short dull knock.
Clip RaftLanding(int rate) {
    Clip clip = Synth::Silence(rate, 0.32);
    // The low tone fills the whole clip, while the knock and the noise are over by 0.08 s and mark
    // only the impact.
    AddTone(clip, {.FromHz = 150, .ToHz = 60, .Length = 0.32, .Attack = 0.002, .Decay = 0.26});
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = 330,
                   .ToHz = 250,
                   .Length = 0.06,
                   .Attack = 0.001,
                   .Decay = 0.05,
                   .Gain = 0.5f});
    AddNoise(clip, {.Seed = 11,
                    .Length = 0.08,
                    .Attack = 0.001,
                    .Decay = 0.06,
                    .FromCutoffHz = 1500,
                    .ToCutoffHz = 300,
                    .Gain = 0.8f});
    return clip;
}

// Water closing over an agent: a darkening rush of noise and a few bubbles.
Clip Splash(int rate) {
    Clip clip = Synth::Silence(rate, 0.6);
    AddNoise(clip, {.Seed = 23,
                    .Length = 0.58,
                    .Attack = 0.006,
                    .Decay = 0.45,
                    .FromCutoffHz = 6000,
                    .ToCutoffHz = 450,
                    .HighPassHz = 150});
    // Uneven gaps of 0.08 and 0.11 s keep the bubbles from sounding like a beat. The last one ends
    // at 0.36, well inside the rush of noise.
    for (const double at : {0.12, 0.2, 0.31}) {
        AddTone(clip, {.FromHz = 500,
                       .ToHz = 1150,
                       .Start = at,
                       .Length = 0.05,
                       .Attack = 0.003,
                       .Decay = 0.05,
                       .Gain = 0.3f});
    }
    return clip;
}

// A punch: a click of noise on a quickly falling low tone.
Clip Hit(int rate) {
    Clip clip = Synth::Silence(rate, 0.17);
    AddTone(clip, {.FromHz = 210, .ToHz = 80, .Length = 0.17, .Attack = 0.001, .Decay = 0.14});
    // Over after 0.05 s of the 0.17, so the noise sharpens the start and leaves the tail to the
    // tone.
    AddNoise(clip, {.Seed = 31,
                    .Length = 0.05,
                    .Attack = 0.0005,
                    .Decay = 0.04,
                    .FromCutoffHz = 3500,
                    .ToCutoffHz = 800,
                    .Gain = 0.9f});
    return clip;
}

// Canvas and poles rattling, fading out as the shake does.
Clip TentShake(int rate) {
    constexpr int Rattles = 10;
    constexpr double Every = 0.05;
    // 10 * 0.05 + 0.04 gives 0.54 s. The last rattle starts at 0.45 and ends at 0.49, so it is not
    // cut off.
    Clip clip = Synth::Silence(rate, Rattles * Every + 0.04);
    for (int k = 0; k < Rattles; ++k) {
        // Falls from 1.0 for the first rattle to 0.1 for the tenth, so none is silent. Without the
        // cast, k / Rattles would be whole-number division and stay 0.
        const float fade = 1.0f - static_cast<float>(k) / Rattles;
        // Seeds 41 to 50, one for each rattle, so that the bursts are not copies of one another.
        AddNoise(clip, {.Seed = 41u + static_cast<std::uint32_t>(k),
                        .Start = k * Every,
                        .Length = 0.04,
                        .Attack = 0.001,
                        .Decay = 0.035,
                        .FromCutoffHz = 3200,
                        .ToCutoffHz = 1500,
                        .HighPassHz = 500,
                        .Gain = fade});
        // Shares its start and fade with the noise, so the two are heard as one knock.
        AddTone(clip, {.Shape = Wave::Triangle,
                       .FromHz = 140,
                       .ToHz = 120,
                       .Start = k * Every,
                       .Length = 0.04,
                       .Attack = 0.001,
                       .Decay = 0.03,
                       .Gain = 0.4f * fade});
    }
    return clip;
}

// The tent letting the bigger crowd out: a pop, a whoosh and a rising chirp.
Clip TentBurst(int rate) {
    Clip clip = Synth::Silence(rate, 0.45);
    // The longest of three layers: the noise runs to 0.42, the whoop under it to 0.26 and the
    // chirp to 0.25.
    AddNoise(clip, {.Seed = 53,
                    .Length = 0.42,
                    .Attack = 0.002,
                    .Decay = 0.3,
                    .FromCutoffHz = 8000,
                    .ToCutoffHz = 1200,
                    .HighPassHz = 200});
    AddTone(
        clip,
        {.FromHz = 180, .ToHz = 720, .Length = 0.26, .Attack = 0.002, .Decay = 0.22, .Gain = 0.9f});
    // Starts 0.05 s late to leave the pop clear, then climbs one octave.
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = 880,
                   .ToHz = 1760,
                   .Start = 0.05,
                   .Length = 0.2,
                   .Decay = 0.18,
                   .Gain = 0.3f});
    return clip;
}

// A soft pop and bright pings scattered over half a second.
Clip Confetti(int rate) {
    Clip clip = Synth::Silence(rate, 0.72);
    AddNoise(clip, {.Seed = 61,
                    .Length = 0.04,
                    .Attack = 0.0005,
                    .Decay = 0.03,
                    .FromCutoffHz = 5000,
                    .ToCutoffHz = 2000,
                    .Gain = 0.8f});
    constexpr std::array<double, 6> Bells{1568.0, 1760.0, 2093.0, 2349.0, 2637.0, 3136.0};
    // One generator gives both place and pitch, in turn. An extra draw anywhere in the loop would
    // shift every ping after it.
    Synth::Noise scatter(67);
    for (int k = 0; k < 9; ++k) {
        // Counts on Unit staying within 0 to 1: the latest ping then starts at 0.47 and ends at
        // 0.69, inside the 0.72 of the clip.
        const double at = 0.02 + 0.45 * scatter.Unit();
        // Rounds to the nearest of the six bells: 0.5 gives 0.5 * 5 + 0.5 = 3, and 1 gives 5.5,
        // cut to 5, the last index. A draw above 1 could run past the array.
        const auto bell = static_cast<std::size_t>(scatter.Unit() * (Bells.size() - 1) + 0.5);
        AddTone(clip, {.FromHz = Bells[bell],
                       .ToHz = Bells[bell],
                       .Start = at,
                       .Length = 0.22,
                       .Attack = 0.002,
                       .Decay = 0.2,
                       .Gain = 0.35f});
    }
    return clip;
}

// A bright rising arpeggio that rings on a major chord.
Clip Win(int rate) {
    Clip clip = Synth::Silence(rate, 1.3);
    const std::array<double, 3> notes{C5, E5, G5};
    for (std::size_t k = 0; k < notes.size(); ++k) {
        // The notes start at 0, 0.12 and 0.24 but last 0.3, so each rings into the next.
        AddTone(clip, {.Shape = Wave::Triangle,
                       .FromHz = notes[k],
                       .ToHz = notes[k],
                       .Start = 0.12 * static_cast<double>(k),
                       .Length = 0.3,
                       .Decay = 0.3,
                       .Gain = 0.6f});
    }
    // Comes in at 0.36, where a fourth note of the arpeggio would fall, and lasts to the clip's
    // end at 1.3. Three notes at 0.4 can add up to more than 1; RenderEffect scales the peak down
    // afterwards.
    for (const double note : {C6, G5, E5}) {
        AddTone(clip, {.Shape = Wave::Triangle,
                       .FromHz = note,
                       .ToHz = note,
                       .Start = 0.36,
                       .Length = 0.94,
                       .Attack = 0.01,
                       .Decay = 0.9,
                       .Gain = 0.4f,
                       .VibratoDepth = 0.004,
                       .VibratoHz = 6.0});
    }
    return clip;
}

// Three falling notes, the last one sagging.
Clip Loss(int rate) {
    Clip clip = Synth::Silence(rate, 1.3);
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = G4,
                   .ToHz = G4,
                   .Length = 0.34,
                   .Attack = 0.01,
                   .Decay = 0.4,
                   .Gain = 0.6f});
    // Starts at 0.3 while the first note lasts to 0.34; the third note overlaps this one by the
    // same 0.04 s.
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = Eb4,
                   .ToHz = Eb4,
                   .Start = 0.3,
                   .Length = 0.34,
                   .Attack = 0.01,
                   .Decay = 0.4,
                   .Gain = 0.6f});
    // Sinks to 0.94 of its pitch, from 261.63 to about 245.9 Hz, close to a semitone. With 0.6 +
    // 0.7 it ends with the clip.
    AddTone(clip, {.Shape = Wave::Triangle,
                   .FromHz = C4,
                   .ToHz = C4 * 0.94,
                   .Start = 0.6,
                   .Length = 0.7,
                   .Attack = 0.01,
                   .Decay = 0.7,
                   .Gain = 0.7f,
                   .VibratoDepth = 0.01,
                   .VibratoHz = 5.0});
    // The same sag an octave lower: 0.47 is half of 0.94, so the two layers stay in tune all the
    // way down.
    AddTone(clip, {.FromHz = C4 / 2,
                   .ToHz = C4 * 0.47,
                   .Start = 0.6,
                   .Length = 0.7,
                   .Attack = 0.01,
                   .Decay = 0.7,
                   .Gain = 0.3f});
    return clip;
}

}  // namespace

std::string_view SoundEffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Join:
            return "Join";
        case SoundEffect::RaftLanding:
            return "RaftLanding";
        case SoundEffect::Splash:
            return "Splash";
        case SoundEffect::Hit:
            return "Hit";
        case SoundEffect::TentShake:
            return "TentShake";
        case SoundEffect::TentBurst:
            return "TentBurst";
        case SoundEffect::Confetti:
            return "Confetti";
        case SoundEffect::Win:
            return "Win";
        case SoundEffect::Loss:
            return "Loss";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

Synth::Clip RenderEffect(SoundEffect effect, int sampleRate) {
    // Stays empty if the effect matches no case.
    Clip clip;
    switch (effect) {
        case SoundEffect::Join:
            clip = Join(sampleRate);
            break;
        case SoundEffect::RaftLanding:
            clip = RaftLanding(sampleRate);
            break;
        case SoundEffect::Splash:
            clip = Splash(sampleRate);
            break;
        case SoundEffect::Hit:
            clip = Hit(sampleRate);
            break;
        case SoundEffect::TentShake:
            clip = TentShake(sampleRate);
            break;
        case SoundEffect::TentBurst:
            clip = TentBurst(sampleRate);
            break;
        case SoundEffect::Confetti:
            clip = Confetti(sampleRate);
            break;
        case SoundEffect::Win:
            clip = Win(sampleRate);
            break;
        case SoundEffect::Loss:
            clip = Loss(sampleRate);
            break;
    }
    // Fading comes first because it can lower the loudest sample when that lies near an end. The
    // peak is then set on the clip as it will be played.
    Synth::FadeEnds(clip, EdgeSeconds);
    Synth::Normalize(clip, EffectPeak);
    return clip;
}

Synth::Clip RenderStepLoop(int sampleRate) {
    constexpr double Length = 0.5;
    constexpr int Steps = 8;
    // Counts on Next staying within -1 to 1: the last step starts at 0.4375 + 0.012 + 0.015 at the
    // latest and its noise ends by about 0.555, short of the 0.62 drawn.
    constexpr double Ring = 0.12;
    // Drawn with room for the last steps to ring out, then folded.
    Clip drawn = Synth::Silence(sampleRate, Length + Ring);
    Synth::Noise jitter(71);
    for (int k = 0; k < Steps; ++k) {
        // Many feet, not a metronome: each step a little early or late.
        const double at = Length * k / Steps + 0.012 * jitter.Next();
        const float weight = 0.7f + 0.3f * jitter.Unit();
        // The extra 0.015 outweighs the largest early shift of 0.012, so even the first step does
        // not start before 0. The weight of 0.7 to 1 is shared with the tone below, which makes
        // both one footfall.
        AddNoise(drawn, {.Seed = 73u + static_cast<std::uint32_t>(k),
                         .Start = at + 0.015,
                         .Length = 0.09,
                         .Attack = 0.004,
                         .Decay = 0.07,
                         .FromCutoffHz = 700,
                         .ToCutoffHz = 250,
                         .HighPassHz = 60,
                         .Gain = weight});
        AddTone(drawn, {.FromHz = 120,
                        .ToHz = 70,
                        .Start = at + 0.015,
                        .Length = 0.08,
                        .Attack = 0.004,
                        .Decay = 0.06,
                        .Gain = 0.5f * weight});
    }
    // Exactly eight steps of 0.0625 s, so the first step of the next round falls where a ninth
    // would.
    Clip loop = Synth::Silence(sampleRate, Length);
    // At 48000 Hz there are 29760 samples drawn and 24000 in the loop, so sample 24100 is added to
    // sample 100. It has to add, as the first step is already there. The rate must be high enough
    // for the loop to hold at least one sample, or the remainder has no divisor.
    for (std::size_t i = 0; i < drawn.Samples.size(); ++i) {
        loop.Samples[i % loop.Samples.size()] += drawn.Samples[i];
    }
    // Scaled after folding, since the overlap can raise the peak. The ends are not faded: that
    // would be heard as a dip at each repeat.
    Synth::Normalize(loop, StepLoopPeak);
    return loop;
}

}  // namespace Engine

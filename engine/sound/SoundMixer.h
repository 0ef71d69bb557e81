#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundSynth.h"

namespace Engine {

// How often one sound may sound at once and start again, and what gives way
// when every voice is taken.
struct SoundLimits {
    int MaxVoices = 1;
    int MaxStartsPerFrame = 1;
    // A sound may take the voice of one with a lower or equal priority when
    // all voices are busy; the end of a run outranks the hits of a fight.
    int Priority = 0;
    // Each start plays a little higher or lower, up to this share, so that a
    // quick series of the same sound does not rattle like a machine.
    float PitchSpread = 0.0f;
};

// The game's sounds, made once, mixed into mono or interleaved frames: voices
// of the effects that were played, the loops that are on, the volume, and a
// limiter that keeps the sum below full scale.
//
// Not thread-safe: a device that mixes on its own thread holds a lock around
// every call (AudioDevice). Mix allocates nothing.
class SoundMixer final : public SoundPlayer {
  public:
    static constexpr int DefaultSampleRate = 48000;
    static constexpr int MaxVoices = 16;
    // The limiter's ceiling: the loudest a mixed sample can be.
    static constexpr float Ceiling = 0.89f;

    explicit SoundMixer(int sampleRate = DefaultSampleRate);
    ~SoundMixer() override;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // A start that finds the effect at its limit for this frame or at its
    // number of voices is dropped; one that finds every voice busy takes the
    // voice of the lowest priority that has played longest, if that one's
    // priority is not higher than its own.
    void Play(SoundEffect effect) override;
    void SetLoop(SoundLoop loop, bool playing) override;
    void SetVolume(float volume) override;
    void BeginFrame() override;

    // Muted, the mix fades to silence and every sound goes on unheard.
    void SetMuted(bool muted);
    bool IsMuted() const { return muted_; }
    float Volume() const { return volume_; }

    // Adds nothing but fills out with the next frames of the mix, each of
    // channels interleaved samples (all the same: the mix is mono).
    void Mix(std::span<float> out, int channels = 1);

    int SampleRate() const { return sampleRate_; }
    int ActiveVoices() const;
    int VoicesOf(SoundEffect effect) const;
    bool IsLoopOn(SoundLoop loop) const;
    const Synth::Clip& EffectClip(SoundEffect effect) const;
    static const SoundLimits& LimitsOf(SoundEffect effect);

  private:
    struct Voice {
        bool Active = false;
        SoundEffect Effect = SoundEffect::Join;
        double Position = 0.0;
        double Rate = 1.0;
        // Started before every voice with a higher number: the oldest goes first.
        std::uint64_t Order = 0;
    };
    struct Loop {
        bool On = false;
        float Gain = 0.0f;
        std::size_t Position = 0;
    };

    float NextVoiceSample(Voice& voice);
    void Release(Voice& voice);
    float Limit(float sample);

    int sampleRate_;
    std::array<Synth::Clip, SoundEffectCount> effects_;
    std::array<Synth::Clip, SoundLoopCount> loopClips_;
    std::array<Voice, MaxVoices> voices_{};
    std::array<Loop, SoundLoopCount> loops_{};
    std::array<int, SoundEffectCount> startsThisFrame_{};
    std::uint64_t nextOrder_ = 0;
    Synth::Noise pitch_{97};
    float volume_ = 1.0f;
    bool muted_ = false;
    // The gain the output has now, gliding towards volume (or 0 when muted).
    float masterGain_ = 1.0f;
    float limiterGain_ = 1.0f;
    // What a voice taken from another sound was playing when it was cut,
    // dying away over a few milliseconds so that the cut makes no click.
    float cutResidue_ = 0.0f;
    float residueDecay_ = 0.0f;
    float glideStep_ = 0.0f;
    float loopGlideStep_ = 0.0f;
    float limiterRelease_ = 0.0f;
};

}  // namespace Engine

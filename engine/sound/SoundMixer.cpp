/*
 * Plays clips through a fixed set of voices and sums them with the loops into one mono signal. The
 * constructor renders every clip up front; Play only points a voice at one, and Mix moves the
 * voices and loops on sample by sample, then applies the volume and the limiter. Play also counts
 * starts per effect, and BeginFrame has to clear those counts each frame, or an effect that
 * reached its limit stays silent. Changes of volume, mute and loops only set targets, which Mix
 * glides towards.
 */
#include "engine/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/SoundEffects.h"

namespace Engine {
namespace {

// Read by the effect's number, so the rows must keep the order of SoundEffect.
constexpr std::array<SoundLimits, SoundEffectCount> Limits{{
    // MaxVoices, MaxStartsPerFrame, Priority, PitchSpread
    {3, 1, 5, 0.04f},  // Join
    {2, 1, 4, 0.05f},  // RaftLanding
    {4, 2, 3, 0.08f},  // Splash
    {6, 2, 2, 0.10f},  // Hit
    {2, 1, 3, 0.0f},   // TentShake
    {2, 1, 5, 0.0f},   // TentBurst
    {3, 1, 4, 0.03f},  // Confetti
    {1, 1, 9, 0.0f},   // Win
    {1, 1, 9, 0.0f},   // Loss
}};

// How long the volume, a loop and the limiter take to move, in seconds: quick
// enough to follow the game, slow enough not to click.
constexpr double VolumeGlide = 0.02;
constexpr double LoopGlide = 0.08;
// The two glides above are straight ramps of that length. This and CutFade are exponential: after
// that time about 37 percent of the way is still left.
constexpr double LimiterRelease = 0.15;
constexpr double CutFade = 0.003;

std::size_t Index(SoundEffect effect) {
    return static_cast<std::size_t>(effect);
}

// The sample between two samples of the clip, 0 past its end.
float SampleAt(const Synth::Clip& clip, double position) {
    const auto i = static_cast<std::size_t>(position);
    // Blending needs a right-hand neighbour, so the last sample counts as past the end. Written as
    // i + 1, the test also holds for an empty clip, where size() - 1 would wrap around.
    if (i + 1 >= clip.Samples.size()) {
        return 0.0f;
    }
    const auto along = static_cast<float>(position - static_cast<double>(i));
    // Position 2.25 gives sample 2 plus a quarter of the step to sample 3.
    return clip.Samples[i] + along * (clip.Samples[i + 1] - clip.Samples[i]);
}

float Toward(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

// sampleRate_ is declared first and so set first: the steps below use the raised rate and cannot
// divide by zero. At 48000 Hz the volume moves by 1/960 a sample.
SoundMixer::SoundMixer(int sampleRate)
    : sampleRate_(std::max(8000, sampleRate)),
      residueDecay_(static_cast<float>(std::exp(-1.0 / (CutFade * sampleRate_)))),
      glideStep_(static_cast<float>(1.0 / (VolumeGlide * sampleRate_))),
      loopGlideStep_(static_cast<float>(1.0 / (LoopGlide * sampleRate_))),
      limiterRelease_(static_cast<float>(1.0 - std::exp(-1.0 / (LimiterRelease * sampleRate_)))) {
    for (std::size_t i = 0; i < SoundEffectCount; ++i) {
        effects_[i] = RenderEffect(static_cast<SoundEffect>(i), sampleRate_);
    }
    loopClips_[static_cast<std::size_t>(SoundLoop::Steps)] = RenderStepLoop(sampleRate_);
}

SoundMixer::~SoundMixer() = default;

const SoundLimits& SoundMixer::LimitsOf(SoundEffect effect) {
    return Limits[Index(effect)];
}

const Synth::Clip& SoundMixer::EffectClip(SoundEffect effect) const {
    return effects_[Index(effect)];
}

void SoundMixer::Play(SoundEffect effect) {
    const SoundLimits& limits = LimitsOf(effect);
    int& starts = startsThisFrame_[Index(effect)];
    if (starts >= limits.MaxStartsPerFrame || VoicesOf(effect) >= limits.MaxVoices) {
        return;
    }
    auto slot = std::find_if(voices_.begin(), voices_.end(),
                             [](const Voice& voice) { return !voice.Active; });
    if (slot == voices_.end()) {
        // Every voice is active here. The lowest priority comes first and, among equals, the
        // lowest Order, which is the oldest.
        slot = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
            const int pa = LimitsOf(a.Effect).Priority;
            const int pb = LimitsOf(b.Effect).Priority;
            return pa != pb ? pa < pb : a.Order < b.Order;
        });
        // Equal priority gives way: a Splash (3) can take a voice from a Hit (2) or another
        // Splash, but not from a Confetti (4).
        if (LimitsOf(slot->Effect).Priority > limits.Priority) {
            return;
        }
        // Must come before the slot is overwritten, as it reads the old effect and position.
        Release(*slot);
    }
    // Counted only once the start is certain, so a dropped one does not use up the frame's limit.
    ++starts;
    *slot = Voice{true, effect, 0.0, 1.0 + limits.PitchSpread * pitch_.Next(), nextOrder_++};
}

void SoundMixer::SetLoop(SoundLoop loop, bool playing) {
    // The position is kept, so a loop turned on again resumes where it faded out.
    loops_[static_cast<std::size_t>(loop)].On = playing;
}

void SoundMixer::SetVolume(float volume) {
    // clamp would let NaN through, and it would then stay in the master gain.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void SoundMixer::BeginFrame() {
    startsThisFrame_.fill(0);
}

void SoundMixer::SetMuted(bool muted) {
    muted_ = muted;
}

int SoundMixer::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& voice) { return voice.Active; }));
}

int SoundMixer::VoicesOf(SoundEffect effect) const {
    return static_cast<int>(std::count_if(
        voices_.begin(), voices_.end(),
        [effect](const Voice& voice) { return voice.Active && voice.Effect == effect; }));
}

bool SoundMixer::IsLoopOn(SoundLoop loop) const {
    return loops_[static_cast<std::size_t>(loop)].On;
}

float SoundMixer::NextVoiceSample(Voice& voice) {
    const Synth::Clip& clip = effects_[Index(voice.Effect)];
    const float sample = SampleAt(clip, voice.Position);
    voice.Position += voice.Rate;
    // Stops the voice as soon as its next position has no right-hand neighbour, which frees it for
    // Play.
    if (voice.Position + 1.0 >= static_cast<double>(clip.Samples.size())) {
        voice.Active = false;
    }
    return sample;
}

void SoundMixer::Release(Voice& voice) {
    // Adds rather than assigns, since several voices may be cut before the last residue has died
    // away.
    cutResidue_ += SampleAt(effects_[Index(voice.Effect)], voice.Position);
    voice.Active = false;
}

// Instant attack, slow release: the gain drops at once to what keeps this
// sample under the ceiling and creeps back afterwards, so a loud moment is
// turned down as a whole rather than clipped into distortion.
float SoundMixer::Limit(float sample) {
    // Returns before the gain is touched: an infinite sample would set it to 0 and come out as
    // NaN.
    if (!std::isfinite(sample)) {
        return 0.0f;
    }
    const float size = std::fabs(sample);
    // A sample of 1.78 at gain 1 brings the gain down to 0.5 and leaves at 0.89, the ceiling.
    if (size * limiterGain_ > Ceiling) {
        limiterGain_ = Ceiling / size;
    }
    const float out = sample * limiterGain_;
    limiterGain_ += (1.0f - limiterGain_) * limiterRelease_;
    return out;
}

void SoundMixer::Mix(std::span<float> out, int channels) {
    channels = std::max(1, channels);
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    const float targetGain = muted_ ? 0.0f : volume_;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Starts from the value the cut voice would have played next, so the output does not jump.
        float sum = cutResidue_;
        cutResidue_ *= residueDecay_;
        for (Voice& voice : voices_) {
            if (voice.Active) {
                sum += NextVoiceSample(voice);
            }
        }
        for (std::size_t i = 0; i < SoundLoopCount; ++i) {
            Loop& loop = loops_[i];
            loop.Gain = Toward(loop.Gain, loop.On ? 1.0f : 0.0f, loopGlideStep_);
            const std::vector<float>& samples = loopClips_[i].Samples;
            // A loop faded to 0 stands still; one turned off but still fading keeps moving.
            if (loop.Gain > 0.0f && !samples.empty()) {
                sum += loop.Gain * samples[loop.Position];
                loop.Position = (loop.Position + 1) % samples.size();
            }
        }
        // Moves once per frame of samples, so a fade takes the same time whatever the buffer size.
        masterGain_ = Toward(masterGain_, targetGain, glideStep_);
        // The limiter comes after the volume, so it holds back only what would really be too loud
        // at the current setting.
        const float mixed = Limit(sum * masterGain_);
        for (int c = 0; c < channels; ++c) {
            out[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = mixed;
        }
    }
    // A buffer that does not divide into whole frames ends in silence.
    std::fill(
        out.begin() + static_cast<std::ptrdiff_t>(frames * static_cast<std::size_t>(channels)),
        out.end(), 0.0f);
}

}  // namespace Engine

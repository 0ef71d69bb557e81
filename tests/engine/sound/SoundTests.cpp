/*
 * These tests render sounds into sample buffers and measure them by RMS and peak, so no audio
 * device is involved. The parameterised tests take each effect in turn, first as a bare clip and
 * then as a voice in a mixer. The mixer tests use two clocks: BeginFrame opens a new game frame
 * for the start limits, while Mix moves the playing voices forward in time. A test that fills the
 * voices therefore calls BeginFrame without mixing, and one that waits for a sound to end renders
 * and may drop the samples. The last test checks that a runtime passes its frames to whichever
 * player it has been given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/sound/SoundEffects.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundSynth.h"

namespace Engine {
// Effects by name in the tests' messages.
inline void PrintTo(SoundEffect effect, std::ostream* out) {
    *out << SoundEffectName(effect);
}
}  // namespace Engine

namespace {

using Engine::SoundEffect;
using Engine::SoundLoop;
using Engine::SoundMixer;

constexpr int Rate = SoundMixer::DefaultSampleRate;
// Well above what rounding leaves behind, well below any sound meant to be heard.
constexpr float AudibleRms = 0.02f;

// Relies on the enum values running from 0 to SoundEffectCount - 1 without gaps, since each index
// is cast straight to an effect.
std::vector<SoundEffect> AllEffects() {
    std::vector<SoundEffect> all;
    for (std::size_t i = 0; i < Engine::SoundEffectCount; ++i) {
        all.push_back(static_cast<SoundEffect>(i));
    }
    return all;
}

// seconds of the mix, mono.
std::vector<float> Render(SoundMixer& mixer, double seconds) {
    // The cast drops a fraction of a sample. Mixing carries on from where the previous call
    // stopped, so successive calls hear successive stretches of the same sound.
    std::vector<float> out(static_cast<std::size_t>(seconds * mixer.SampleRate()));
    mixer.Mix(out);
    return out;
}

bool ReachesFullScale(const std::vector<float>& samples) {
    // The comparison is negated so that NaN counts as a failure too: fabs(NaN) < 1 is false, which
    // makes the predicate true. A sample of exactly 1 or -1 also counts.
    return std::any_of(samples.begin(), samples.end(),
                       [](float s) { return !(std::fabs(s) < 1.0f); });
}

class EachEffect : public testing::TestWithParam<SoundEffect> {};

TEST_P(EachEffect, IsHeardBelowFullScaleAndStartsAndEndsQuietly) {
    const Engine::Synth::Clip clip = Engine::RenderEffect(GetParam(), Rate);
    ASSERT_EQ(clip.SampleRate, Rate);
    EXPECT_GT(clip.Seconds(), 0.1);
    EXPECT_LT(clip.Seconds(), 2.0) << "an effect is a short sound";
    EXPECT_GT(Engine::Synth::Rms(clip.Samples), AudibleRms);
    EXPECT_NEAR(Engine::Synth::Peak(clip.Samples), Engine::EffectPeak, 1e-4f);
    // No click where it begins and where it is cut.
    EXPECT_LT(std::fabs(clip.Samples.front()), 1e-3f);
    EXPECT_LT(std::fabs(clip.Samples.back()), 1e-3f);
}

TEST_P(EachEffect, OneVoiceIsMixedAsMadeAndDroppedOnceItHasPlayed) {
    SoundMixer mixer;
    mixer.Play(GetParam());
    ASSERT_EQ(mixer.ActiveVoices(), 1);
    const double seconds = mixer.EffectClip(GetParam()).Seconds();
    // Pitch may vary a little per start: a tenth more covers the slowest.
    const std::vector<float> out = Render(mixer, seconds * 1.1 + 0.01);
    // The stretch rendered is longer than the clip, and the silence at its end lowers the RMS. For
    // a clip of 0.1 s it lasts 0.12 s, which leaves sqrt(0.1 / 0.12), about 0.91 of the level, so
    // a factor of 0.8 has room to spare.
    EXPECT_GT(Engine::Synth::Rms(out), AudibleRms * 0.8f);
    EXPECT_LE(Engine::Synth::Peak(out), SoundMixer::Ceiling);
    EXPECT_FALSE(ReachesFullScale(out));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(Engine::Synth::Peak(Render(mixer, 0.05)), 0.0f) << "nothing left playing";
}

INSTANTIATE_TEST_SUITE_P(Sound, EachEffect, testing::ValuesIn(AllEffects()),
                         [](const testing::TestParamInfo<SoundEffect>& info) {
                             // GoogleTest builds the test names from these, so each effect's name
                             // has to be unique and made of letters, digits or underscores.
                             return std::string(Engine::SoundEffectName(info.param));
                         });

TEST(SoundMixer, EveryVoiceAtOnceIsLimitedBelowFullScaleAndStillLoud) {
    SoundMixer mixer;
    mixer.SetLoop(SoundLoop::Steps, true);
    // Over a few frames, until no voice is left free.
    for (int frame = 0; frame < 6; ++frame) {
        // Opens a new allowance of starts per effect. Without it the later rounds would run into
        // MaxStartsPerFrame and the voices might never fill up.
        mixer.BeginFrame();
        for (const SoundEffect effect : AllEffects()) {
            mixer.Play(effect);
        }
    }
    ASSERT_EQ(mixer.ActiveVoices(), SoundMixer::MaxVoices);
    const std::vector<float> out = Render(mixer, 0.3);
    EXPECT_LE(Engine::Synth::Peak(out), SoundMixer::Ceiling + 1e-6f);
    EXPECT_FALSE(ReachesFullScale(out));
    EXPECT_GT(Engine::Synth::Rms(out), 0.1f) << "held down, not silenced";
}

TEST(SoundMixer, AFightOfTwoHundredInOneFrameStartsAFewVoicesAndNoMoreThanTheCap) {
    SoundMixer mixer;
    const Engine::SoundLimits& hit = SoundMixer::LimitsOf(SoundEffect::Hit);
    for (int i = 0; i < 200; ++i) {
        mixer.Play(SoundEffect::Hit);
    }
    // No BeginFrame came between the 200 calls, so they all count against one frame's allowance.
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Hit), hit.MaxStartsPerFrame);

    // Frame after frame of the same: the effect's cap holds, and the others
    // still find voices.
    for (int frame = 0; frame < 20; ++frame) {
        mixer.BeginFrame();
        for (int i = 0; i < 200; ++i) {
            mixer.Play(SoundEffect::Hit);
            mixer.Play(SoundEffect::Splash);
        }
        EXPECT_LE(mixer.VoicesOf(SoundEffect::Hit), hit.MaxVoices);
        EXPECT_LE(mixer.ActiveVoices(), SoundMixer::MaxVoices);
    }
    // Nothing is mixed in this test, so no voice plays out, and twenty frames of starts bring both
    // effects right up to their caps.
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Hit), hit.MaxVoices);
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Splash),
              SoundMixer::LimitsOf(SoundEffect::Splash).MaxVoices);
    mixer.Play(SoundEffect::Join);
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Join), 1);
}

TEST(SoundMixer, WhenEveryVoiceIsBusyTheEndOfARunTakesOneAndAHitDoesNot) {
    SoundMixer mixer;
    // Each of these up to its own cap: together they take every voice, and
    // every one of them outranks a hit.
    const std::vector<SoundEffect> busy{SoundEffect::Join,      SoundEffect::RaftLanding,
                                        SoundEffect::Splash,    SoundEffect::TentShake,
                                        SoundEffect::TentBurst, SoundEffect::Confetti};
    for (int frame = 0; frame < 4; ++frame) {
        mixer.BeginFrame();
        for (const SoundEffect effect : busy) {
            mixer.Play(effect);
        }
    }
    ASSERT_EQ(mixer.ActiveVoices(), SoundMixer::MaxVoices);

    mixer.BeginFrame();
    // No hit has been started on this mixer yet, so it is the lack of a free voice that turns this
    // one away and not the effect's own cap.
    mixer.Play(SoundEffect::Hit);
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Hit), 0) << "a hit pushes nothing out";
    mixer.Play(SoundEffect::Win);
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Win), 1);
    // The total stays the same because the win replaces a voice and does not add one.
    EXPECT_EQ(mixer.ActiveVoices(), SoundMixer::MaxVoices);
    // The voice given up is one of the lowest priority among them.
    EXPECT_EQ(mixer.VoicesOf(SoundEffect::Splash) + mixer.VoicesOf(SoundEffect::TentShake),
              SoundMixer::LimitsOf(SoundEffect::Splash).MaxVoices +
                  SoundMixer::LimitsOf(SoundEffect::TentShake).MaxVoices - 1);
    EXPECT_FALSE(ReachesFullScale(Render(mixer, 0.2)));
}

TEST(SoundMixer, TheStepLoopRepeatsWithoutASeamAndFadesOutWhenSwitchedOff) {
    const Engine::Synth::Clip loop = Engine::RenderStepLoop(Rate);
    EXPECT_GT(Engine::Synth::Rms(loop.Samples), AudibleRms * 0.5f);
    EXPECT_NEAR(Engine::Synth::Peak(loop.Samples), Engine::StepLoopPeak, 1e-4f);
    EXPECT_LT(std::fabs(loop.Samples.back() - loop.Samples.front()), 0.02f)
        << "the end runs into the start";

    SoundMixer mixer;
    EXPECT_EQ(Engine::Synth::Peak(Render(mixer, 0.2)), 0.0f);
    mixer.SetLoop(SoundLoop::Steps, true);
    // Switching on a loop that is already on must change nothing: the single switch-off below
    // still has to silence it, so calls are not counted.
    mixer.SetLoop(SoundLoop::Steps, true);
    EXPECT_TRUE(mixer.IsLoopOn(SoundLoop::Steps));
    // Longer than the loop, to go round it.
    EXPECT_GT(Engine::Synth::Rms(Render(mixer, 1.2)), AudibleRms * 0.5f);
    mixer.SetLoop(SoundLoop::Steps, false);
    // The fade has to be heard in the first 100 samples and be over within these 0.2 s, as the
    // next stretch must be exactly zero.
    const std::vector<float> fading = Render(mixer, 0.2);
    EXPECT_GT(Engine::Synth::Peak(std::span(fading).first(100)), 0.0f) << "a fade, not a cut";
    EXPECT_EQ(Engine::Synth::Peak(Render(mixer, 0.2)), 0.0f);
}

TEST(SoundMixer, VolumeAndMuteScaleTheMixAndMutedSoundsGoOnUnheard) {
    SoundMixer mixer;
    // Volume is clamped to 0..1, so 2 is kept as 1 and -1 as 0. NaN, which an ordinary clamp can
    // let through, becomes 0.
    for (const auto& [given, kept] :
         {std::pair{0.5f, 0.5f}, std::pair{2.0f, 1.0f}, std::pair{-1.0f, 0.0f},
          std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        mixer.SetVolume(given);
        EXPECT_EQ(mixer.Volume(), kept) << given;
    }

    // A new mixer for each measurement, so that no voice or gain from an earlier one reaches the
    // next.
    const auto loudness = [](float volume, bool muted) {
        SoundMixer m;
        m.SetVolume(volume);
        m.SetMuted(muted);
        Render(m, 0.05);  // past the glide to the new gain
        m.Play(SoundEffect::Win);
        return Engine::Synth::Rms(Render(m, 0.5));
    };
    const float full = loudness(1.0f, false);
    EXPECT_NEAR(loudness(0.5f, false), full * 0.5f, full * 0.05f);
    EXPECT_EQ(loudness(0.0f, false), 0.0f);
    EXPECT_EQ(loudness(1.0f, true), 0.0f);

    // The NaN case above left this mixer at volume 0, and without this line the last check would
    // hear nothing.
    mixer.SetVolume(1.0f);
    mixer.SetMuted(true);
    mixer.Play(SoundEffect::Hit);
    Render(mixer, 0.5);
    EXPECT_EQ(mixer.ActiveVoices(), 0) << "the hit played out while muted";
    mixer.SetMuted(false);
    mixer.Play(SoundEffect::Hit);
    EXPECT_GT(Engine::Synth::Rms(Render(mixer, 0.1)), AudibleRms);
}

TEST(SoundMixer, FillsEveryChannelOfAFrameAlikeAndSilencesAPartFrame) {
    SoundMixer mixer;
    mixer.Play(SoundEffect::Splash);
    // 480 stereo frames and one sample over, 961 in all. The fill of 7 makes any sample that Mix
    // leaves unwritten stand out.
    std::vector<float> out(2 * 480 + 1, 7.0f);
    mixer.Mix(out, 2);
    // The last pair is 958 and 959; sample 960 has no partner and is checked on its own below.
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        ASSERT_EQ(out[i], out[i + 1]) << i;
    }
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_GT(Engine::Synth::Rms(std::span(out).first(960)), AudibleRms);
}

// What a runtime hands its sound player, frame by frame.
class CountingPlayer final : public Engine::SoundPlayer {
  public:
    void Play(SoundEffect) override { ++Played; }
    void SetLoop(SoundLoop, bool) override {}
    void SetVolume(float) override {}
    void BeginFrame() override { ++Frames; }
    int Played = 0;
    int Frames = 0;
};

TEST(RuntimeSounds, AreSilentUntilAPlayerIsGivenWhichHearsOfEveryFrame) {
    Engine::Runtime runtime;
    runtime.CreateEmptyScene("sounds");
    EXPECT_NE(dynamic_cast<Engine::SilentSoundPlayer*>(&runtime.Sounds()), nullptr);

    CountingPlayer player;
    runtime.SetSoundPlayer(&player);
    runtime.Sounds().Play(SoundEffect::Join);
    for (int i = 0; i < 3; ++i) {
        runtime.RunFrame();
    }
    EXPECT_EQ(player.Played, 1);
    EXPECT_EQ(player.Frames, 3);

    // The runtime holds a plain pointer, and player, declared after runtime, is destroyed before
    // it. Taking the player back here keeps the runtime from being left with a dangling pointer,
    // and must bring back the silent one.
    runtime.SetSoundPlayer(nullptr);
    runtime.RunFrame();
    EXPECT_EQ(player.Frames, 3);
    EXPECT_NE(dynamic_cast<Engine::SilentSoundPlayer*>(&runtime.Sounds()), nullptr);
}

}  // namespace

#pragma once

#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundSynth.h"

namespace Engine {

// The loudest sample of every sound as it is made: a lone sound keeps well
// clear of full scale, and a few together still leave the limiter little to do.
inline constexpr float EffectPeak = 0.5f;
// The step loop sits under everything else.
inline constexpr float StepLoopPeak = 0.22f;

// Each sound of the game, made from tones and noise at the given rate. The
// same rate always gives the same samples.
Synth::Clip RenderEffect(SoundEffect effect, int sampleRate);

// Soft footsteps of a running crowd, made to repeat without a seam: a step
// that rings past the end carries on at the start.
Synth::Clip RenderStepLoop(int sampleRate);

}  // namespace Engine

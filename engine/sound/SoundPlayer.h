#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

// The short sounds the game plays, each made in code (SoundEffects.h).
enum class SoundEffect : std::uint8_t {
    Join,
    RaftLanding,
    Splash,
    Hit,
    TentShake,
    TentBurst,
    Confetti,
    Win,
    Loss,
};
inline constexpr std::size_t SoundEffectCount = static_cast<std::size_t>(SoundEffect::Loss) + 1;

// Sounds that play for as long as they are switched on.
enum class SoundLoop : std::uint8_t {
    Steps,
};
inline constexpr std::size_t SoundLoopCount = static_cast<std::size_t>(SoundLoop::Steps) + 1;

std::string_view SoundEffectName(SoundEffect effect);

// Where the game's sounds go. Nothing the game does may depend on it: a run
// plays the same with any player, silent or not.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void Play(SoundEffect effect) = 0;
    // Switching a loop on that is on, or off that is off, changes nothing.
    virtual void SetLoop(SoundLoop loop, bool playing) = 0;
    // 0 (nothing) to 1 (as made); values outside are held to the range.
    virtual void SetVolume(float volume) = 0;
    // A new frame of the game: per-frame limits on how often a sound may
    // start begin again.
    virtual void BeginFrame() {}
};

// What a run without an audio device plays on: nothing at all.
class SilentSoundPlayer final : public SoundPlayer {
  public:
    void Play(SoundEffect) override {}
    void SetLoop(SoundLoop, bool) override {}
    void SetVolume(float) override {}
};

}  // namespace Engine

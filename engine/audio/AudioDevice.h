#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Error.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"

namespace Engine::Audio {

// No sound can be played: SDL's audio would not start or no output opened.
class AudioError : public EngineError {
  public:
    using EngineError::EngineError;
};

// The default sound output, fed from a SoundMixer on SDL's audio thread. The
// game's calls come from the main thread and take the device's lock for the
// moment they change the mixer; the audio thread holds it while it mixes one
// buffer, so neither ever sees the other half done.
//
// SDL's audio subsystem is started by the first device and stopped with the
// last, so a run without a device never touches it. The driver is SDL's
// choice, or SDL_AUDIODRIVER's (e.g. "disk", which writes the output to the
// file SDL_DISKAUDIOFILE names).
class AudioDevice final : public SoundPlayer {
  public:
    // Throws AudioError when no output can be opened.
    explicit AudioDevice(bool muted = false);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Play(SoundEffect effect) override;
    void SetLoop(SoundLoop loop, bool playing) override;
    void SetVolume(float volume) override;
    void BeginFrame() override;

    void SetMuted(bool muted);
    bool IsMuted() const;
    // SDL's name for the driver in use, e.g. "pulseaudio" or "disk".
    const std::string& Driver() const { return driver_; }

  private:
    class Lock;
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    std::unique_ptr<SoundMixer> mixer_;
    std::uint32_t device_ = 0;
    std::string driver_;
};

}  // namespace Engine::Audio

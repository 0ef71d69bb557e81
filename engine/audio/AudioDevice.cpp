#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <span>

namespace Engine::Audio {
namespace {

// About 21 ms at 48 kHz: a sound is heard within a frame or two of its cause.
constexpr Uint16 BufferFrames = 1024;

}  // namespace

class AudioDevice::Lock {
  public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Lock() { SDL_UnlockAudioDevice(device_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

AudioDevice::AudioDevice(bool muted) : mixer_(std::make_unique<SoundMixer>()) {
    mixer_->SetMuted(muted);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw AudioError(std::string("SDL's audio could not be started (") + SDL_GetError() + ")");
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixer_->SampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = BufferFrames;
    wanted.callback = [](void* self, Uint8* stream, int bytes) { Fill(self, stream, bytes); };
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the output wants, so the
    // callback always gets mono floats at the mixer's rate.
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioError("no sound output could be opened (" + error + ")");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver != nullptr ? driver : "";
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // Waits for a callback that is running: the mixer outlives the last one.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto& device = *static_cast<AudioDevice*>(self);
    // SDL holds the device's lock around the callback.
    device.mixer_->Mix(std::span<float>(reinterpret_cast<float*>(stream),
                                        static_cast<std::size_t>(bytes) / sizeof(float)));
}

void AudioDevice::Play(SoundEffect effect) {
    const Lock lock(device_);
    mixer_->Play(effect);
}

void AudioDevice::SetLoop(SoundLoop loop, bool playing) {
    const Lock lock(device_);
    mixer_->SetLoop(loop, playing);
}

void AudioDevice::SetVolume(float volume) {
    const Lock lock(device_);
    mixer_->SetVolume(volume);
}

void AudioDevice::BeginFrame() {
    const Lock lock(device_);
    mixer_->BeginFrame();
}

void AudioDevice::SetMuted(bool muted) {
    const Lock lock(device_);
    mixer_->SetMuted(muted);
}

bool AudioDevice::IsMuted() const {
    const Lock lock(device_);
    return mixer_->IsMuted();
}

}  // namespace Engine::Audio

#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/sound/SoundPlayer.h"

namespace Engine {
// Effects by name in the tests' messages.
inline void PrintTo(SoundEffect effect, std::ostream* out) {
    *out << SoundEffectName(effect);
}
}  // namespace Engine

namespace GameTest {

// Every sound the game asks for, in order, and the state of the step loop.
class RecordingSounds final : public Engine::SoundPlayer {
  public:
    void Play(Engine::SoundEffect effect) override { Played.push_back(effect); }
    void SetLoop(Engine::SoundLoop, bool playing) override {
        if (playing != StepsOn) {
            StepsOn = playing;
            StepsSwitched.push_back(playing);
        }
    }
    void SetVolume(float volume) override { Volume = volume; }

    long Count(Engine::SoundEffect effect) const {
        return std::count(Played.begin(), Played.end(), effect);
    }

    std::vector<Engine::SoundEffect> Played;
    bool StepsOn = false;
    // Each time the loop went on (true) or off (false).
    std::vector<bool> StepsSwitched;
    float Volume = -1.0f;
};

// A base listed before the game's own, so that the player outlives the
// runtime that plays on it, teardown included.
struct HasSounds {
    RecordingSounds sounds;
};

}  // namespace GameTest

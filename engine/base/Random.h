#pragma once

#include <cstdint>
#include <random>

namespace Engine {

// The game's random source: the same seed gives the same sequence on every
// platform, because the values are made from the generator's raw output here
// rather than by the standard library's distributions, whose algorithms differ
// between implementations.
class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : generator_(seed) {}

    void Reseed(std::uint32_t seed) { generator_.seed(seed); }

    // A uniform integer in [min, max); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A uniform float in [min, max], both ends included.
    float Range(float min, float max);
    // A uniform float in [0, 1].
    float Value();

  private:
    std::mt19937 generator_;
};

}  // namespace Engine

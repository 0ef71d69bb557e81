#include "engine/base/Random.h"

#include <algorithm>

namespace Engine {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Draws above the last whole multiple of span are redrawn, so every value
    // is equally likely.
    const std::uint64_t draws = std::uint64_t{1} << 32;
    const std::uint64_t limit = draws - draws % span;
    std::uint64_t draw = generator_();
    while (draw >= limit) {
        draw = generator_();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
    // 24 bits: every value is exact in a float, and 0 and 1 are both reachable.
    constexpr float Top = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(generator_() >> 8) / Top;
}

float Random::Range(float min, float max) {
    const float value = min + (max - min) * Value();
    // Rounding may land a hair outside the interval; it must not.
    return min <= max ? std::clamp(value, min, max) : std::clamp(value, max, min);
}

}  // namespace Engine

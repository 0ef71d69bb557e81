#include "game/StairMultiplier.h"

#include <charconv>
#include <cmath>

namespace Quellbank::StairMultiplier {

std::string Label(float multiplier) {
    // A float's tenths are exact in a double, so a true half is seen as one;
    // to_chars alone would round it to even.
    double value = multiplier;
    const double tenths = std::abs(value) * 10.0;
    if (tenths - std::floor(tenths) == 0.5) {
        value = std::copysign((std::floor(tenths) + 1.0) / 10.0, value);
    }
    char text[64] = {'x'};
    const auto result =
        std::to_chars(text + 1, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

}  // namespace Quellbank::StairMultiplier

#include "app/ContentFindings.h"

#include <charconv>
#include <cmath>

namespace Quellbank::Host {

std::string Number(float value) {
    // -0 would read as a different place from 0.
    const float rounded = std::round(value * 100.0f) / 100.0f + 0.0f;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, rounded);
    return std::string(text, result.ptr);
}

}  // namespace Quellbank::Host

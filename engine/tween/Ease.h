#pragma once

#include <string_view>

namespace Engine {

// The shape of a tween's progress over its duration. In eases speed up from
// the start value, Out eases slow down into the end value, InOut eases do both.
// Back and Elastic overshoot the end value on the way.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween that names no ease uses.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// The eased fraction of the way at progress t: exactly 0 at t <= 0 and exactly
// 1 at t >= 1, so that a tween always starts and ends on its values.
float Evaluate(Ease ease, float t);

// "OutQuad", for messages and test names.
std::string_view EaseName(Ease ease);

}  // namespace Engine

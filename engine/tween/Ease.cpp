/*
 * Turns a tween's linear progress into eased progress by looking up a Tweeny function in a table
 * indexed by the enumeration's value. The same entry supplies the ease's name, so the order of the
 * table decides both. A value outside the table falls back to straight progress and a fixed name
 * instead of failing.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>
#include <array>
#include <cmath>

namespace Engine {
namespace {

using E = tweeny::easing;

// Run is a plain function pointer, which lambdas without captures convert to, so the whole table
// can be constexpr. The entries run from 0 to 1, which makes their result a fraction of the way.
struct Curve {
    std::string_view Name;
    float (*Run)(float t);
};

// In the order of the enumeration.
constexpr std::array<Curve, 31> Curves{{
    {"Linear", [](float t) { return E::linear.run(t, 0.0f, 1.0f); }},
    {"InQuad", [](float t) { return E::quadraticIn.run(t, 0.0f, 1.0f); }},
    {"OutQuad", [](float t) { return E::quadraticOut.run(t, 0.0f, 1.0f); }},
    {"InOutQuad", [](float t) { return E::quadraticInOut.run(t, 0.0f, 1.0f); }},
    {"InCubic", [](float t) { return E::cubicIn.run(t, 0.0f, 1.0f); }},
    {"OutCubic", [](float t) { return E::cubicOut.run(t, 0.0f, 1.0f); }},
    {"InOutCubic", [](float t) { return E::cubicInOut.run(t, 0.0f, 1.0f); }},
    {"InQuart", [](float t) { return E::quarticIn.run(t, 0.0f, 1.0f); }},
    {"OutQuart", [](float t) { return E::quarticOut.run(t, 0.0f, 1.0f); }},
    {"InOutQuart", [](float t) { return E::quarticInOut.run(t, 0.0f, 1.0f); }},
    {"InQuint", [](float t) { return E::quinticIn.run(t, 0.0f, 1.0f); }},
    {"OutQuint", [](float t) { return E::quinticOut.run(t, 0.0f, 1.0f); }},
    {"InOutQuint", [](float t) { return E::quinticInOut.run(t, 0.0f, 1.0f); }},
    {"InSine", [](float t) { return E::sinusoidalIn.run(t, 0.0f, 1.0f); }},
    {"OutSine", [](float t) { return E::sinusoidalOut.run(t, 0.0f, 1.0f); }},
    {"InOutSine", [](float t) { return E::sinusoidalInOut.run(t, 0.0f, 1.0f); }},
    {"InExpo", [](float t) { return E::exponentialIn.run(t, 0.0f, 1.0f); }},
    {"OutExpo", [](float t) { return E::exponentialOut.run(t, 0.0f, 1.0f); }},
    {"InOutExpo", [](float t) { return E::exponentialInOut.run(t, 0.0f, 1.0f); }},
    {"InCirc", [](float t) { return E::circularIn.run(t, 0.0f, 1.0f); }},
    {"OutCirc", [](float t) { return E::circularOut.run(t, 0.0f, 1.0f); }},
    {"InOutCirc", [](float t) { return E::circularInOut.run(t, 0.0f, 1.0f); }},
    {"InBack", [](float t) { return E::backIn.run(t, 0.0f, 1.0f); }},
    {"OutBack", [](float t) { return E::backOut.run(t, 0.0f, 1.0f); }},
    {"InOutBack", [](float t) { return E::backInOut.run(t, 0.0f, 1.0f); }},
    {"InElastic", [](float t) { return E::elasticIn.run(t, 0.0f, 1.0f); }},
    {"OutElastic", [](float t) { return E::elasticOut.run(t, 0.0f, 1.0f); }},
    {"InOutElastic", [](float t) { return E::elasticInOut.run(t, 0.0f, 1.0f); }},
    {"InBounce", [](float t) { return E::bounceIn.run(t, 0.0f, 1.0f); }},
    {"OutBounce", [](float t) { return E::bounceOut.run(t, 0.0f, 1.0f); }},
    {"InOutBounce", [](float t) { return E::bounceInOut.run(t, 0.0f, 1.0f); }},
}};
// InOutBounce has the value 30, so the size must be 31. Only the sizes are compared: the order of
// the entries has to be kept by hand.
static_assert(Curves.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1);

const Curve* Find(Ease ease) {
    // A negative value becomes a huge index here, so the one comparison below rejects it as well.
    const auto index = static_cast<std::size_t>(ease);
    return index < Curves.size() ? &Curves[index] : nullptr;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Several curves miss their ends by a little (the exponential ones by 2^-10),
    // and a NaN must not reach a transform.
    if (!(t > 0.0f)) {
        // NaN lands here too, because every comparison with it is false and the test is negated.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    const Curve* curve = Find(ease);
    // The result is not clamped, since the Back and Elastic curves leave 0..1 on the way. An
    // unknown ease returns t itself, so 0.25 stays 0.25.
    return curve != nullptr ? curve->Run(t) : t;
}

std::string_view EaseName(Ease ease) {
    const Curve* curve = Find(ease);
    return curve != nullptr ? curve->Name : "unknown ease";
}

}  // namespace Engine

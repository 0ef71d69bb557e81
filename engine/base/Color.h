/*
 * A small value type for colours, usable at compile time, with conversions to and from glm vectors
 * and a channelwise blend. Nothing here clamps a channel.
 */
#pragma once

#include <glm/vec4.hpp>

namespace Engine {

// A linear RGBA colour, each channel nominally 0 to 1.
struct Color {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 1;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : R(r), G(g), B(b), A(a) {}
    explicit constexpr Color(const glm::vec4& v) : R(v.x), G(v.y), B(v.z), A(v.w) {}
    constexpr glm::vec4 ToVec4() const { return {R, G, B, A}; }

    constexpr Color WithAlpha(float a) const { return {R, G, B, a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Its colour channels are black, so Lerp from White() to this at 0.5 gives grey at half alpha;
    // WithAlpha(0) keeps the colour.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Channel by channel, t unclamped (eases may overshoot).
constexpr Color Lerp(const Color& a, const Color& b, float t) {
    // From 0.2 to 0.6 at t = 1.5 gives 0.2 + 0.4 * 1.5 = 0.8.
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t,
            a.A + (b.A - a.A) * t};
}

}  // namespace Engine

#pragma once

#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <utility>

#include "engine/base/Color.h"
#include "engine/base/Error.h"
#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenItem.h"

namespace Engine::Detail {

// Part of the way from a to b; t is not clamped, so overshooting eases
// overshoot.
inline float Interpolate(float a, float b, float t) {
    return a + (b - a) * t;
}
inline glm::vec2 Interpolate(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * t;
}
inline glm::vec3 Interpolate(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}
inline Color Interpolate(const Color& a, const Color& b, float t) {
    return Lerp(a, b, t);
}

// To whole units, for positions that must land on pixels. Colours are never
// snapped: their channels run from 0 to 1.
inline float Snap(float value) {
    return std::round(value);
}
inline glm::vec2 Snap(glm::vec2 value) {
    return glm::round(value);
}
inline glm::vec3 Snap(glm::vec3 value) {
    return glm::round(value);
}
inline Color Snap(const Color& value) {
    return value;
}

// A value read and written through a getter and a setter, which are only
// called while the target lives.
template <class T>
class ValueDriver final : public TweenDriver {
  public:
    ValueDriver(Ref<const RefTarget> target, std::function<T()> getter,
                std::function<void(T)> setter, T end)
        : target_(std::move(target)),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          start_(end) {
        if (!getter_ || !setter_) {
            throw EngineError("a tween needs both a getter and a setter");
        }
    }

    bool IsAlive() const override { return target_.IsAlive(); }
    void Begin() override { start_ = getter_(); }
    void Apply(float eased, bool snapping) override {
        Write(Interpolate(start_, end_, eased), snapping);
    }
    void Finish(bool snapping) override { Write(end_, snapping); }

  private:
    void Write(T value, bool snapping) { setter_(snapping ? Snap(value) : value); }

    Ref<const RefTarget> target_;
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T end_;
    T start_;
};

// A tween of one property of a component, which is also its link.
template <class Target, class T, class Get, class Set>
Tween PropertyTween(Target& target, Get get, Set set, T end, float duration) {
    Target* t = &target;
    return Tween::To(target, std::function<T()>([t, get] { return get(*t); }),
                     std::function<void(T)>([t, set](T value) { set(*t, value); }), end, duration);
}

}  // namespace Engine::Detail

/*
 * Builds value tweens and forwards the handle's settings to a shared state. The value overloads
 * pass through one template that wraps getter and setter in a driver; Start then puts the driver
 * in a state, hands that state to the runtime's manager and returns a handle to it. The manager
 * advances it from then on, so settings made through the handle reach the playing tween directly.
 */
#include "engine/tween/Tween.h"

#include "engine/base/Error.h"
#include "engine/tween/TweenItem.h"
#include "engine/tween/TweenValue.h"
#include "engine/tween/Tweens.h"

namespace Engine {
namespace {

template <class T>
Tween ValueTween(TweenLink link, std::function<T()> getter, std::function<void(T)> setter, T end,
                 float duration) {
    return Tween::Start(link.GetRuntime(),
                        std::make_unique<Detail::ValueDriver<T>>(link.Target(), std::move(getter),
                                                                 std::move(setter), end),
                        duration);
}

}  // namespace

// The state's constructor checks the duration and throws before Adopt is reached, so a refused
// tween never gets into the manager.
Tween Tween::Start(Runtime& runtime, std::unique_ptr<Detail::TweenDriver> driver, float duration) {
    auto state = std::make_shared<Detail::TweenState>(std::move(driver), duration);
    Tweens::Of(runtime).Adopt(state);
    return Tween(std::move(state));
}

Tween Tween::To(TweenLink link, std::function<float()> getter, std::function<void(float)> setter,
                float end, float duration) {
    return ValueTween(std::move(link), std::move(getter), std::move(setter), end, duration);
}

Tween Tween::To(TweenLink link, std::function<glm::vec2()> getter,
                std::function<void(glm::vec2)> setter, glm::vec2 end, float duration) {
    return ValueTween(std::move(link), std::move(getter), std::move(setter), end, duration);
}

Tween Tween::To(TweenLink link, std::function<glm::vec3()> getter,
                std::function<void(glm::vec3)> setter, glm::vec3 end, float duration) {
    return ValueTween(std::move(link), std::move(getter), std::move(setter), end, duration);
}

Tween Tween::To(TweenLink link, std::function<Color()> getter, std::function<void(Color)> setter,
                Color end, float duration) {
    return ValueTween(std::move(link), std::move(getter), std::move(setter), end, duration);
}

// Guards the setters only: IsActive, Kill and Duration accept an empty handle. A handle to a
// finished tween passes, because it still holds the state.
Detail::TweenState& Tween::Require() const {
    if (!state_) {
        throw EngineError("an empty tween handle cannot be set up; make it with a Tween function");
    }
    return *state_;
}

Tween& Tween::SetEase(Ease ease) {
    Require().EaseCurve = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    Require().SetDelay(seconds);
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    Require().Snapping = snapping;
    return *this;
}

// A second call replaces the first callback; they do not add up.
Tween& Tween::OnComplete(std::function<void()> callback) {
    Require().SetOnComplete(std::move(callback));
    return *this;
}

bool Tween::IsActive() const {
    return state_ && state_->IsActive();
}

void Tween::Kill() {
    if (state_) {
        state_->Kill();
    }
}

float Tween::Duration() const {
    return state_ ? static_cast<float>(state_->Length()) : 0.0f;
}

}  // namespace Engine

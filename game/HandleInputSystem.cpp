#include "game/HandleInputSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/Runtime.h"
#include "game/FlowComponents.h"

namespace Quellbank {

namespace {
// Pixels are a small unit: this keeps TouchSensitive a comfortable number.
constexpr float PixelScale = 0.1f;
}  // namespace

void HandleInputSystem::Init() {
    Pellorin::WorldExtensions::NewEntityWith<InputComponent>(*_world);
}

void HandleInputSystem::Run() {
    const Engine::Input& input = Engine::Runtime::Current().GetInput();
    // The two-finger crowd is a shortcut for trying things out during a run;
    // after it, it would only spawn agents at the stairs.
    if (input.GetTouchCount() == FullCrowdTouchCount && _gameOverFilter->IsEmpty()) {
        Pellorin::WorldExtensions::NewEntityWith(*_world,
                                                 ChangeAgentsCountRequest{FullCrowdAgentsCount});
    }
    UpdateAxisDeltaFromTouch(input);
}

void HandleInputSystem::UpdateAxisDeltaFromTouch(const Engine::Input& input) {
    if (_inputFilter->IsEmpty()) {
        return;
    }
    // Started every frame the value is not zero, and killed straight away while
    // a finger is down: what survives is the fade after the last movement.
    if (XAxisDelta() != 0.0f && !_tween.IsActive()) {
        _tween = Engine::Tween::To(
            *_environment, [this] { return XAxisDelta(); },
            [this](float value) { SetXAxisDelta(value); }, 0.0f, FadeOutSeconds);
    }
    if (input.GetTouchCount() > 0) {
        if (_tween.IsActive()) {
            _tween.Kill();
        }
        const float dx = input.GetTouch(0).DeltaPosition.x;
        SetXAxisDelta(_settings->TouchSensitive() * dx * PixelScale);
    }
}

float HandleInputSystem::XAxisDelta() const {
    return _inputFilter->IsEmpty() ? 0.0f : _inputFilter->Get1(0).XAxisDelta;
}

void HandleInputSystem::SetXAxisDelta(float value) {
    if (!_inputFilter->IsEmpty()) {
        _inputFilter->Get1(0).XAxisDelta = value;
    }
}

}  // namespace Quellbank

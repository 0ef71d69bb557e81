#include "game/HandleInputSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "game/FlowComponents.h"

namespace Quellbank {

namespace {
// Pixels are a small unit: this keeps TouchSensitive a comfortable number.
constexpr float PixelScale = 0.1f;

bool EitherHeld(const Engine::Input& input, Engine::Key arrow, Engine::Key letter) {
    return input.IsKeyHeld(arrow) || input.IsKeyHeld(letter);
}
}  // namespace

void HandleInputSystem::Init() {
    Pellorin::WorldExtensions::NewEntityWith<InputComponent>(*_world);
}

void HandleInputSystem::Run() {
    // This world's own runtime: a test may keep more than one alive.
    const Engine::Input& input = _environment->GetRuntime().GetInput();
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
    // A finger steers over the keys; held keys steer as the steady drag they
    // stand for, so the value and its fade-out are the same as a finger's.
    std::optional<float> dx;
    if (input.GetTouchCount() > 0) {
        dx = input.GetTouch(0).DeltaPosition.x;
    } else {
        dx = KeyDragPixels(input);
    }
    if (dx) {
        if (_tween.IsActive()) {
            _tween.Kill();
        }
        SetXAxisDelta(_settings->TouchSensitive() * *dx * PixelScale);
    }
}

std::optional<float> HandleInputSystem::KeyDragPixels(const Engine::Input& input) const {
    const bool right = EitherHeld(input, Engine::Key::Right, Engine::Key::D);
    const bool left = EitherHeld(input, Engine::Key::Left, Engine::Key::A);
    if (!right && !left) {
        return std::nullopt;
    }
    // Both at once hold still, as a finger that stops does.
    if (right && left) {
        return 0.0f;
    }
    const Engine::Runtime& runtime = _environment->GetRuntime();
    const float pixelsPerSecond = _settings->KeySteeringSpeed() * runtime.ScreenSize().x /
                                  Settings::KeySteeringReferenceWidth;
    const float pixels = pixelsPerSecond * runtime.GetTime().DeltaTime();
    return right ? pixels : -pixels;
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

#pragma once

#include <optional>

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/Settings.h"

namespace Quellbank {

// Turns the first finger's sideways drag into the steering value of the frame,
// which eases out to zero once the finger is lifted. At a desk, Left or A and
// Right or D held do what a steady drag would (Settings::KeySteeringSpeed).
// Two fingers at once ask for a full crowd, a shortcut for trying out big
// crowds on a phone.
class HandleInputSystem final : public Ecs::System {
  public:
    static constexpr int FullCrowdTouchCount = 2;
    static constexpr int FullCrowdAgentsCount = 40;
    static constexpr float FadeOutSeconds = 0.5f;

    // The fade-out reads and writes the world through this system's filter, so
    // it must not outlive the system.
    ~HandleInputSystem() override { _tween.Kill(); }

    void Init();
    void Run();

  private:
    void UpdateAxisDeltaFromTouch(const Engine::Input& input);
    // This frame's movement of the drag the held steering keys stand for, in
    // screen pixels; none while no steering key is held.
    std::optional<float> KeyDragPixels(const Engine::Input& input) const;
    float XAxisDelta() const;
    void SetXAxisDelta(float value);

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<InputComponent>> _inputFilter{this};
    Ecs::Injected<Ecs::Filter<GameOverTag>> _gameOverFilter{this};
    Ecs::Injected<Settings> _settings{this};
    // The fade-out's link, so it stops with the scene, and the way to the
    // runtime the world plays in.
    Ecs::Injected<Environment> _environment{this};
    Engine::Tween _tween;
};

}  // namespace Quellbank

#pragma once

#include <glm/vec3.hpp>

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/tween/Sequence.h"
#include "game/CounterLabelComponents.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"

namespace Quellbank {

// Keeps every floating number over its place and up to date, and removes the
// label, with its entity, once its place has been destroyed. It runs to the
// end of the run, game over or not.
class UpdateCounterLabelsSystem final : public Ecs::System {
  public:
    void Run();

    // How much of a label shows (0 to 1) at its projected anchor (screen
    // pixels, and the depth in front of the camera) for its height.
    static float Visibility(glm::vec3 screen, float height, float hudBottom);

  private:
    void UpdatePlacePosition();
    void UpdateCounterLabelsPositions();
    void UpdateCounterText();
    // Where the top of the screen's level text and progress bar begins, in
    // screen pixels from the bottom; the screen's top without them.
    float HudBottom(float screenHeight) const;
    void Bounce(Engine::Transform& label);

    static constexpr float BounceScale = 1.3f;
    static constexpr float BounceSeconds = 0.08f;

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<CounterLabelComponent>> _counterLabelsFilter{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _agentsFilter{this};
    Ecs::Injected<Environment> _environment{this};
    // The crowd number's hop; a new one cuts the last short.
    Engine::Sequence _bounce;
};

}  // namespace Quellbank

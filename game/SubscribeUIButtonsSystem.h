#pragma once

#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/base/FrameHooks.h"
#include "engine/base/Ref.h"
#include "engine/ui/Button.h"
#include "game/Environment.h"

namespace Quellbank {

// Wires the start and restart buttons to the menu world, and unwires them
// when the menu goes. At a desk, Space or Return clicks the one of the two
// that is shown (the start button on the menu, the restart button on the
// result screen) at the same point of the frame as a tap would.
class SubscribeUIButtonsSystem final : public Ecs::System {
  public:
    void Init();
    void Destroy();

    // Called by the UI when the start button is clicked.
    void HandleStartGameButton();
    // Called by the UI when the restart button is clicked: the scene loads again.
    void HandleRestartGameButton();

  private:
    void HideMenuCanvas();
    void ClickShownButtonOnKey();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Environment> _environment{this};
    // The buttons subscribed to, kept so that unsubscribing needs nothing else
    // of the scene, which may be going already.
    Engine::Ref<Engine::Button> _startGameButton;
    Engine::Ref<Engine::Button> _restartGameButton;
    Engine::FrameHooks::Registration _keys;
};

}  // namespace Quellbank

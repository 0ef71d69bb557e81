#include "game/SubscribeUIButtonsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/Runtime.h"
#include "game/FlowComponents.h"

namespace Quellbank {

void SubscribeUIButtonsSystem::Init() {
    const CanvasEnvironment& canvas = _environment->CanvasEnv();
    _startGameButton = canvas.StartGameButton();
    _restartGameButton = canvas.RestartGameButton();
    _startGameButton->AddClickListener(*this, &SubscribeUIButtonsSystem::HandleStartGameButton);
    _restartGameButton->AddClickListener(*this, &SubscribeUIButtonsSystem::HandleRestartGameButton);
}

void SubscribeUIButtonsSystem::Destroy() {
    // At a scene's teardown a button may have gone before the menu does.
    if (Engine::Button* start = _startGameButton.Get()) {
        start->RemoveClickListener(*this, &SubscribeUIButtonsSystem::HandleStartGameButton);
    }
    if (Engine::Button* restart = _restartGameButton.Get()) {
        restart->RemoveClickListener(*this, &SubscribeUIButtonsSystem::HandleRestartGameButton);
    }
}

void SubscribeUIButtonsSystem::HandleStartGameButton() {
    HideMenuCanvas();
    Pellorin::WorldExtensions::NewEntityWith<StartGameRequest>(*_world);
}

void SubscribeUIButtonsSystem::HandleRestartGameButton() {
    _environment->GetRuntime().ReloadScene();
}

// Only the button goes; the canvas stays for the rest of the run.
void SubscribeUIButtonsSystem::HideMenuCanvas() {
    _environment->CanvasEnv().StartGameButton()->Object().SetActive(false);
}

}  // namespace Quellbank

/*
 * Turns clicks on two buttons into game flow: start hides its button and puts a request entity
 * into the world, restart reloads the scene. A key press is passed on as a click on the button
 * shown, so touch and keys end in the same handlers. Destroy undoes what Init subscribed, working
 * from the references Init kept.
 */
#include "game/SubscribeUIButtonsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"
#include "game/FlowComponents.h"

namespace Quellbank {

void SubscribeUIButtonsSystem::Init() {
    const CanvasEnvironment& canvas = _environment->CanvasEnv();
    _startGameButton = canvas.StartGameButton();
    _restartGameButton = canvas.RestartGameButton();
    _startGameButton->AddClickListener(*this, &SubscribeUIButtonsSystem::HandleStartGameButton);
    _restartGameButton->AddClickListener(*this, &SubscribeUIButtonsSystem::HandleRestartGameButton);
    // The callback captures this, so the registration is kept for Destroy to remove; left in
    // place, it could run on a system that is gone.
    _keys = _environment->GetRuntime().Hooks().Add(Engine::FramePoint::AfterInput,
                                                   [this](double) { ClickShownButtonOnKey(); });
}

void SubscribeUIButtonsSystem::Destroy() {
    _keys.Remove();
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

void SubscribeUIButtonsSystem::ClickShownButtonOnKey() {
    const Engine::Input& input = _environment->GetRuntime().GetInput();
    if (!input.GetKeyDown(Engine::Key::Space) && !input.GetKeyDown(Engine::Key::Return)) {
        return;
    }
    // A button already destroyed gives null here and counts as not shown, and so does one that is
    // active but not interactable.
    const auto shown = [](const Engine::Ref<Engine::Button>& button) {
        const Engine::Button* widget = button.Get();
        return widget != nullptr && widget->IsActiveAndEnabled() && widget->IsInteractable();
    };
    const bool start = shown(_startGameButton);
    const bool restart = shown(_restartGameButton);
    // With both or neither on screen there is no one button the key means.
    if (start == restart) {
        return;
    }
    (start ? _startGameButton : _restartGameButton)->OnPointerClick(Engine::PointerEventData{});
}

// Only the button goes; the canvas stays for the rest of the run.
void SubscribeUIButtonsSystem::HideMenuCanvas() {
    // An inactive start button also fails the shown test of the key handler, so a later Space or
    // Return does not send a second start request.
    _environment->CanvasEnv().StartGameButton()->Object().SetActive(false);
}

}  // namespace Quellbank

#include "app/StartButtonTap.h"

#include "engine/ui/UiRect.h"
#include "game/Environment.h"

namespace Quellbank::Host {

void StartButtonTap::Poll(std::uint64_t frame, Engine::Input& input) {
    if (wrapped_ != nullptr) {
        wrapped_->Poll(frame, input);
    }
    if (tapped_) {
        return;
    }
    tapped_ = true;
    // Laid out now, on the screen the run ended up with.
    const Engine::UiRect* rect = button_ ? button_->GetComponent<Engine::UiRect>().Get() : nullptr;
    if (rect == nullptr) {
        return;
    }
    input.MovePointer(rect->WorldRect().Center());
    // A press and release within one frame is a click.
    if (input.PressPointer()) {
        input.ReleasePointer();
    }
}

Engine::Ref<Engine::Button> FindStartButton(const Engine::Scene& scene) {
    const Engine::Ref<Quellbank::Environment> environment =
        scene.FindObjectOfType<Quellbank::Environment>(true);
    if (!environment) {
        return {};
    }
    return environment->CanvasEnv().StartGameButton();
}

}  // namespace Quellbank::Host

#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace Quellbank::Host {

// --press-start: in the first frame it polls, a pointer press and release on
// the middle of the start button's rectangle, through the input the UI reads,
// so the button is clicked the way a player clicks it. Everything else comes
// from the source it wraps (none: no other input).
class StartButtonTap final : public Engine::InputSource {
  public:
    StartButtonTap(Engine::Ref<Engine::Button> button, Engine::InputSource* wrapped)
        : button_(std::move(button)), wrapped_(wrapped) {}

    void Poll(std::uint64_t frame, Engine::Input& input) override;

  private:
    Engine::Ref<Engine::Button> button_;
    Engine::InputSource* wrapped_;
    bool tapped_ = false;
};

// The start button the scene's Environment names; empty when there is none.
Engine::Ref<Engine::Button> FindStartButton(const Engine::Scene& scene);

}  // namespace Quellbank::Host

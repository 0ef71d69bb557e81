#pragma once

#include <functional>

#include "engine/input/Input.h"

namespace Quellbank::Web {

// The page's demo: the person taps start (a browser lets a page do little
// before a person's first gesture, and the tap is how a visitor begins), then
// the pilot plays. Until started() says the run has begun, the game gets the
// person's input and the pilot is not asked; from then on the pilot is asked
// each frame, and it reads the person's later input itself and lets go when
// the person takes over. The tap on start is not a takeover: the person's
// input was read before the pilot was first asked.
class StartGate final : public Engine::InputSource {
  public:
    StartGate(Engine::InputSource& person, Engine::InputSource& pilot,
              std::function<bool()> started)
        : person_(person), pilot_(pilot), started_(std::move(started)) {}

    void Poll(std::uint64_t frame, Engine::Input& input) override;
    bool Open() const { return open_; }

  private:
    Engine::InputSource& person_;
    Engine::InputSource& pilot_;
    std::function<bool()> started_;
    bool open_ = false;
};

}  // namespace Quellbank::Web

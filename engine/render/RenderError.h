#pragma once

#include <stdexcept>

namespace Engine::Render {

// The window or the renderer cannot be made: no display, no GL 3.3 context, a
// shader the driver refuses. The message says which and why.
class RenderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine::Render

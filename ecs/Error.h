#pragma once

#include <stdexcept>
#include <string>

namespace Ecs {

// Misuse of the framework: a dead entity, a missing component, a system group
// used out of phase, an injected object that was never registered.
class Error : public std::logic_error {
  public:
    explicit Error(const std::string& what) : std::logic_error(what) {}
};

}  // namespace Ecs

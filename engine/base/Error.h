#pragma once

#include <stdexcept>

namespace Engine {

// A misuse of the engine that the caller can catch and report. Hooks that throw
// one are logged by the frame loop, which then carries on with the next hook.
class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A reference to an object or component was used after its target was
// destroyed, or while it was empty.
class DeadReferenceError : public EngineError {
  public:
    using EngineError::EngineError;
};

// A component that code relies on is not in the scene.
class MissingComponentError : public EngineError {
  public:
    using EngineError::EngineError;
};

}  // namespace Engine

/*
 * Validates a fixed step once, at construction, so that NextDelta can return it unchecked.
 */
#include "engine/base/Clock.h"

#include <cmath>
#include <string>

#include "engine/base/Error.h"

namespace Engine {

FixedStepClock::FixedStepClock(double step) : step_(step) {
    // Negating the whole test also rejects NaN, which compares false with 0.0.
    if (!(step > 0.0 && std::isfinite(step))) {
        throw EngineError("a clock step must be a positive number of seconds, not " +
                          std::to_string(step));
    }
}

}  // namespace Engine

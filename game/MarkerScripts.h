#pragma once

#include "engine/core/Component.h"

// Scripts without data: their presence on an object says what it is.
namespace Quellbank {

// The water: an agent that touches it drowns.
class RiverEffector final : public Engine::Component {};

// The edge of a gap: the crowd jumps.
class JumpEffector final : public Engine::Component {};

// The finish line of a platform set.
class FinishEffector final : public Engine::Component {};

// The crowd's parent object, whose transform moves the crowd.
class AgentsContainer final : public Engine::Component {};

// A piece of ground that can be swapped for a variant.
class Island final : public Engine::Component {};

}  // namespace Quellbank

#pragma once

#include "bridge/BridgeSystems.h"
#include "bridge/Physics2dBridge.h"
#include "ecs/Systems.h"

namespace Pellorin::SceneBridge {

// "[Physics2DBridge]" for the group's world, from its init to its destroy phase.
class CreatePhysics2dBridgeSystem final : public CreateBridgeSystem<Physics2dBridge> {};

// Appends the creation system, then the one-frame removals of the six 2D
// contact events. Not part of AddAllSceneBridgeSystemsTo.
void AddPhysics2dBridgeSystemsTo(Ecs::Systems& systems);

}  // namespace Pellorin::SceneBridge

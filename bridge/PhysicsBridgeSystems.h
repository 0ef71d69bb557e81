#pragma once

#include "bridge/BridgeSystems.h"
#include "bridge/PhysicsBridge.h"
#include "ecs/Systems.h"

namespace Pellorin::SceneBridge {

// "[PhysicsBridge]" for the group's world, from its init to its destroy phase.
class CreatePhysicsBridgeSystem final : public CreateBridgeSystem<PhysicsBridge> {};

// Appends the bridge's creation system, then the one-frame removals of the six
// contact events and the four raycast components, in this order. Called after
// the group's own systems, so the removals close every run phase.
void AddPhysicsBridgeSystemsTo(Ecs::Systems& systems);

}  // namespace Pellorin::SceneBridge

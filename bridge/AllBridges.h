#pragma once

#include "ecs/Systems.h"

namespace Pellorin::SceneBridge {

// The 3D physics, pointer and mouse bridges with their removals, then a
// RemoveAllBridgesSystem. The 2D physics bridge is not among them: a group that
// wants it calls AddPhysics2dBridgeSystemsTo itself.
void AddAllSceneBridgeSystemsTo(Ecs::Systems& systems);

}  // namespace Pellorin::SceneBridge

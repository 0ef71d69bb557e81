/*
 * Composes the standard bridge set of a system group by delegating to each kind's own function,
 * then adds the final sweep.
 */
#include "bridge/AllBridges.h"

#include "bridge/EventSystemBridge.h"
#include "bridge/MouseEventsBridge.h"
#include "bridge/PhysicsBridgeSystems.h"

namespace Pellorin::SceneBridge {

void AddAllSceneBridgeSystemsTo(Ecs::Systems& systems) {
    AddPhysicsBridgeSystemsTo(systems);
    AddEventSystemBridgeSystemsTo(systems);
    AddMouseEventsBridgeSystemsTo(systems);
    // Its destroy phase matches bridges by base type, so it also takes a 2D bridge serving the
    // same world.
    systems.Add<RemoveAllBridgesSystem>();
}

}  // namespace Pellorin::SceneBridge

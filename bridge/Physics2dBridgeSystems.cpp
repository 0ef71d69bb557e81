/*
 * Adds the 2D bridge's creation and the cleanup of its events to a group that opts in.
 */
#include "bridge/Physics2dBridgeSystems.h"

namespace Pellorin::SceneBridge {

void AddPhysics2dBridgeSystemsTo(Ecs::Systems& systems) {
    // These removals cover just the 2D event types; the 3D ones are separate types with their own.
    systems.Add<CreatePhysics2dBridgeSystem>()
        .OneFrame<CollisionEnter2dEvent>()
        .OneFrame<CollisionExit2dEvent>()
        .OneFrame<CollisionStay2dEvent>()
        .OneFrame<TriggerEnter2dEvent>()
        .OneFrame<TriggerExit2dEvent>()
        .OneFrame<TriggerStay2dEvent>();
}

}  // namespace Pellorin::SceneBridge

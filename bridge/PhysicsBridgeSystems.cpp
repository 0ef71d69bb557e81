/*
 * Adds the 3D physics bridge to a group, together with the cleanup of contact events and raycast
 * components.
 */
#include "bridge/PhysicsBridgeSystems.h"

#include "bridge/RaycastComponents.h"

namespace Pellorin::SceneBridge {

void AddPhysicsBridgeSystemsTo(Ecs::Systems& systems) {
    // Requests are removed as well as results, so the systems that answer a raycast and read its
    // result must run before these removals.
    systems.Add<CreatePhysicsBridgeSystem>()
        .OneFrame<CollisionEnterEvent>()
        .OneFrame<CollisionExitEvent>()
        .OneFrame<CollisionStayEvent>()
        .OneFrame<TriggerEnterEvent>()
        .OneFrame<TriggerExitEvent>()
        .OneFrame<TriggerStayEvent>()
        .OneFrame<RaycastRequest>()
        .OneFrame<RaycastResultComponent>()
        .OneFrame<RaycastAllRequest>()
        .OneFrame<RaycastAllResultComponent>();
}

}  // namespace Pellorin::SceneBridge

/*
 * Walks the request filters, queries the active scene's physics and sets results on the requesting
 * entities; the filters include only request types, so adding a result leaves their membership
 * alone.
 */
#include "bridge/RaycastSystems.h"

#include <utility>

#include "bridge/BridgeSystems.h"
#include "engine/physics/Physics.h"

namespace Pellorin::SceneBridge {

void RaycastSystem::Run() {
    Engine::Physics& physics = Engine::Physics::Of(ActiveScene());
    for (const std::size_t i : *_requestFilter) {
        const RaycastRequest& request = _requestFilter->Get1(i);
        RaycastResultComponent result;
        physics.Raycast(request.Ray, request.Distance, request.LayerMask, result.RaycastHit);
        _world->Set(_requestFilter->GetEntity(i), std::move(result));
    }
}

void RaycastAllSystem::Run() {
    Engine::Physics& physics = Engine::Physics::Of(ActiveScene());
    for (const std::size_t i : *_requestFilter) {
        const RaycastAllRequest& request = _requestFilter->Get1(i);
        // A miss moves on before RaycastAll is given the buffer.
        if (!physics.RaycastTest(request.Ray, request.Distance, request.LayerMask)) {
            continue;
        }
        const int count = physics.RaycastAll(request.Ray, request.Distance, request.LayerMask,
                                             request.RaycastHits);
        // The span is passed on whole: 3 hits in a buffer of 8 give 8 entries and HitsCount 3, so
        // readers must stop at the count.
        _world->Set(_requestFilter->GetEntity(i),
                    RaycastAllResultComponent{request.RaycastHits, count});
    }
}

}  // namespace Pellorin::SceneBridge

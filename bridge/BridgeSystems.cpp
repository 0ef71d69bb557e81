#include "bridge/BridgeSystems.h"

#include <vector>

#include "engine/core/Runtime.h"

namespace Pellorin::SceneBridge {

Engine::Scene& ActiveScene() {
    return Engine::Runtime::Current().ActiveScene();
}

void RemoveBridge(SceneBridge& bridge) {
    // Detached first: during a scene's teardown the destroy does nothing and
    // the object stays until the scene removes it.
    bridge.DetachWorld();
    Engine::DestroyImmediate(bridge.Object());
}

void RemoveAllBridgesSystem::Destroy() {
    const std::vector<Engine::Ref<SceneBridge>> bridges =
        ActiveScene().FindObjectsOfType<SceneBridge>();
    for (const Engine::Ref<SceneBridge>& bridge : bridges) {
        // Two bridges on one object: the second is already gone with it.
        if (SceneBridge* alive = bridge.Get()) {
            if (alive->GetWorld() == nullptr || alive->GetWorld() == _world.Get()) {
                RemoveBridge(*alive);
            }
        }
    }
}

}  // namespace Pellorin::SceneBridge

#include "bridge/BridgeSystems.h"

#include <vector>

#include "engine/Runtime.h"

namespace Pellorin::SceneBridge {

Engine::Scene& ActiveScene() { return Engine::Runtime::Current().ActiveScene(); }

void RemoveAllBridgesSystem::Destroy() {
    const std::vector<Engine::Ref<SceneBridge>> bridges =
        ActiveScene().FindObjectsOfType<SceneBridge>();
    for (const Engine::Ref<SceneBridge>& bridge : bridges) {
        // Two bridges on one object: the second is already gone with it.
        if (SceneBridge* alive = bridge.Get()) {
            Engine::DestroyImmediate(alive->Object());
        }
    }
}

}  // namespace Pellorin::SceneBridge

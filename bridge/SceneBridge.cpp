/*
 * Keeps a list of live bridges per scene, which FindBridge searches when a tracker starts.
 * OnCreate adds a bridge to its scene's list and OnTeardown takes it out. The remaining functions
 * hand trackers their world and build the texts of failed lookups.
 */
#include "bridge/SceneBridge.h"

#include <unordered_map>

#include "ecs/TypeInfo.h"

namespace Pellorin::SceneBridge {
namespace {

using Registry = std::unordered_map<const Engine::Scene*, std::vector<SceneBridge*>>;

// Main thread only, like every bridge. A scene's entry goes with its last
// bridge, so no entry outlives its scene. Never destroyed: a scene torn down
// during static destruction still unregisters its bridges.
Registry& Bridges() {
    static Registry& bridges = *new Registry();
    return bridges;
}

}  // namespace

void SceneBridge::OnCreate() {
    registeredIn_ = &GetScene();
    Bridges()[registeredIn_].push_back(this);
}

void SceneBridge::OnTeardown() {
    // Cleared before the early return, so a bridge without an entry also stops emitting.
    World = nullptr;
    const auto entry = Bridges().find(registeredIn_);
    if (entry == Bridges().end()) {
        return;
    }
    // Erasing keeps the others in creation order, as BridgesIn promises.
    std::erase(entry->second, this);
    if (entry->second.empty()) {
        Bridges().erase(entry);
    }
    registeredIn_ = nullptr;
}

// The reference dies with the scene's last bridge, and creating or tearing down a bridge
// invalidates a running loop over it.
const std::vector<SceneBridge*>& BridgesIn(const Engine::Scene& scene) {
    static const std::vector<SceneBridge*> none;
    const auto entry = Bridges().find(&scene);
    return entry == Bridges().end() ? none : entry->second;
}

void SetTrackersWorld(const Engine::SceneObject& root, const Ecs::World& world) {
    for (const auto& tracker : root.GetComponentsInChildren<SceneBridgeTrackerBase>(true)) {
        tracker->SetWorld(world);
    }
}

std::string QualifiedName(const std::type_info& type) {
    std::string name = Ecs::DemangledName(type);
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // For "A::B" the match at index 1 adds a point and skips the second colon, giving "A.B"; a
        // single colon is copied.
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::string MissingBridgeMessage(const std::type_info& bridge) {
    return QualifiedName(bridge) + " does not exist. " +
           "Maybe you forgot to initialize bridge creation system?";
}

std::string SeveralBridgesMessage(const std::type_info& bridge) {
    return QualifiedName(bridge) + " serves more than one world in this scene. " +
           "Tell the tracker its world with SetWorld or SetTrackersWorld.";
}

}  // namespace Pellorin::SceneBridge

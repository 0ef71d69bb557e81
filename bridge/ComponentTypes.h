#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Pellorin::SceneBridge {

// Makes the bridges and trackers nameable from content
// ("Pellorin.SceneBridge.TriggerEnterTracker", ...).
void RegisterComponentTypes(Engine::TypeRegistry& types);

}  // namespace Pellorin::SceneBridge

/*
 * Finds or creates the set of 3D worlds for a runtime through a process-wide table keyed by the
 * runtime's address. The table holds only weak references, while the hook added on creation keeps
 * the set alive. That hook then runs each fixed step, dropping idle worlds before stepping the
 * active scene's.
 */
#include "engine/PhysicsWorlds.h"

#include <unordered_map>

#include "engine/Physics.h"
#include "engine/Runtime.h"

namespace Engine::Detail {
namespace {

struct Entry {
    std::weak_ptr<PhysicsWorlds> Worlds;
    const PhysicsWorlds* Address = nullptr;
};

// Never destroyed, so a runtime that outlives static destruction still finds it.
std::unordered_map<const Runtime*, Entry>& Registry() {
    static auto* registry = new std::unordered_map<const Runtime*, Entry>();
    return *registry;
}

}  // namespace

PhysicsWorlds& PhysicsWorlds::For(Runtime& runtime) {
    auto& registry = Registry();
    if (const auto it = registry.find(&runtime); it != registry.end()) {
        if (const auto alive = it->second.Worlds.lock()) {
            return *alive;
        }
    }
    auto worlds = std::make_shared<PhysicsWorlds>(runtime);
    worlds->hook_ =
        runtime.Hooks().Add(FramePoint::FixedStep, [worlds](double) { worlds->FixedStep(); });
    registry[&runtime] = Entry{worlds, worlds.get()};
    return *worlds;
}

PhysicsWorlds::~PhysicsWorlds() {
    auto& registry = Registry();
    // The weak reference has already expired here, so the raw address tells whether the entry is
    // still this object's; a newer set registered under the same key must stay.
    if (const auto it = registry.find(runtime_);
        it != registry.end() && it->second.Address == this) {
        registry.erase(it);
    }
}

Physics& PhysicsWorlds::WorldOf(Scene& scene) {
    auto& world = worlds_[&scene];
    if (!world) {
        world.reset(new Physics(scene));
    }
    return *world;
}

void PhysicsWorlds::FixedStep() {
    const Scene* active = runtime_->HasScene() ? &runtime_->ActiveScene() : nullptr;
    std::erase_if(worlds_, [&](const auto& entry) {
        return entry.first != active && entry.second->IsEmpty();
    });
    // Without an active scene the key is null, which WorldOf never inserts, so nothing steps.
    if (const auto it = worlds_.find(active); it != worlds_.end()) {
        it->second->Step();
    }
}

}  // namespace Engine::Detail

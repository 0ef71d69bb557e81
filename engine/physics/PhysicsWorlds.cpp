/*
 * Finds or makes the physics world of a scene, keyed by the scene's address, and steps the active
 * scene's world from a fixed-step hook.
 */
#include "engine/physics/PhysicsWorlds.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace Engine::Detail {

PhysicsWorlds& PhysicsWorlds::For(Runtime& runtime) {
    return runtime.Subsystems().FindOrMake<PhysicsWorlds>([&] {
        // Objects built in code can be copied like loaded ones.
        Physics::RegisterTypes(runtime.Types());
        auto worlds = std::make_shared<PhysicsWorlds>(runtime);
        // The hook captures a plain pointer because a captured shared_ptr would let the object
        // keep itself alive.
        PhysicsWorlds* own = worlds.get();
        worlds->hook_ =
            runtime.Hooks().Add(FramePoint::FixedStep, [own](double) { own->FixedStep(); });
        return worlds;
    });
}

Physics& PhysicsWorlds::WorldOf(Scene& scene) {
    auto& world = worlds_[&scene];
    if (!world) {
        world.reset(new Physics(scene));
    }
    return *world;
}

void PhysicsWorlds::FixedStep() {
    // Without a scene this is null, which is never a key since WorldOf takes a reference, so
    // nothing is stepped.
    const Scene* active = runtime_->HasScene() ? &runtime_->ActiveScene() : nullptr;
    std::erase_if(worlds_, [&](const auto& entry) {
        return entry.first != active && entry.second->IsEmpty();
    });
    if (const auto it = worlds_.find(active); it != worlds_.end()) {
        it->second->Step();
    }
}

}  // namespace Engine::Detail

#include "engine/physics2d/Physics2D.h"

#include <cmath>

#include "engine/base/Error.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"

namespace Engine {
Physics2D::Physics2D(Runtime& runtime) : runtime_(runtime) {
    // Whoever made it owns it; the runtime's slot only points at it.
    slot_ = runtime.Subsystems().Attach(*this);
    if (!slot_) {
        throw EngineError("this runtime has its 2D physics already");
    }
    RegisterTypes(runtime.Types());
    stepHook_ =
        runtime.Hooks().Add(FramePoint::FixedStep, [this](double seconds) { Step(seconds); });
}

Physics2D::~Physics2D() {
    slot_.Reset();
    stepHook_.Remove();
    worlds_.clear();
}

Physics2D* Physics2D::Find(const Runtime& runtime) {
    return runtime.Subsystems().Find<Physics2D>();
}

void Physics2D::RegisterTypes(TypeRegistry& types) {
    types.RegisterComponent<BoxCollider2D>("Engine.BoxCollider2D");
    types.RegisterComponent<CircleCollider2D>("Engine.CircleCollider2D");
    types.RegisterComponent<RigidBody2D>("Engine.RigidBody2D");
}

void Physics2D::SetGravity(glm::vec2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        throw EngineError("2D gravity must be finite");
    }
    gravity_ = gravity;
    for (const auto& [scene, world] : worlds_) {
        world->SetGravity(gravity);
    }
}

Detail::PhysicsWorld2D& Physics2D::WorldOf(const Scene& scene) {
    auto& world = worlds_[&scene];
    if (!world) {
        world = std::make_unique<Detail::PhysicsWorld2D>(gravity_);
    }
    return *world;
}

void Physics2D::Step(double seconds) {
    // A scene that was torn down left its world empty; dropping it here, never
    // during its own step, also keeps a later scene at the same address from
    // finding anything of it.
    std::erase_if(worlds_, [](const auto& entry) { return entry.second->IsEmpty(); });
    if (!runtime_.HasScene()) {
        return;
    }
    const auto it = worlds_.find(&runtime_.ActiveScene());
    if (it != worlds_.end()) {
        it->second->Step(static_cast<float>(seconds));
    }
}

}  // namespace Engine

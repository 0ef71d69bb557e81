#include "engine/Physics2D.h"

#include <cmath>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/Error.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/RigidBody2D.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"

namespace Engine {
namespace {

// The runtime has no slot of its own for 2D physics, which most runs never
// create; colliders find theirs here.
std::map<const Runtime*, Physics2D*>& Installed() {
    static std::map<const Runtime*, Physics2D*> installed;
    return installed;
}

}  // namespace

Physics2D::Physics2D(Runtime& runtime) : runtime_(runtime) {
    if (Installed().contains(&runtime)) {
        throw EngineError("this runtime has its 2D physics already");
    }
    RegisterTypes(runtime.Types());
    stepHook_ =
        runtime.Hooks().Add(FramePoint::FixedStep, [this](double seconds) { Step(seconds); });
    Installed()[&runtime] = this;
}

Physics2D::~Physics2D() {
    Installed().erase(&runtime_);
    stepHook_.Remove();
    worlds_.clear();
}

Physics2D* Physics2D::Find(const Runtime& runtime) {
    const auto it = Installed().find(&runtime);
    return it == Installed().end() ? nullptr : it->second;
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

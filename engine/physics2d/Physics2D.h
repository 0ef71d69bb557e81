#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <memory>

#include "engine/base/FrameHooks.h"
#include "engine/core/Subsystems.h"

namespace Engine {

class Collider2D;
class RigidBody2D;
class Runtime;
class Scene;
class TypeRegistry;
namespace Detail {
class PhysicsWorld2D;
}

// The 2D physics of a runtime, on Box2D: every scene gets a world of its own,
// and the active scene's world advances once per fixed step of the frame loop.
// Create it after its runtime and before any 2D collider is enabled; destroy
// it before the runtime. Nothing here is thread-safe: like the rest of the
// engine it runs on the main thread.
//
// A step: bodies and colliders take the transforms that code changed, Box2D
// advances 0.02 s, the transforms of moving bodies take the new poses, and then
// the contacts are delivered to the ContactHandler2D components of both
// objects of each pair, each told about the other party:
//   Enter  in the step a contact begins,
//   Stay   in every later step while it lasts,
//   Exit   in the step it ends, or at once when one of the colliders is
//          disabled, deactivated or destroyed (while both are still alive).
// A pair takes part only when at least one of the two has a non-static rigid
// body. If either collider is a trigger the pair reports trigger contacts;
// otherwise, when one body is dynamic, collision contacts, whose
// RelativeVelocity is the other body's linear velocity minus this one's (zero
// for a static collider): as the contact began for Enter, after the step for
// Stay, as it ended for Exit.
//
// A handler may do anything, including destroying either object at once; an
// exception from it is logged and delivery goes on. Box2D moves a body at
// most 2 units per step, so speeds above 100 units per second are capped.
class Physics2D {
  public:
    static constexpr glm::vec2 DefaultGravity{0.0f, -9.81f};
    // Box2D's recommended solver passes per step.
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    // Registers the 2D component types with the runtime's registry and hooks
    // the fixed step. EngineError when the runtime has 2D physics already.
    explicit Physics2D(Runtime& runtime);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The 2D physics of a runtime, or null when it has none.
    static Physics2D* Find(const Runtime& runtime);

    // "Engine.BoxCollider2D", "Engine.CircleCollider2D", "Engine.RigidBody2D".
    static void RegisterTypes(TypeRegistry& types);

    glm::vec2 Gravity() const { return gravity_; }
    // EngineError when not finite. Wakes every resting body.
    void SetGravity(glm::vec2 gravity);

  private:
    friend class Collider2D;
    friend class RigidBody2D;

    Detail::PhysicsWorld2D& WorldOf(const Scene& scene);
    void Step(double seconds);

    Runtime& runtime_;
    glm::vec2 gravity_ = DefaultGravity;
    std::map<const Scene*, std::unique_ptr<Detail::PhysicsWorld2D>> worlds_;
    Subsystems::Attachment slot_;
    FrameHooks::Registration stepHook_;
};

}  // namespace Engine

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Ref.h"

namespace Engine {

class Collider;
class Collider2D;
class RigidBody;
class RigidBody2D;

// What a 3D collision callback is told about the other party.
struct Collision {
    Ref<Collider> Other;       // the collider that was hit
    Ref<RigidBody> OtherBody;  // its rigid body, if it has one
    // The total impulse the physics step applied to resolve the pair, pointing
    // from the other party towards the object being told.
    glm::vec3 Impulse{0.0f};
    glm::vec3 RelativeVelocity{0.0f};
};

namespace Detail {
class ContactTracker;
}

// Components that want the contacts of their object implement this; the
// physics step calls every implementing, enabled component of both objects of a
// pair after the step. Stay is reported once per physics step.
//
// The Stay and Exit defaults tell the world that handlers of this type ignore
// that report: once every handler of both objects of a pair has been found
// to, the pair's Stays (or Exits) are no longer made at all (a crowd standing
// on a floor would make a Stay for every agent in every step, and one that
// leaves the floor an Exit for each). An override is heard as long as it does
// not call them.
class ContactHandler {
  public:
    virtual ~ContactHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) { unheard_ = true; }
    virtual void OnTriggerExit(Collider& /*other*/) { unheard_ = true; }
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) { unheard_ = true; }
    virtual void OnCollisionExit(const Collision& /*collision*/) { unheard_ = true; }

  private:
    friend class Detail::ContactTracker;

    // Set by a Stay or Exit default, cleared by the world before each call.
    static inline thread_local bool unheard_ = false;
};

struct Collision2D {
    Ref<Collider2D> Other;
    Ref<RigidBody2D> OtherBody;
    glm::vec2 RelativeVelocity{0.0f};
};

class ContactHandler2D {
  public:
    virtual ~ContactHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace Engine

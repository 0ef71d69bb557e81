#pragma once

// The physics world's own records of its colliders and bodies, and the Bullet
// objects behind them. Only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Engine {

class Collider;
class Physics;
class RigidBody;
class SceneObject;
class Transform;

namespace Detail {

struct BodyLink;
struct ColliderLink;

inline btVector3 ToBullet(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat FromBullet(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// A place and a turn in world space (or relative to a body).
struct Pose {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose&) const = default;
};

inline btTransform ToBullet(const Pose& pose) {
    return btTransform(ToBullet(pose.Rotation), ToBullet(pose.Position));
}
inline Pose FromBullet(const btTransform& t) {
    return {FromBullet(t.getOrigin()), FromBullet(t.getRotation())};
}

// The transform's own pose, without scale.
Pose TransformPose(const Transform& transform);
// Where a collider's shape sits in the world: its centre (scaled with the
// object) and the object's rotation.
Pose ShapeFrame(const Collider& collider);
// frame as seen from body.
Pose RelativePose(const Pose& body, const Pose& frame);
// Equal but for the rounding noise of recomputing a relative pose.
bool NearlySame(const Pose& a, const Pose& b);

// A Bullet shape for the collider's form at this world scale.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, glm::vec3 scale);

// What a Bullet object's user index says its user pointer is.
enum class LinkKind { Collider = 1, Body = 2 };

struct ColliderLink {
    Collider* Component = nullptr;
    Physics* World = nullptr;
    // Join order: contacts are keyed by it and told in its order.
    std::uint64_t Sequence = 0;
    // The body it moves with, or null for a static collider.
    BodyLink* Owner = nullptr;

    // What the Bullet side was built from; a change rebuilds it.
    bool Built = false;
    bool Trigger = false;
    int Layer = 0;
    unsigned Version = 0;
    glm::vec3 Scale{1.0f};
    // The collider's centre as last placed.
    glm::vec3 Center{0.0f};

    std::unique_ptr<btCollisionShape> Shape;
    // Its own Bullet object: for a static collider, and for a trigger that
    // rides on a body (a trigger cannot share the body's object, which pushes).
    // Null for a solid collider, which is a child of its body's compound.
    std::unique_ptr<btCollisionObject> Object;
    // Its place in the body's compound, or -1.
    int ChildIndex = -1;
    // Static: the world pose handed to Bullet. On a body: the pose relative
    // to the body.
    Pose Placed;

    bool IsStatic() const { return Owner == nullptr; }
};

struct BodyLink {
    RigidBody* Component = nullptr;
    Physics* World = nullptr;
    const SceneObject* Object = nullptr;
    // A second body on an object that already has one takes no part.
    bool Waiting = false;

    std::unique_ptr<btRigidBody> Body;
    // A compound of the solid colliders, or an empty shape without any.
    std::unique_ptr<btCollisionShape> Shape;
    std::vector<ColliderLink*> Children;
    std::vector<ColliderLink*> Riders;
    bool ShapeStale = true;
    // A child moved within the compound: the body's bounds need updating.
    bool BoundsStale = false;

    // The settings the Bullet body was made with.
    unsigned Version = 0;
    bool Kinematic = false;
    int Layer = 0;
    // The transform's pose as last handed to the body or taken from it.
    Pose Synced;
    // The linear velocity as the current step began.
    glm::vec3 StepVelocity{0.0f};

    bool IsDynamic() const { return !Kinematic; }
};

// The collider a touching point or a ray hit names: an object's own collider,
// or the child of a body's compound at childIndex.
ColliderLink* ColliderAt(const btCollisionObject& object, int childIndex);
// The collider or body behind a Bullet object.
ColliderLink* ColliderLinkOf(const btCollisionObject& object);
BodyLink* BodyLinkOf(const btCollisionObject& object);

// Only pairs that can report a contact are handed to the narrow phase: their
// layers meet, at least one moves with a body, they are not parts of one
// body, and two solids need a dynamic body between them.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
};

// Bullet's parts, in the order they must be made (and the reverse of the
// order they must go).
struct BulletWorld {
    BulletWorld();
    ~BulletWorld();

    PairFilter Filter;
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World;
};

}  // namespace Detail
}  // namespace Engine

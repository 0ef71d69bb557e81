#pragma once

// The physics world's own records of its colliders and bodies, and the Bullet
// objects behind them. Only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/physics/PhysicsBroadphase.h"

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
// The world matrices of the parent asked about last, kept while it does not
// move: the members of a crowd share one parent, and each of their poses
// would otherwise walk its chain again, and each of their placings invert it.
// Only for a stretch of work in which no code but the world's runs.
class ParentFrame {
  public:
    // As transform.Position() and transform.SetPosition(position) compute them.
    glm::vec3 PositionOf(const Transform& transform);
    void SetPosition(Transform& transform, glm::vec3 position);
    Pose PoseOf(const Transform& transform);

  private:
    void Look(const Transform& parent);

    const Transform* parent_ = nullptr;
    std::uint64_t stamp_ = 0;
    bool haveWorld_ = false;
    bool haveLocal_ = false;
    glm::mat4 toWorld_{1.0f};
    glm::mat4 toLocal_{1.0f};
};

// Where a collider's shape sits in the world: its centre (scaled with the
// object) and the object's rotation.
Pose ShapeFrame(const Collider& collider);
// frame as seen from body.
Pose RelativePose(const Pose& body, const Pose& frame);
// frame seen from body, back in the world.
Pose Compose(const Pose& body, const Pose& frame);
// Equal but for the rounding noise of recomputing a relative pose.
bool NearlySame(const Pose& a, const Pose& b);

// What a Bullet shape for a collider's form at a world scale is made of.
struct ShapeSpec {
    enum class Kind : std::uint8_t { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };
    Kind Form = Kind::Box;
    // Box: half extents; sphere: the radius in X; capsule: the radius in X
    // and the distance between the centres of its caps in Y.
    glm::vec3 Size{0.0f};
    float Margin = 0.0f;

    // By bits, so that any float, even one that is no number, has one place.
    bool operator<(const ShapeSpec& other) const;
};
// The shape for the collider's form at this world scale.
ShapeSpec SpecOf(const Collider& collider, glm::vec3 scale);

// Shapes of the same form and size shared between colliders: Bullet never
// changes a shape it was handed, and nothing here changes one once made, so a
// crowd of thousands of agents of one size has one capsule, read from the
// cache by every pair test, rather than one each.
class ShapeCache {
  public:
    std::shared_ptr<btCollisionShape> Get(const Collider& collider, glm::vec3 scale);
    // Shapes that are still held by someone, for tests.
    std::size_t LiveCount() const;

  private:
    std::map<ShapeSpec, std::weak_ptr<btCollisionShape>> shapes_;
    // The size at which the entries of shapes no one holds any more are let go.
    std::size_t sweepAt_ = 64;
};

// A change stamp no transform or world ever shows.
inline constexpr std::uint64_t NeverSeen = ~std::uint64_t{0};

// What a Bullet object's user index says its user pointer is.
enum class LinkKind { Collider = 1, Body = 2 };

// Every step reads the front of each link for each touching pair, so what
// that needs comes first, on a cache line of its own.
struct alignas(64) ColliderLink {
    // The body it moves with, or null for a static collider.
    BodyLink* Owner = nullptr;
    // Join order: contacts are keyed by it and told in its order.
    std::uint64_t Sequence = 0;
    // Where its pairs sit in the contact tracker's list of touching pairs, for
    // the list of that stamp only, in order: the first here, as most colliders
    // touch one thing, and the others in MoreTouches.
    std::uint64_t TouchesStamp = 0;
    std::uint32_t FirstTouch = 0;
    std::uint32_t TouchCount = 0;
    // Whether anyone on its side hears its trigger and collision Stays (and
    // Exits), as
    // found when the objects' components clock read Clock and the tracker
    // knew as much of handler types as Learned. Until either moves on (or the
    // collider is built again, perhaps on another body) the answers stand
    // without a look at either object.
    struct StayListeners {
        std::uint64_t Clock = NeverSeen;
        std::uint64_t Learned = NeverSeen;
        bool Trigger = true;
        bool Collision = true;
        bool TriggerExit = true;
        bool CollisionExit = true;
    } Stays;
    // What the Bullet side was built from; a change rebuilds it.
    bool Built = false;
    bool Trigger = false;

    // Then, on a second line, what the sync and the gathering of contacts
    // read of a collider that is settled: nothing else of it need be read.
    // The collider's object and transform, which never change: kept here so
    // that the work of every step reads them without going through the
    // component.
    alignas(64) const SceneObject* Host = nullptr;
    const Transform* Place = nullptr;
    // What its transform's stamps and the world's bodies were when it was
    // last checked: while the turns and the bodies stay, so do its owner and
    // scale; while nothing moves either, so does its place.
    std::uint64_t SeenTurn = NeverSeen;
    std::uint64_t SeenMove = NeverSeen;
    std::uint64_t SeenBodies = NeverSeen;
    // The first pair the contact tracker kept here in the gathering of that
    // stamp, and the other collider's join order: most colliders of a crowd
    // touch one thing, and their pair is found here without a search.
    std::uint64_t GatherStamp = 0;
    std::uint64_t GatherPartner = 0;
    std::uint32_t GatherIndex = 0;
    // Where the contact tracker keeps the handlers of its object, or -1.
    std::int32_t Handlers = -1;

    Collider* Component = nullptr;
    // The component as its contacts name it, made once.
    Ref<Collider> Self;
    Physics* World = nullptr;
    // Its place in the world's list of colliders.
    std::size_t Slot = 0;

    int Layer = 0;
    unsigned Version = 0;
    glm::vec3 Scale{1.0f};
    // The collider's centre as last placed.
    glm::vec3 Center{0.0f};

    // Shared with the colliders of the same form and size (ShapeCache).
    std::shared_ptr<btCollisionShape> Shape;
    // Its own Bullet object: for a static collider, and for a trigger that
    // rides on a body (a trigger cannot share the body's object, which pushes).
    // Null for a solid collider, which is a child of its body's compound.
    std::unique_ptr<btCollisionObject> Object;
    // Its place in the body's compound, or -1.
    int ChildIndex = -1;
    // Static: the world pose handed to Bullet. On a body: the pose relative
    // to the body.
    Pose Placed;

    std::vector<std::uint32_t> MoreTouches;

    // The component versions of its object and of its body's object (the
    // carrier, when that is another one) that the Stays answers were last
    // worked out for: while they are the same, so are the answers.
    struct StaySources {
        std::uint64_t Own = NeverSeen;
        std::uint64_t Carrier = NeverSeen;
        const SceneObject* CarrierObject = nullptr;
    } StaysFrom;

    bool IsStatic() const { return Owner == nullptr; }
};

struct alignas(64) BodyLink {
    // First what the contacts of every step read.
    std::vector<ColliderLink*> Children;
    // The only child, when there is one and no other: what the touching
    // points of a crowd's bodies name, found without reading the list.
    ColliderLink* Lone = nullptr;
    bool Kinematic = false;
    // A second body on an object that already has one takes no part.
    bool Waiting = false;
    RigidBody* Component = nullptr;
    Physics* World = nullptr;
    const SceneObject* Object = nullptr;
    // The object's transform, kept as ColliderLink keeps its own.
    Transform* Place = nullptr;
    // Its place in the world's list of bodies.
    std::size_t Slot = 0;

    std::unique_ptr<btRigidBody> Body;
    // A compound of the solid colliders, an empty shape without any, or none
    // of its own when the body is Direct.
    std::unique_ptr<btCollisionShape> Shape;
    // The body's one solid collider sits on its own object and Bullet's body
    // is that collider's shape, placed at Offset from the object; a compound
    // of one child would cost a second pair test for every contact. Only when
    // the body cannot turn about its object's origin, or the shape sits on it.
    bool Direct = false;
    Pose Offset;
    std::vector<ColliderLink*> Riders;
    bool ShapeStale = true;
    // A child moved within the compound: the body's bounds need updating.
    bool BoundsStale = false;
    // The Bullet body must be placed again though the object did not move
    // (a Direct body's offset changed).
    bool Replace = false;
    // A rider's place on the body changed.
    bool RidersStale = false;

    // The settings the Bullet body was made with.
    unsigned Version = 0;
    int Layer = 0;
    // The transform's pose as last handed to the body or taken from it, and
    // the transform's change stamp then: an unchanged stamp is an unchanged pose.
    Pose Synced;
    std::uint64_t SeenMove = NeverSeen;
    // The linear velocity as the current step began.
    glm::vec3 StepVelocity{0.0f};
    // The component as contacts name it, made once.
    Ref<RigidBody> Self;

    bool IsDynamic() const { return !Kinematic; }
    // After every change to Children.
    void ChildrenChanged() { Lone = Children.size() == 1 ? Children.front() : nullptr; }
    // Where Bullet's body sits for the object's pose, and back.
    btTransform BulletPose(const Pose& object) const;
    Pose ObjectPose(const btTransform& body) const;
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

// Bullet's dynamics world with a removal that knows where each moving body
// sits in its list, where Bullet's searches the list from the front. The list
// changes as Bullet's own removal would change it. A body's place is kept in
// its user index 2 (-1 while it is not on the list), which nothing else uses.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

  private:
    void NoteAdded(btRigidBody* body, int before);
};

// Bullet's parts, in the order they must be made (and the reverse of the
// order they must go).
struct BulletWorld {
    BulletWorld();
    ~BulletWorld();

    PairFilter Filter;
    PairCache Pairs;
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    LayeredBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    DynamicsWorld World;
    ShapeCache Shapes;
};

}  // namespace Detail
}  // namespace Engine

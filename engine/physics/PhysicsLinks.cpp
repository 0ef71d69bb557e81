/*
 * Turns colliders and bodies into the poses, shapes and objects that Bullet works with, and finds
 * the way back from Bullet's objects to their links. A collider and its scale are reduced to a
 * ShapeSpec, which is the key under which ShapeCache shares one Bullet shape between equal
 * colliders. Poses go from object to body through an optional offset and return by the exact
 * inverse. The tag and pointer on each Bullet object lead to its link, and both the broadphase
 * filter and the contact lookup depend on them. BulletWorld ties the parts together and installs
 * the filter before any object can be added.
 */
#include "engine/physics/PhysicsLinks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Engine::Detail {
namespace {

// Shapes never shrink to nothing, so a scale of zero leaves a tiny shape
// instead of a degenerate one.
constexpr float SmallestExtent = 1.0e-4f;
// Bullet's usual collision margin, smaller on boxes thinner than it.
constexpr float BoxMargin = 0.04f;
// Relative poses are recomputed through matrices every step and carry
// rounding noise that must not count as a change.
constexpr float Tolerance = 1.0e-5f;

// The tolerance is absolute below a magnitude of one and relative above it: 1000 and 1000.005 are
// near (0.01 is allowed), 0 and 0.005 are not. A NaN is near nothing, itself included, so it
// counts as a change.
bool Near(float a, float b) {
    return std::abs(a - b) <= Tolerance * std::max({1.0f, std::abs(a), std::abs(b)});
}

bool Near(glm::vec3 a, glm::vec3 b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

bool Near(glm::quat a, glm::quat b) {
    // q and -q are the same turn.
    const bool same = Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && Near(a.w, b.w);
    return same || (Near(a.x, -b.x) && Near(a.y, -b.y) && Near(a.z, -b.z) && Near(a.w, -b.w));
}

// What the pair filter needs to know of one object. A null Body means that nothing carries it, as
// with a static collider.
struct Side {
    const BodyLink* Body = nullptr;
    bool Trigger = false;
};

// The collider link is tried first because a trigger riding on a body has a Bullet object of its
// own, yet must count as part of that body.
Side SideOf(const btCollisionObject& object) {
    if (const ColliderLink* collider = ColliderLinkOf(object)) {
        return {collider->Owner, collider->Trigger};
    }
    return {BodyLinkOf(object), false};
}

}  // namespace

Pose TransformPose(const Transform& transform) {
    return {transform.Position(), transform.Rotation()};
}

// Both matrices are dropped when either the parent or its move stamp differs, and are computed
// again only when asked for, so a caller that only reads positions never pays for an inverse. Must
// run before either matrix is used.
void ParentFrame::Look(const Transform& parent) {
    const std::uint64_t stamp = parent.LastMove();
    if (&parent != parent_ || stamp != stamp_) {
        parent_ = &parent;
        stamp_ = stamp;
        haveWorld_ = false;
        haveLocal_ = false;
    }
}

glm::vec3 ParentFrame::PositionOf(const Transform& transform) {
    const Transform* parent = transform.Parent();
    // Without a parent, local space is world space, and the kept matrices of the last parent stay
    // usable for the next child.
    if (parent == nullptr) {
        return transform.LocalPosition();
    }
    Look(*parent);
    if (!haveWorld_) {
        toWorld_ = parent->LocalToWorldMatrix();
        haveWorld_ = true;
    }
    return glm::vec3(toWorld_ * glm::vec4(transform.LocalPosition(), 1.0f));
}

void ParentFrame::SetPosition(Transform& transform, glm::vec3 position) {
    const Transform* parent = transform.Parent();
    if (parent == nullptr) {
        transform.SetLocalPosition(position);
        return;
    }
    Look(*parent);
    if (!haveLocal_) {
        toLocal_ = parent->WorldToLocalMatrix();
        haveLocal_ = true;
    }
    transform.SetLocalPosition(glm::vec3(toLocal_ * glm::vec4(position, 1.0f)));
}

Pose ParentFrame::PoseOf(const Transform& transform) {
    return {PositionOf(transform), transform.Rotation()};
}

Pose ShapeFrame(const Collider& collider) {
    const Transform& transform = collider.GetTransform();
    return {transform.TransformPoint(collider.Center()), transform.Rotation()};
}

// The conjugate stands in for the inverse, so body.Rotation must be of unit length. With the body
// at (5, 0, 0) turned 90 degrees about Y, a frame at (5, 0, -1) comes out at (1, 0, 0).
// Normalizing keeps rounding from building up in the product.
Pose RelativePose(const Pose& body, const Pose& frame) {
    const glm::quat inverse = glm::conjugate(body.Rotation);
    return {inverse * (frame.Position - body.Position), glm::normalize(inverse * frame.Rotation)};
}

Pose Compose(const Pose& body, const Pose& frame) {
    return {body.Position + body.Rotation * frame.Position,
            glm::normalize(body.Rotation * frame.Rotation)};
}

btTransform BodyLink::BulletPose(const Pose& object) const {
    return ToBullet(Direct ? Compose(object, Offset) : object);
}

// Undoes BulletPose. The object's rotation has to be found first, because the offset's position is
// expressed in the object's axes and must be turned by it before it is subtracted.
Pose BodyLink::ObjectPose(const btTransform& body) const {
    const Pose pose = FromBullet(body);
    if (!Direct) {
        return pose;
    }
    const glm::quat rotation = glm::normalize(pose.Rotation * glm::conjugate(Offset.Rotation));
    return {pose.Position - rotation * Offset.Position, rotation};
}

bool NearlySame(const Pose& a, const Pose& b) {
    return Near(a.Position, b.Position) && Near(a.Rotation, b.Rotation);
}

// The order serves the map and is not numeric: negative floats sort after positive ones, and 0 and
// -0 are different keys, which at worst makes a second equal shape.
bool ShapeSpec::operator<(const ShapeSpec& other) const {
    const auto bits = [](const ShapeSpec& spec) {
        return std::array<std::uint32_t, 5>{static_cast<std::uint32_t>(spec.Form),
                                            std::bit_cast<std::uint32_t>(spec.Size.x),
                                            std::bit_cast<std::uint32_t>(spec.Size.y),
                                            std::bit_cast<std::uint32_t>(spec.Size.z),
                                            std::bit_cast<std::uint32_t>(spec.Margin)};
    };
    return bits(*this) < bits(other);
}

ShapeSpec SpecOf(const Collider& collider, glm::vec3 scale) {
    const ColliderShape shape = collider.LocalShape();
    // A mirrored object has negative scale, but its extents must stay positive.
    const glm::vec3 size = glm::abs(scale);
    ShapeSpec spec;
    switch (shape.Form) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 half = glm::max(shape.Size * size * 0.5f, glm::vec3(SmallestExtent));
            spec.Form = ShapeSpec::Kind::Box;
            spec.Size = half;
            // A box of size (2, 0.02, 2) at scale one has half extents (1, 0.01, 1), so its margin
            // becomes 0.01 and does not exceed the thin side.
            spec.Margin = std::min({BoxMargin, half.x, half.y, half.z});
            return spec;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
            // gives 1. The unused fields keep fixed values, so that equal spheres get equal keys.
            const float radius = shape.Radius * std::max({size.x, size.y, size.z});
            spec.Form = ShapeSpec::Kind::Sphere;
            spec.Size = glm::vec3(std::max(radius, SmallestExtent), 0.0f, 0.0f);
            return spec;
        }
        case ColliderShape::Kind::Capsule:
            break;
    }
    // The axis doubles as an index into the scale, and the two remainders pick the other two axes:
    // for Y (1) they are 2 and 0. The wider of those scales the radius, as the caps must stay
    // round.
    const int along = static_cast<int>(shape.Along);
    const float across = std::max(size[(along + 1) % 3], size[(along + 2) % 3]);
    const float radius = std::max(shape.Radius * across, SmallestExtent);
    // Bullet measures a capsule between the centres of its caps.
    const float between = std::max(shape.Height * size[along] - 2.0f * radius, 0.0f);
    // Height includes both caps. Height 2 and radius 0.5 leave 1 between the centres; widened
    // three times across, the radius is 1.5, the difference of -1 is clamped to 0, and the capsule
    // becomes a sphere.
    spec.Size = glm::vec3(radius, between, 0.0f);
    switch (shape.Along) {
        case Axis::X:
            spec.Form = ShapeSpec::Kind::CapsuleX;
            return spec;
        case Axis::Z:
            spec.Form = ShapeSpec::Kind::CapsuleZ;
            return spec;
        case Axis::Y:
            break;
    }
    spec.Form = ShapeSpec::Kind::CapsuleY;
    return spec;
}

namespace {

std::unique_ptr<btCollisionShape> Make(const ShapeSpec& spec) {
    switch (spec.Form) {
        case ShapeSpec::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBullet(spec.Size));
            // Bullet's setMargin adjusts the inner box to match, so the outer size remains the
            // half extents given above.
            box->setMargin(spec.Margin);
            return box;
        }
        case ShapeSpec::Kind::Sphere:
            return std::make_unique<btSphereShape>(spec.Size.x);
        case ShapeSpec::Kind::CapsuleX:
            return std::make_unique<btCapsuleShapeX>(spec.Size.x, spec.Size.y);
        case ShapeSpec::Kind::CapsuleZ:
            return std::make_unique<btCapsuleShapeZ>(spec.Size.x, spec.Size.y);
        case ShapeSpec::Kind::CapsuleY:
            break;
    }
    return std::make_unique<btCapsuleShape>(spec.Size.x, spec.Size.y);
}

}  // namespace

std::shared_ptr<btCollisionShape> ShapeCache::Get(const Collider& collider, glm::vec3 scale) {
    const ShapeSpec spec = SpecOf(collider, scale);
    // Finds the entry or makes an empty one. An expired entry is refilled in place, so a shape
    // that comes and goes does not grow the map.
    std::weak_ptr<btCollisionShape>& entry = shapes_[spec];
    if (std::shared_ptr<btCollisionShape> shape = entry.lock()) {
        return shape;
    }
    // Its own block rather than make_shared's: the shape is freed with its
    // last holder, not with the cache's entry.
    std::shared_ptr<btCollisionShape> shape(Make(spec).release());
    // Must come before the sweep, which would otherwise erase this entry as expired.
    entry = shape;
    if (shapes_.size() >= sweepAt_) {
        std::erase_if(shapes_, [](const auto& item) { return item.second.expired(); });
        // Doubling the survivors spreads the cost of sweeping over many new shapes: 50 left set
        // the next sweep at 100 entries, 10 left at 64.
        sweepAt_ = std::max<std::size_t>(64, shapes_.size() * 2);
    }
    return shape;
}

std::size_t ShapeCache::LiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        shapes_.begin(), shapes_.end(), [](const auto& item) { return !item.second.expired(); }));
}

// The user pointer is untyped, so the user index has to be checked before the cast. An object
// tagged as anything else gives null.
ColliderLink* ColliderLinkOf(const btCollisionObject& object) {
    return object.getUserIndex() == static_cast<int>(LinkKind::Collider)
               ? static_cast<ColliderLink*>(object.getUserPointer())
               : nullptr;
}

BodyLink* BodyLinkOf(const btCollisionObject& object) {
    return object.getUserIndex() == static_cast<int>(LinkKind::Body)
               ? static_cast<BodyLink*>(object.getUserPointer())
               : nullptr;
}

ColliderLink* ColliderAt(const btCollisionObject& object, int childIndex) {
    if (ColliderLink* collider = ColliderLinkOf(object)) {
        return collider;
    }
    const BodyLink* body = BodyLinkOf(object);
    if (body == nullptr) {
        return nullptr;
    }
    // A lone child, whichever child the point names, as below.
    if (body->Lone != nullptr) {
        return body->Lone;
    }
    if (body->Children.empty()) {
        return nullptr;
    }
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->Children.size()) {
        return body->Children[static_cast<std::size_t>(childIndex)];
    }
    // With several children, an index outside the list names none of them, so the answer is null
    // and callers must expect it.
    return body->Children.size() == 1 ? body->Children.front() : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    // Both directions must agree: each object's group has to be in the other's mask.
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    const Side a = SideOf(*static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Side b = SideOf(*static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a.Body == nullptr && b.Body == nullptr) {
        return false;
    }
    // Neither can be null here when they are equal, so this drops a body's own parts, including a
    // trigger against the solid body it rides on.
    if (a.Body == b.Body) {
        return false;
    }
    // Has to precede the test for a dynamic body, so that a kinematic body still meets a static
    // trigger.
    if (a.Trigger || b.Trigger) {
        return true;
    }
    return (a.Body != nullptr && a.Body->IsDynamic()) || (b.Body != nullptr && b.Body->IsDynamic());
}

// Bullet leaves static bodies off this list, so only a grown list means that body was appended, at
// the last index. The size must be read before the base call.
void DynamicsWorld::NoteAdded(btRigidBody* body, int before) {
    if (m_nonStaticRigidBodies.size() != before) {
        body->setUserIndex2(m_nonStaticRigidBodies.size() - 1);
    }
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteAdded(body, before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteAdded(body, before);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int place = body->getUserIndex2();
    // The stored index is believed only if the list really holds this body there, which also
    // covers bodies that were never listed.
    if (place >= 0 && place < m_nonStaticRigidBodies.size() &&
        m_nonStaticRigidBodies[place] == body) {
        // As Bullet's own removal: the last body takes the place of the one
        // that goes.
        body->setUserIndex2(-1);
        const int last = m_nonStaticRigidBodies.size() - 1;
        // Removing B from [A, B, C, D] swaps places 1 and 3 to give [A, D, C, B], records 1 on D
        // and pops B. The moved body's index must be updated, or its own later removal would miss
        // it.
        if (place != last) {
            m_nonStaticRigidBodies.swap(place, last);
            m_nonStaticRigidBodies[place]->setUserIndex2(place);
        }
        m_nonStaticRigidBodies.pop_back();
    }
    // Called on the collision world directly: the dynamics world's version hands rigid bodies back
    // to removeRigidBody, which would recurse.
    btCollisionWorld::removeCollisionObject(body);
}

BulletWorld::BulletWorld()
    : Dispatcher(&Configuration),
      Broadphase(Pairs),
      World(&Dispatcher, &Broadphase, &Solver, &Configuration) {
    // The pair cache keeps a pointer to Filter, which is declared before it and therefore outlives
    // it.
    Pairs.setOverlapFilterCallback(&Filter);
    // Every step places every object's bounds in the broadphase before it
    // looks for pairs; the sync before a step relies on it.
    World.setForceUpdateAllAabbs(true);
}

// Members go in reverse order of declaration, so World is destroyed while the solver, broadphase
// and dispatcher it points to still exist. The shape cache goes even earlier, but it holds only
// weak references and frees no shape.
BulletWorld::~BulletWorld() = default;

}  // namespace Engine::Detail

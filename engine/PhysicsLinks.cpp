/*
 * Builds Bullet shapes and relative poses from the engine's colliders, and finds the way back from
 * a Bullet object to the link behind it. The user index says which kind of link the user pointer
 * holds, so it is tested before each cast. PairFilter uses those lookups to turn pairs away before
 * the narrow phase, and BulletWorld installs it.
 */
#include "engine/PhysicsLinks.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/Transform.h"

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

// The allowance is fixed up to a size of 1 and grows beyond it: 0.00001 near zero, 0.01 at 1000.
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

struct Side {
    const BodyLink* Body = nullptr;
    bool Trigger = false;
};

// A body's own object stands for its solid colliders and so is no trigger; trigger colliders have
// objects of their own.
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

Pose ShapeFrame(const Collider& collider) {
    const Transform& transform = collider.GetTransform();
    return {transform.TransformPoint(collider.Center()), transform.Rotation()};
}

// The conjugate is the inverse only for a unit quaternion, so body.Rotation must be one. An
// unturned body at x = 10 sees a frame at x = 12 at x = 2.
Pose RelativePose(const Pose& body, const Pose& frame) {
    const glm::quat inverse = glm::conjugate(body.Rotation);
    return {inverse * (frame.Position - body.Position), glm::normalize(inverse * frame.Rotation)};
}

bool NearlySame(const Pose& a, const Pose& b) {
    return Near(a.Position, b.Position) && Near(a.Rotation, b.Rotation);
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, glm::vec3 scale) {
    const ColliderShape shape = collider.LocalShape();
    // A mirrored object, with a scale of -2, has the same size as one with 2.
    const glm::vec3 size = glm::abs(scale);
    switch (shape.Form) {
        case ColliderShape::Kind::Box: {
            // Bullet wants half extents: a size of 2 at scale 3 gives 3.
            const glm::vec3 half = glm::max(shape.Size * size * 0.5f, glm::vec3(SmallestExtent));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            // Bullet takes the margin out of the half extents, so it must not exceed the thinnest
            // one: a half extent of 0.01 gets a margin of 0.01.
            box->setMargin(std::min({BoxMargin, half.x, half.y, half.z}));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 2, 3) gives 1.5.
            const float radius = shape.Radius * std::max({size.x, size.y, size.z});
            return std::make_unique<btSphereShape>(std::max(radius, SmallestExtent));
        }
        case ColliderShape::Kind::Capsule:
            break;
    }
    // The remainders pick the two other axes: 1 gives 2 and 0. This relies on Axis counting X, Y,
    // Z from 0. Height includes the caps, so height 2 with radius 0.5 leaves 1 between them, and a
    // height below the diameter leaves 0, a plain ball.
    const int along = static_cast<int>(shape.Along);
    const float across = std::max(size[(along + 1) % 3], size[(along + 2) % 3]);
    const float radius = std::max(shape.Radius * across, SmallestExtent);
    // Bullet measures a capsule between the centres of its caps.
    const float between = std::max(shape.Height * size[along] - 2.0f * radius, 0.0f);
    switch (shape.Along) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, between);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, between);
        case Axis::Y:
            break;
    }
    return std::make_unique<btCapsuleShape>(radius, between);
}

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
    if (body == nullptr || body->Children.empty()) {
        return nullptr;
    }
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->Children.size()) {
        return body->Children[static_cast<std::size_t>(childIndex)];
    }
    // An index out of range is still clear when there is just one child. With several it is not,
    // and Collect skips a point that gets null.
    return body->Children.size() == 1 ? body->Children.front() : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    // From here on the conditions match Counts in the contact tracking; change them together, or
    // pairs filtered out here will never be reported there.
    const Side a = SideOf(*static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Side b = SideOf(*static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a.Body == nullptr && b.Body == nullptr) {
        return false;
    }
    if (a.Body == b.Body) {
        return false;
    }
    if (a.Trigger || b.Trigger) {
        return true;
    }
    return (a.Body != nullptr && a.Body->IsDynamic()) || (b.Body != nullptr && b.Body->IsDynamic());
}

// The pair cache keeps a plain pointer to Filter, which is declared before Broadphase and
// therefore outlives it.
BulletWorld::BulletWorld()
    : Dispatcher(&Configuration), World(&Dispatcher, &Broadphase, &Solver, &Configuration) {
    Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&Filter);
}

BulletWorld::~BulletWorld() = default;

}  // namespace Engine::Detail

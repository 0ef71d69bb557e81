/*
 * Answers ray queries against Bullet's world in three forms: the nearest hit, whether there is a
 * hit at all, and as many hits as the caller's span holds. Each query cuts the ray to a bounded
 * segment, calls SyncTransforms, then runs Bullet's ray test with a callback object. The callback
 * filters candidates by layer and trigger, and the fraction it returns tells Bullet how much of
 * the segment still matters. An unusable ray counts as a miss, not an error.
 */
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLinks.h"

namespace Engine {

using Detail::ColliderLink;

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct Segment {
    btVector3 From;
    btVector3 To;
    float Length = 0.0f;
};

// Returns false and leaves the segment untouched when the ray cannot be used. The negated
// comparisons are deliberate: NaN fails every comparison, so it is refused along with zero and
// negative values.
bool MakeSegment(const Ray& ray, float distance, Segment& segment) {
    if (!Finite(ray.Origin) || !Finite(ray.Direction) || !(distance > 0.0f)) {
        return false;
    }
    const float length = glm::length(ray.Direction);
    // Finite but huge components can still overflow to an infinite length, which would turn the
    // division below into a zero direction.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    // An infinite distance is accepted and cut here. Below the cap, direction (0, 0, 2) with
    // distance 5 from the origin ends at (0, 0, 5), whatever the direction's length.
    const float reach = std::min(distance, Physics::MaxRayDistance);
    const glm::vec3 to = ray.Origin + ray.Direction / length * reach;
    segment = {Detail::ToBullet(ray.Origin), Detail::ToBullet(to), reach};
    return true;
}

// Sees the colliders on the layers of its mask, and triggers only when asked.
class Query : public btCollisionWorld::RayResultCallback {
  public:
    Query(const Segment& segment, std::uint32_t layerMask, bool hitTriggers)
        : segment_(segment), layerMask_(layerMask), hitTriggers_(hitTriggers) {}

    // Replaces Bullet's own group and mask test. The proxy's group is read as layer bits, and one
    // bit shared with the mask is enough.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask_) == 0) {
            return false;
        }
        if (hitTriggers_) {
            return true;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ColliderLink* collider = Detail::ColliderLinkOf(*object);
        // An object without a link passes here. Its hits are resolved later by HitCollider and
        // dropped if that finds no collider.
        return collider == nullptr || !collider->Trigger;
    }

  protected:
    static ColliderLink* HitCollider(const btCollisionWorld::LocalRayResult& result) {
        // A compound names its child in the triangle index.
        const int child =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return Detail::ColliderAt(*result.m_collisionObject, child);
    }

    // Turns Bullet's result into world-space values. With a segment of length 8, a fraction of
    // 0.25 gives a distance of 2 and a point a quarter of the way along.
    void Fill(const btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace,
              const ColliderLink& collider, RaycastHit& hit) const {
        // A normal is a direction, so a local one is only rotated by the object's basis, never
        // moved by its origin.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        // Normalising a zero vector would divide by zero, so it is passed on as it is.
        if (normal.length2() > 0.0f) {
            normal.normalize();
        }
        const float fraction = result.m_hitFraction;
        hit.Point = Detail::FromBullet(segment_.From.lerp(segment_.To, fraction));
        hit.Normal = Detail::FromBullet(normal);
        hit.Distance = fraction * segment_.Length;
        hit.Collider = Ref<Collider>(collider.Component);
    }

  private:
    // Held by reference, so the segment must outlive the query. The functions below keep both on
    // their stack, segment first.
    const Segment& segment_;
    std::uint32_t layerMask_;
    bool hitTriggers_;
};

// Keeps the nearest hit by shrinking the fraction as it goes: of hits at 0.6, 0.3 and 0.5, the
// first is stored, the second replaces it and the third is ignored.
class ClosestHit final : public Query {
  public:
    ClosestHit(const Segment& segment, std::uint32_t mask, bool triggers, RaycastHit& hit)
        : Query(segment, mask, triggers), hit_(hit) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const ColliderLink* collider = HitCollider(result);
        // Returning the unchanged fraction skips this hit without shortening the search for
        // others.
        if (collider == nullptr || result.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        // hasHit() looks at this pointer, so without it a found hit would be reported as a miss.
        m_collisionObject = result.m_collisionObject;
        Fill(result, normalInWorldSpace, *collider, hit_);
        return m_closestHitFraction;
    }

  private:
    RaycastHit& hit_;
};

class AnyHit final : public Query {
  public:
    using Query::Query;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        if (HitCollider(result) == nullptr) {
            return m_closestHitFraction;
        }
        m_collisionObject = result.m_collisionObject;
        // Nothing nearer is needed: a fraction of zero ends the walk.
        m_closestHitFraction = 0.0f;
        return 0.0f;
    }
};

// Stores hits in the order Bullet reports them. The fraction is left alone until the span is full,
// so that farther hits are still reported. Needs a span with room for at least one hit, which
// RaycastAll checks.
class AllHits final : public Query {
  public:
    AllHits(const Segment& segment, std::uint32_t mask, bool triggers, std::span<RaycastHit> hits)
        : Query(segment, mask, triggers), hits_(hits) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const ColliderLink* collider = HitCollider(result);
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        m_collisionObject = result.m_collisionObject;
        Fill(result, normalInWorldSpace, *collider, hits_[count_]);
        ++count_;
        if (count_ == hits_.size()) {
            // Full: the rest would be dropped anyway.
            m_closestHitFraction = 0.0f;
        }
        return m_closestHitFraction;
    }

    int Count() const { return static_cast<int>(count_); }

  private:
    std::span<RaycastHit> hits_;
    std::size_t count_ = 0;
};

}  // namespace

// The caller's record is cleared first, so nothing from an earlier query survives a miss or an
// unusable ray.
bool Physics::Raycast(const Ray& ray, float distance, std::uint32_t layerMask, RaycastHit& hit) {
    hit = RaycastHit{};
    Segment segment;
    if (!MakeSegment(ray, distance, segment)) {
        return false;
    }
    SyncTransforms();
    RaycastHit found;
    ClosestHit query(segment, layerMask, queriesHitTriggers_, found);
    bullet_->World.rayTest(segment.From, segment.To, query);
    if (!query.hasHit()) {
        return false;
    }
    hit = found;
    return true;
}

bool Physics::RaycastTest(const Ray& ray, float distance, std::uint32_t layerMask) {
    Segment segment;
    if (!MakeSegment(ray, distance, segment)) {
        return false;
    }
    SyncTransforms();
    AnyHit query(segment, layerMask, queriesHitTriggers_);
    bullet_->World.rayTest(segment.From, segment.To, query);
    return query.hasHit();
}

// Returns how many entries at the front of hits were written; the rest keep their old contents.
// The entries are not sorted by distance, and when the span fills up they need not be the nearest
// ones.
int Physics::RaycastAll(const Ray& ray, float distance, std::uint32_t layerMask,
                        std::span<RaycastHit> hits) {
    Segment segment;
    if (hits.empty() || !MakeSegment(ray, distance, segment)) {
        return 0;
    }
    SyncTransforms();
    AllHits query(segment, layerMask, queriesHitTriggers_, hits);
    bullet_->World.rayTest(segment.From, segment.To, query);
    return query.Count();
}

}  // namespace Engine

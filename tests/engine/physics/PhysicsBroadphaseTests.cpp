#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/physics/PhysicsBroadphase.h"

namespace {

using Engine::Detail::LayeredBroadphase;

constexpr int Ground = 1;
constexpr int Crowd = 2;
constexpr int Swarm = 4;
constexpr int Everything = -1;

// Counts the pairs offered to the cache, as the world's pair filter sees them.
struct OfferCounter final : btOverlapFilterCallback {
    mutable int Offers = 0;
    mutable int SameGroupOffers = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        ++Offers;
        if (a->m_collisionFilterGroup == b->m_collisionFilterGroup) {
            ++SameGroupOffers;
        }
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }
};

class Broadphase : public testing::Test {
  protected:
    Broadphase() { pairs.setOverlapFilterCallback(&offers); }
    ~Broadphase() override {
        for (btBroadphaseProxy* proxy : proxies) {
            broadphase.destroyProxy(proxy, nullptr);
        }
    }

    btBroadphaseProxy* Add(btVector3 centre, float half, int group, int mask) {
        const btVector3 extent(half, half, half);
        btBroadphaseProxy* proxy = broadphase.createProxy(centre - extent, centre + extent, 0,
                                                          nullptr, group, mask, nullptr);
        proxies.push_back(proxy);
        return proxy;
    }
    void Move(btBroadphaseProxy* proxy, btVector3 centre, float half) {
        const btVector3 extent(half, half, half);
        broadphase.setAabb(proxy, centre - extent, centre + extent, nullptr);
    }
    void Remove(btBroadphaseProxy* proxy) {
        broadphase.destroyProxy(proxy, nullptr);
        proxies.erase(std::find(proxies.begin(), proxies.end(), proxy));
    }
    int Pairs() const { return pairs.getNumOverlappingPairs(); }

    OfferCounter offers;
    btHashedOverlappingPairCache pairs;
    LayeredBroadphase broadphase{pairs};
    std::vector<btBroadphaseProxy*> proxies;
};

TEST_F(Broadphase, APileOnAGroupThatIgnoresItselfMeetsOnlyWhatItCanTouch) {
    Add({0, -0.5f, 0}, 50.0f, Ground, Everything);
    constexpr int pile = 300;
    for (int i = 0; i < pile; ++i) {
        Add({0, 1, 0}, 0.5f, Crowd, Ground);
    }
    EXPECT_EQ(Pairs(), pile);
    // Spreading out and settling back: still never a pair of the crowd offered.
    for (int i = 1; i <= pile; ++i) {
        Move(proxies[static_cast<std::size_t>(i)], {0.01f * float(i), 0.6f, 0}, 0.5f);
    }
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Pairs(), pile);
    EXPECT_EQ(offers.SameGroupOffers, 0);
    EXPECT_LE(offers.Offers, 2 * pile);
}

TEST_F(Broadphase, AGroupThatMeetsItselfPairsEveryMember) {
    constexpr int swarm = 20;
    for (int i = 0; i < swarm; ++i) {
        Add({0.1f * float(i), 0, 0}, 1.0f, Swarm, Swarm | Ground);
    }
    Add({0, 0, 0}, 0.5f, Crowd, Ground);  // meets none of them
    EXPECT_EQ(Pairs(), swarm * (swarm - 1) / 2);
}

TEST_F(Broadphase, PairsComeAndGoWithTheBoundsAndLeaveWithTheirProxy) {
    btBroadphaseProxy* ground = Add({0, 0, 0}, 1.0f, Ground, Everything);
    btBroadphaseProxy* body = Add({0, 1.5f, 0}, 1.0f, Crowd, Ground);
    ASSERT_EQ(Pairs(), 1);

    // A creep keeps the pair.
    Move(body, {0.01f, 1.5f, 0}, 1.0f);
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Pairs(), 1);

    Move(body, {10, 1.5f, 0}, 1.0f);
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Pairs(), 0);

    Move(body, {0.5f, 1.5f, 0}, 1.0f);
    EXPECT_EQ(Pairs(), 1);
    // The ground moving onto the body finds it from its side too.
    Move(body, {5, 1.5f, 0}, 1.0f);
    broadphase.calculateOverlappingPairs(nullptr);
    ASSERT_EQ(Pairs(), 0);
    Move(ground, {5, 0, 0}, 1.0f);
    EXPECT_EQ(Pairs(), 1);

    Remove(body);
    EXPECT_EQ(Pairs(), 0);
}

// A ray callback is an AABB callback too.
struct Visits final : btBroadphaseRayCallback {
    std::set<const btBroadphaseProxy*> Seen;
    bool process(const btBroadphaseProxy* proxy) override {
        Seen.insert(proxy);
        return true;
    }
};

TEST_F(Broadphase, QueriesReachEveryGroup) {
    const btBroadphaseProxy* ground = Add({0, 0, 0}, 1.0f, Ground, Everything);
    const btBroadphaseProxy* crowd = Add({5, 0, 0}, 1.0f, Crowd, Ground);
    const btBroadphaseProxy* swarm = Add({10, 0, 0}, 1.0f, Swarm, Swarm);
    Add({0, 20, 0}, 1.0f, Swarm, Swarm);  // off the ray and out of the box
    EXPECT_EQ(broadphase.TreeCount(), 3u);

    const btVector3 from(-5, 0, 0);
    const btVector3 to(15, 0, 0);
    Visits ray;
    const btVector3 direction = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
        ray.m_rayDirectionInverse[axis] =
            direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
        ray.m_signs[axis] = ray.m_rayDirectionInverse[axis] < 0.0f;
    }
    ray.m_lambda_max = (to - from).length();
    broadphase.rayTest(from, to, ray);
    EXPECT_EQ(ray.Seen, (std::set<const btBroadphaseProxy*>{ground, crowd, swarm}));

    Visits box;
    broadphase.aabbTest({-2, -2, -2}, {12, 2, 2}, box);
    EXPECT_EQ(box.Seen, (std::set<const btBroadphaseProxy*>{ground, crowd, swarm}));

    btVector3 low;
    btVector3 high;
    broadphase.getBroadphaseAabb(low, high);
    EXPECT_FLOAT_EQ(low.x(), -1.0f);
    EXPECT_FLOAT_EQ(high.y(), 21.0f);
}

}  // namespace

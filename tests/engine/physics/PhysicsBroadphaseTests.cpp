/*
 * Checks a layered broadphase, its pair cache and a dynamics world, mostly against the results
 * Bullet itself gives. The fixture feeds proxies to the broadphase, which reports overlaps to a
 * shared cache, whose filter callback counts what it is offered. New pairs are expected as soon as
 * a proxy is added or moved, while pairs that came apart are checked only after
 * calculateOverlappingPairs. The later tests make the same random changes to Bullet's class and to
 * the engine's, then compare contents place by place, since the order of the arrays has to match
 * as well as their members.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsBroadphase.h"
#include "engine/physics/PhysicsLinks.h"

namespace {

using Engine::Detail::LayeredBroadphase;

// Groups are single bits, so a mask can join several: Swarm | Ground is 5. Everything is -1, which
// has all bits set and so accepts any group.
constexpr int Ground = 1;
constexpr int Crowd = 2;
constexpr int Swarm = 4;
constexpr int Everything = -1;

// Counts the pairs offered to the cache, as the world's pair filter sees them.
struct OfferCounter final : btOverlapFilterCallback {
    // Mutable because the callback that counts is const in Bullet's interface.
    mutable int Offers = 0;
    mutable int SameGroupOffers = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        ++Offers;
        if (a->m_collisionFilterGroup == b->m_collisionFilterGroup) {
            ++SameGroupOffers;
        }
        // Both sides must accept each other. Ground (1, mask -1) and Crowd (2, mask 1) pass, but
        // two Crowd proxies fail because 2 & 1 is 0.
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }
};

class Broadphase : public testing::Test {
  protected:
    // Set before any proxy exists, so the counts start with the first pair offered. The cache
    // keeps only a pointer, so the counter has to outlive it.
    Broadphase() { pairs.setOverlapFilterCallback(&offers); }
    // Runs before the members are destroyed, so the broadphase and the cache are still there to
    // let go of the remaining proxies.
    ~Broadphase() override {
        for (btBroadphaseProxy* proxy : proxies) {
            broadphase.destroyProxy(proxy, nullptr);
        }
    }

    // Adds a cube reaching half to each side of the centre. Proxies are listed in the order they
    // were added, and tests rely on that to find them again by index.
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
    // The proxy must still be in the list. It is also erased there, or the destructor would
    // destroy it a second time.
    void Remove(btBroadphaseProxy* proxy) {
        broadphase.destroyProxy(proxy, nullptr);
        proxies.erase(std::find(proxies.begin(), proxies.end(), proxy));
    }
    int Pairs() const { return pairs.getNumOverlappingPairs(); }

    // The order of these members matters: the broadphase refers to the cache and the cache points
    // at the counter, so each is declared after what it uses and destroyed before it.
    OfferCounter offers;
    Engine::Detail::PairCache pairs;
    LayeredBroadphase broadphase{pairs};
    std::vector<btBroadphaseProxy*> proxies;
};

TEST_F(Broadphase, APileOnAGroupThatIgnoresItselfMeetsOnlyWhatItCanTouch) {
    // This cube spans -50.5 to 49.5 in height, so the whole pile lies inside it.
    Add({0, -0.5f, 0}, 50.0f, Ground, Everything);
    constexpr int pile = 300;
    for (int i = 0; i < pile; ++i) {
        Add({0, 1, 0}, 0.5f, Crowd, Ground);
    }
    // One pair per body, with the ground. The bodies all overlap one another too, which would add
    // 300 * 299 / 2 = 44850 pairs if the crowd met itself.
    EXPECT_EQ(Pairs(), pile);
    // Spreading out and settling back: still never a pair of the crowd offered.
    for (int i = 1; i <= pile; ++i) {
        // Index 0 is the ground, so the pile starts at 1.
        Move(proxies[static_cast<std::size_t>(i)], {0.01f * float(i), 0.6f, 0}, 0.5f);
    }
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Pairs(), pile);
    EXPECT_EQ(offers.SameGroupOffers, 0);
    // Leaves room for one offer when a body is added and one when it moves. A search that also
    // offered crowd neighbours would go far beyond 600.
    EXPECT_LE(offers.Offers, 2 * pile);
}

TEST_F(Broadphase, AGroupThatMeetsItselfPairsEveryMember) {
    constexpr int swarm = 20;
    for (int i = 0; i < swarm; ++i) {
        Add({0.1f * float(i), 0, 0}, 1.0f, Swarm, Swarm | Ground);
    }
    Add({0, 0, 0}, 0.5f, Crowd, Ground);  // meets none of them
    // The outermost centres are 1.9 apart and each box reaches 1.0, so all 20 overlap: 20 * 19 / 2
    // = 190 pairs.
    EXPECT_EQ(Pairs(), swarm * (swarm - 1) / 2);
}

TEST_F(Broadphase, PairsComeAndGoWithTheBoundsAndLeaveWithTheirProxy) {
    btBroadphaseProxy* ground = Add({0, 0, 0}, 1.0f, Ground, Everything);
    // Spans 0.5 to 2.5 in height against the ground's -1 to 1, so the two overlap by 0.5.
    btBroadphaseProxy* body = Add({0, 1.5f, 0}, 1.0f, Crowd, Ground);
    ASSERT_EQ(Pairs(), 1);

    // A creep keeps the pair.
    Move(body, {0.01f, 1.5f, 0}, 1.0f);
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Pairs(), 1);

    Move(body, {10, 1.5f, 0}, 1.0f);
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Pairs(), 0);

    // The pair must be back straight after the move, with no call to calculateOverlappingPairs.
    Move(body, {0.5f, 1.5f, 0}, 1.0f);
    EXPECT_EQ(Pairs(), 1);
    // The ground moving onto the body finds it from its side too.
    Move(body, {5, 1.5f, 0}, 1.0f);
    broadphase.calculateOverlappingPairs(nullptr);
    ASSERT_EQ(Pairs(), 0);
    Move(ground, {5, 0, 0}, 1.0f);
    EXPECT_EQ(Pairs(), 1);

    // Destroying a proxy must take its pairs along at once, or the cache would be left pointing at
    // a dead proxy.
    Remove(body);
    EXPECT_EQ(Pairs(), 0);
}

// A crowd on a floor, some in a river, some off both, its members moving
// between them, creeping or staying: the pairs that came apart go as Bullet's
// walk of the whole pair array would take them, and no others.
TEST_F(Broadphase, PairsThatCameApartGoInTheOrderOfAWalkOfEveryPair) {
    const btVector3 floor(0, -10, 0);
    const btVector3 river(100, -10, 0);
    Add(floor, 10.0f, Ground, Everything);
    Add(river, 10.0f, Ground, Everything);
    constexpr int crowd = 60;
    // A fixed seed replays the same moves on each run, so a failing round can be reproduced.
    std::mt19937 random(3);
    // Each spot is well inside the floor or the river, or far from both.
    const auto spot = [&] {
        const float along = float(random() % 9) - 4.0f;
        switch (random() % 3) {
            case 0:
                return floor + btVector3(along, 0, along);
            case 1:
                return river + btVector3(along, 0, along);
            default:
                break;
        }
        return btVector3(along, 500, 0);
    };
    for (int i = 0; i < crowd; ++i) {
        Add(spot(), 0.5f, Crowd, Ground);
    }
    // The bounds are inclusive: boxes that just touch still meet.
    const auto meet = [](const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return a->m_aabbMin.x() <= b->m_aabbMax.x() && b->m_aabbMin.x() <= a->m_aabbMax.x() &&
               a->m_aabbMin.y() <= b->m_aabbMax.y() && b->m_aabbMin.y() <= a->m_aabbMax.y() &&
               a->m_aabbMin.z() <= b->m_aabbMax.z() && b->m_aabbMin.z() <= a->m_aabbMax.z();
    };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < crowd; ++i) {
            // The first two proxies are the floor and the river, so the crowd starts at index 2.
            btBroadphaseProxy* member = proxies[static_cast<std::size_t>(2 + i)];
            switch (random() % 4) {
                case 0:
                    Move(member, spot(), 0.5f);
                    break;
                case 1: {
                    // The centre is worked out from the proxy's bounds. A creep adds 0.01, at most
                    // 0.4 over 40 rounds, so creeping alone never carries a member off the floor
                    // or the river.
                    const btVector3 at = (member->m_aabbMin + member->m_aabbMax) * 0.5f;
                    Move(member, at + btVector3(0.01f, 0, 0), 0.5f);
                    break;
                }
                default:
                    break;
            }
        }
        // What the walk would leave: each pair that no longer meets is
        // replaced by the last one, which is looked at in its place.
        std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> walk;
        // Copied after the moves but before the broadphase drops anything, so it holds the pairs
        // in the order the walk would meet them.
        for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = pairs.getOverlappingPairArray()[i];
            walk.emplace_back(pair.m_pProxy0, pair.m_pProxy1);
        }
        // The index stays put after a removal, so the pair moved in is tested too. With A, B, C, D
        // where B and D came apart, D replaces B, then C replaces D, leaving A, C.
        for (std::size_t i = 0; i < walk.size();) {
            if (meet(walk[i].first, walk[i].second)) {
                ++i;
                continue;
            }
            walk[i] = walk.back();
            walk.pop_back();
        }
        broadphase.calculateOverlappingPairs(nullptr);
        // The sizes must agree before the loop below may index both lists.
        ASSERT_EQ(static_cast<std::size_t>(Pairs()), walk.size()) << "round " << round;
        for (std::size_t i = 0; i < walk.size(); ++i) {
            const btBroadphasePair& pair = pairs.getOverlappingPairArray()[static_cast<int>(i)];
            ASSERT_EQ(pair.m_pProxy0, walk[i].first) << "round " << round << ", pair " << i;
            ASSERT_EQ(pair.m_pProxy1, walk[i].second) << "round " << round << ", pair " << i;
        }
    }
}

// A ray callback is an AABB callback too.
struct Visits final : btBroadphaseRayCallback {
    // A set, so neither the order of visits nor a repeated visit affects the comparison.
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
    // Four proxies but three trees: the two Swarm proxies share one.
    EXPECT_EQ(broadphase.TreeCount(), 3u);

    const btVector3 from(-5, 0, 0);
    const btVector3 to(15, 0, 0);
    Visits ray;
    const btVector3 direction = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
        // The ray runs along x, so y and z have a zero direction. A large value stands in for
        // their inverse to avoid dividing by zero.
        ray.m_rayDirectionInverse[axis] =
            direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
        ray.m_signs[axis] = ray.m_rayDirectionInverse[axis] < 0.0f;
    }
    // The direction is normalized, so the limit is the plain distance, here 20.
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
    // The proxy that both queries miss still counts towards the overall bounds: centre 20 plus 1
    // gives 21.
    EXPECT_FLOAT_EQ(high.y(), 21.0f);
}

}  // namespace

namespace {

using Engine::Detail::PairCache;
using Engine::Detail::PairedProxy;

// Whether two pair caches hold the same pairs in the same places, and ours
// knows how many pairs each proxy has.
testing::AssertionResult SamePairs(PairCache& ours, btHashedOverlappingPairCache& bullets,
                                   const std::vector<std::unique_ptr<PairedProxy>>& proxies) {
    if (ours.getNumOverlappingPairs() != bullets.getNumOverlappingPairs()) {
        return testing::AssertionFailure() << ours.getNumOverlappingPairs() << " pairs against "
                                           << bullets.getNumOverlappingPairs();
    }
    // Ids start at 1, so slot 0 stays unused and an id indexes the counts directly. Ids beyond the
    // number of proxies would run off the end.
    std::vector<std::size_t> counts(proxies.size() + 1, 0);
    for (int i = 0; i < bullets.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& mine = ours.getOverlappingPairArray()[i];
        const btBroadphasePair& theirs = bullets.getOverlappingPairArray()[i];
        // The two proxies of a pair must also be in the same order, not merely be the same two.
        if (mine.m_pProxy0 != theirs.m_pProxy0 || mine.m_pProxy1 != theirs.m_pProxy1) {
            return testing::AssertionFailure() << "pair " << i << " differs";
        }
        ++counts[static_cast<std::size_t>(theirs.m_pProxy0->m_uniqueId)];
        ++counts[static_cast<std::size_t>(theirs.m_pProxy1->m_uniqueId)];
    }
    // Goes over the proxies rather than the pairs, so one without pairs is checked to report zero.
    for (const auto& proxy : proxies) {
        const std::size_t want = counts[static_cast<std::size_t>(proxy->m_uniqueId)];
        if (ours.PairsOf(proxy.get()) != want) {
            return testing::AssertionFailure() << "proxy " << proxy->m_uniqueId << " has "
                                               << ours.PairsOf(proxy.get()) << " pairs, not "
                                               << want;
        }
    }
    return testing::AssertionSuccess();
}

// Bodies with a motion of their own, in the world given.
std::vector<std::unique_ptr<btRigidBody>> AddBodies(btDiscreteDynamicsWorld& world,
                                                    btCollisionShape& shape, int count) {
    // The caller owns the bodies and the world holds plain pointers, so each must leave the world
    // before it is freed.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < count; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, {1, 1, 1});
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    return bodies;
}

}  // namespace

// A floor and a river, each paired with much of a crowd whose members come,
// go and are let go of whole: the world's cache keeps Bullet's pairs in
// Bullet's places after every change, whatever the order of the proxies named.
TEST(PairCache, KeepsBulletsPairsInBulletsPlacesThroughChurn) {
    constexpr int count = 120;
    std::vector<std::unique_ptr<PairedProxy>> proxies;
    for (int i = 0; i < count; ++i) {
        auto& proxy = proxies.emplace_back(std::make_unique<PairedProxy>(
            btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, Everything, Everything));
        // No broadphase hands out ids here, so they are set by hand. They must differ, because
        // Bullet's cache orders and hashes a pair by its proxies' ids.
        proxy->m_uniqueId = i + 1;
    }
    PairCache ours;
    btHashedOverlappingPairCache bullets;
    std::mt19937 random(11);
    const auto pick = [&](int from, int to) {
        // The upper end is left out: pick(0, 2) gives the floor or the river.
        return proxies[static_cast<std::size_t>(from + static_cast<int>(random() % (to - from)))]
            .get();
    };
    for (int round = 0; round < 3000; ++round) {
        // The floor and the river are the first two.
        btBroadphaseProxy* a = random() % 4 == 0 ? pick(2, count) : pick(0, 2);
        btBroadphaseProxy* b = pick(2, count);
        if (a == b) {
            continue;
        }
        // A pair is the same whichever proxy is named first, so both orders are tried for adding
        // and removing.
        if (random() % 2 == 0) {
            std::swap(a, b);
        }
        switch (random() % 8) {
            case 0:
            case 1:
            case 2:
            case 3:
                ours.addOverlappingPair(a, b);
                bullets.addOverlappingPair(a, b);
                break;
            case 4:
            case 5:
                // Often a pair that is not there.
                ours.removeOverlappingPair(a, b, nullptr);
                bullets.removeOverlappingPair(a, b, nullptr);
                break;
            default: {
                // Because of the swap above, b may itself be the floor or the river, so those are
                // let go of more often than this one in eight.
                btBroadphaseProxy* gone = random() % 8 == 0 ? pick(0, 2) : b;
                // The same two steps, in the same order, as when Bullet takes an object out of its
                // world: clean the pairs, then remove them.
                ours.cleanProxyFromPairs(gone, nullptr);
                bullets.cleanProxyFromPairs(gone, nullptr);
                ours.removeOverlappingPairsContainingProxy(gone, nullptr);
                bullets.removeOverlappingPairsContainingProxy(gone, nullptr);
                EXPECT_EQ(ours.PairsOf(gone), 0u);
                break;
            }
        }
        ASSERT_TRUE(SamePairs(ours, bullets, proxies)) << "after change " << round;
    }
}

// Bodies leaving in any order, some put back: the world's list of moving
// bodies is Bullet's own, place for place.
TEST(DynamicsWorld, RemovesBodiesAsBulletDoes) {
    btDefaultCollisionConfiguration configuration;
    btSphereShape ball(0.5f);
    // Each world needs a dispatcher, broadphase and solver of its own, so that neither affects the
    // other. They are declared before the worlds and so outlive them.
    struct Side {
        explicit Side(btDefaultCollisionConfiguration& configuration)
            : dispatcher(&configuration) {}
        btCollisionDispatcher dispatcher;
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
    };
    Side mine(configuration);
    Side theirs(configuration);
    Engine::Detail::DynamicsWorld ours(&mine.dispatcher, &mine.broadphase, &mine.solver,
                                       &configuration);
    btDiscreteDynamicsWorld bullets(&theirs.dispatcher, &theirs.broadphase, &theirs.solver,
                                    &configuration);
    constexpr int count = 40;
    auto ourBodies = AddBodies(ours, ball, count);
    auto bulletBodies = AddBodies(bullets, ball, count);
    std::vector<bool> in(count, true);
    std::mt19937 random(5);
    // The worlds hold different body objects, so bodies are matched by their index in the list
    // that owns them.
    const auto same = [&] {
        const auto& a = ours.getNonStaticRigidBodies();
        const auto& b = bullets.getNonStaticRigidBodies();
        if (a.size() != b.size()) {
            return false;
        }
        for (int i = 0; i < a.size(); ++i) {
            const auto at = [](const auto& bodies, const btRigidBody* body) {
                return std::find_if(bodies.begin(), bodies.end(),
                                    [&](const auto& b) { return b.get() == body; }) -
                       bodies.begin();
            };
            if (at(ourBodies, a[i]) != at(bulletBodies, b[i])) {
                return false;
            }
        }
        return true;
    };
    for (int round = 0; round < 400; ++round) {
        const auto i = static_cast<std::size_t>(random() % count);
        if (in[i]) {
            // Bullet fills the gap with the last body, so removing 1 from 0, 1, 2, 3 leaves 0, 3,
            // 2. A removal that closed the gap by shifting would fail the comparison.
            ours.removeRigidBody(ourBodies[i].get());
            bullets.removeRigidBody(bulletBodies[i].get());
        } else {
            ours.addRigidBody(ourBodies[i].get());
            bullets.addRigidBody(bulletBodies[i].get());
        }
        in[i] = !in[i];
        ASSERT_TRUE(same()) << "after change " << round;
    }
    // The bodies were declared after the worlds and are freed first, so those still inside have to
    // be taken out here.
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i]) {
            ours.removeRigidBody(ourBodies[i].get());
            bullets.removeRigidBody(bulletBodies[i].get());
        }
    }
}

#pragma once

// The physics world's broadphase: a bounding volume tree per collision group.
// Only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <array>
#include <memory>
#include <vector>

namespace Engine::Detail {

// What a proxy of the broadphase below carries for the physics world's pair
// cache: the cache's records of the pairs it is part of, so that a pair is
// found, listed and let go of without a search.
struct PairedProxy : btBroadphaseProxy {
    using btBroadphaseProxy::btBroadphaseProxy;
    // Entries of the cache's own making, in no order.
    std::vector<int> Pairs;
};

// Bullet's pair cache, which knows the pairs of each proxy: Bullet's own walks
// every pair in the world to let go of one proxy, so each object that left a
// crowd cost as much as the crowd. The pairs are let go of in the order
// Bullet's walk would take, so the world steps on exactly as it would have.
//
// Only for PairedProxy proxies. Each pair has a record of where it sits in
// the pair array and in the lists of its two proxies, and the pair names its
// record in its internal value: a floor or a river with thousands of pairs
// gains or loses one at the cost of a few entries, never a search or an
// allocation of its own.
class PairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    // Returns null: the pairs' internal values are the cache's own.
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

    // The number of pairs proxy is part of.
    std::size_t PairsOf(const btBroadphaseProxy* proxy) const;
    // Adds where the pairs of proxy sit in the pair array to places, in no order.
    void AddPlacesOf(const btBroadphaseProxy* proxy, std::vector<int>& places) const;
    // Removes the pairs at places (ascending, each once), as a walk of the
    // pair array from the front that removes each of them would: such a walk
    // moves the last pair into the place of one that goes and looks at that
    // place again. places is used up.
    void RemovePairsAt(std::vector<int>& places, btDispatcher* dispatcher);

  private:
    struct Record {
        // Its place in the pair array.
        int Pair = 0;
        // Its place in the lists of the pair's first and second proxy.
        std::array<int, 2> Places{};
    };
    // A proxy's list names a record and which of the pair's proxies it is.
    static int Entry(int record, int side) { return record * 2 + side; }
    // Takes the entry at place out of proxy's list, the last one moving there.
    void Unlist(PairedProxy& proxy, int place);
    // Where the pairs of proxy sit in the pair array, first to last, in places_.
    void FindPlaces(const btBroadphaseProxy* proxy);

    std::vector<Record> records_;
    std::vector<int> freeRecords_;
    std::vector<int> places_;
};

// Bullet's own tree broadphase keeps every object in one of two trees, so an
// object that moves is tested against every other and only then filtered: a
// crowd whose layer ignores itself, spawned on one spot, costs the square of
// its size in overlap tests before the filter drops them all. Here each
// collision group has a tree of its own, and a moving object is tested only
// against the trees of the groups its mask lets it meet.
//
// Its proxies are PairedProxy records, for the pair cache it is made with. A
// proxy whose leaf grew or shrank is noted, and only the pairs of noted
// proxies are checked for having come apart: the pairs of a crowd at rest,
// or of the floor it rests on, cost nothing while one part of it moves.
//
// A proxy's group is read when it is made; changing a proxy's filter takes
// Bullet's refreshBroadphaseProxy, as it does for Bullet's own broadphases.
class LayeredBroadphase final : public btBroadphaseInterface {
  public:
    // pairs outlives the broadphase.
    explicit LayeredBroadphase(PairCache& pairs);
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // The number of trees, one for each group a proxy was made with.
    std::size_t TreeCount() const { return trees_.size(); }

  private:
    struct Tree {
        int Group = 0;
        btDbvt Nodes;
    };
    struct Proxy;

    Tree& TreeOf(int group);
    // Adds the pairs of proxy with every leaf its leaf overlaps in the trees it can meet.
    void FindPairs(Proxy& proxy);

    PairCache* pairs_;
    // In the order their groups first came, so that pairs are found in the same order every run.
    std::vector<std::unique_ptr<Tree>> trees_;
    btNodeStack stack_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int nextId_ = 0;
    // The proxies whose leaves changed since the pairs were last checked:
    // only their pairs may have come apart.
    std::vector<Proxy*> moved_;
    std::vector<int> apart_;
};

}  // namespace Engine::Detail

#pragma once

// The physics world's broadphase: a bounding volume tree per collision group.
// Only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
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

// Bullet's own tree broadphase keeps every object in one of two trees, so an
// object that moves is tested against every other and only then filtered: a
// crowd whose layer ignores itself, spawned on one spot, costs the square of
// its size in overlap tests before the filter drops them all. Here each
// collision group has a tree of its own, and a moving object is tested only
// against the trees of the groups its mask lets it meet.
//
// Its proxies are PairedProxy records.
//
// A proxy's group is read when it is made; changing a proxy's filter takes
// Bullet's refreshBroadphaseProxy, as it does for Bullet's own broadphases.
class LayeredBroadphase final : public btBroadphaseInterface {
  public:
    // pairs outlives the broadphase.
    explicit LayeredBroadphase(btOverlappingPairCache& pairs);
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

    btOverlappingPairCache* pairs_;
    // In the order their groups first came, so that pairs are found in the same order every run.
    std::vector<std::unique_ptr<Tree>> trees_;
    btNodeStack stack_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int nextId_ = 0;
    // A leaf grew since the pairs were last checked: some may have come apart.
    bool moved_ = false;
};

}  // namespace Engine::Detail

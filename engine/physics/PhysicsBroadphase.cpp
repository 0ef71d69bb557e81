#include "engine/physics/PhysicsBroadphase.h"

#include <algorithm>

namespace Engine::Detail {
namespace {

// How far a leaf reaches beyond its object's bounds, as in Bullet's own tree
// broadphase: an object resting or creeping stays inside it and costs no
// overlap test.
constexpr btScalar LeafMargin = 0.05f;

struct PairFinder final : btDbvt::ICollide {
    btOverlappingPairCache& Pairs;
    btBroadphaseProxy& Self;
    PairFinder(btOverlappingPairCache& pairs, btBroadphaseProxy& self) : Pairs(pairs), Self(self) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != &Self) {
            Pairs.addOverlappingPair(&Self, other);
        }
    }
};

struct RayVisitor final : btDbvt::ICollide {
    btBroadphaseRayCallback& Callback;
    explicit RayVisitor(btBroadphaseRayCallback& callback) : Callback(callback) {}
    void Process(const btDbvtNode* leaf) override {
        Callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};

struct AabbVisitor final : btDbvt::ICollide {
    btBroadphaseAabbCallback& Callback;
    explicit AabbVisitor(btBroadphaseAabbCallback& callback) : Callback(callback) {}
    void Process(const btDbvtNode* leaf) override {
        Callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};

}  // namespace

struct LayeredBroadphase::Proxy final : PairedProxy {
    using PairedProxy::PairedProxy;
    Tree* Home = nullptr;
    btDbvtNode* Leaf = nullptr;
};

LayeredBroadphase::LayeredBroadphase(btOverlappingPairCache& pairs) : pairs_(&pairs) {}

LayeredBroadphase::~LayeredBroadphase() = default;

LayeredBroadphase::Tree& LayeredBroadphase::TreeOf(int group) {
    for (const auto& tree : trees_) {
        if (tree->Group == group) {
            return *tree;
        }
    }
    auto& tree = trees_.emplace_back(std::make_unique<Tree>());
    tree->Group = group;
    return *tree;
}

void LayeredBroadphase::FindPairs(Proxy& proxy) {
    PairFinder finder(*pairs_, proxy);
    for (const auto& tree : trees_) {
        // Every member of the tree has its group: a mask that leaves it out
        // meets none of them, and the pair filter would drop each pair.
        if ((tree->Group & proxy.m_collisionFilterMask) == 0 || tree->Nodes.m_root == nullptr) {
            continue;
        }
        tree->Nodes.collideTVNoStackAlloc(tree->Nodes.m_root, proxy.Leaf->volume, stack_, finder);
    }
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin,
                                                  const btVector3& aabbMax, int /*shapeType*/,
                                                  void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask,
                                                  btDispatcher* /*dispatcher*/) {
    auto* proxy =
        new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // The pair cache orders and hashes pairs by these ids.
    proxy->m_uniqueId = ++nextId_;
    proxy->Home = &TreeOf(collisionFilterGroup);
    proxy->Leaf = proxy->Home->Nodes.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    FindPairs(*proxy);
    return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* handle, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(handle);
    proxy->Home->Nodes.remove(proxy->Leaf);
    pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    delete proxy;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
    auto* proxy = static_cast<Proxy*>(handle);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // false while the leaf still holds the bounds: no pair can have come or gone.
    if (proxy->Home->Nodes.update(proxy->Leaf, volume, LeafMargin)) {
        moved_ = true;
        FindPairs(*proxy);
    }
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* handle, btVector3& aabbMin,
                                btVector3& aabbMax) const {
    aabbMin = handle->m_aabbMin;
    aabbMax = handle->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
    RayVisitor visitor(rayCallback);
    for (const auto& tree : trees_) {
        if (tree->Nodes.m_root == nullptr) {
            continue;
        }
        tree->Nodes.rayTestInternal(tree->Nodes.m_root, rayFrom, rayTo,
                                    rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                    rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                                    visitor);
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    AabbVisitor visitor(callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const auto& tree : trees_) {
        tree->Nodes.collideTV(tree->Nodes.m_root, bounds, visitor);
    }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (const auto& tree : trees_) {
        tree->Nodes.optimizeIncremental(1);
    }
    if (!moved_) {
        return;
    }
    moved_ = false;
    // Pairs whose leaves came apart go; a removal moves the last pair into
    // its place, which is looked at next.
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const Proxy*>(pair.m_pProxy0);
        const auto* b = static_cast<const Proxy*>(pair.m_pProxy1);
        if (Intersect(a->Leaf->volume, b->Leaf->volume)) {
            ++i;
            continue;
        }
        btBroadphaseProxy* first = pair.m_pProxy0;
        btBroadphaseProxy* second = pair.m_pProxy1;
        pairs_->removeOverlappingPair(first, second, dispatcher);
    }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    aabbMin.setValue(0.0f, 0.0f, 0.0f);
    aabbMax.setValue(0.0f, 0.0f, 0.0f);
    for (const auto& tree : trees_) {
        if (tree->Nodes.m_root == nullptr) {
            continue;
        }
        const btDbvtVolume& volume = tree->Nodes.m_root->volume;
        if (any) {
            aabbMin.setMin(volume.Mins());
            aabbMax.setMax(volume.Maxs());
        } else {
            aabbMin = volume.Mins();
            aabbMax = volume.Maxs();
            any = true;
        }
    }
}

}  // namespace Engine::Detail

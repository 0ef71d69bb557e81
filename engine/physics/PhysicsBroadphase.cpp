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

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (pair == nullptr || getNumOverlappingPairs() == before) {
        return pair;
    }
    int id = 0;
    if (freeRecords_.empty()) {
        id = static_cast<int>(records_.size());
        records_.emplace_back();
    } else {
        id = freeRecords_.back();
        freeRecords_.pop_back();
    }
    // A new pair is put at the end of the array.
    Record& record = records_[static_cast<std::size_t>(id)];
    record.Pair = before;
    auto& first = static_cast<PairedProxy&>(*pair->m_pProxy0);
    auto& second = static_cast<PairedProxy&>(*pair->m_pProxy1);
    record.Places[0] = static_cast<int>(first.Pairs.size());
    first.Pairs.push_back(Entry(id, 0));
    record.Places[1] = static_cast<int>(second.Pairs.size());
    second.Pairs.push_back(Entry(id, 1));
    pair->m_internalTmpValue = id;
    return pair;
}

void PairCache::Unlist(PairedProxy& proxy, int place) {
    const int moved = proxy.Pairs.back();
    proxy.Pairs.pop_back();
    if (static_cast<std::size_t>(place) == proxy.Pairs.size()) {
        return;
    }
    proxy.Pairs[static_cast<std::size_t>(place)] = moved;
    records_[static_cast<std::size_t>(moved / 2)].Places[static_cast<std::size_t>(moved % 2)] =
        place;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
    btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (pair == nullptr) {
        return nullptr;
    }
    const int id = pair->m_internalTmpValue;
    auto& first = static_cast<PairedProxy&>(*pair->m_pProxy0);
    auto& second = static_cast<PairedProxy&>(*pair->m_pProxy1);
    const int last = getNumOverlappingPairs() - 1;
    // Bullet moves the last pair of the array into the place of the one that goes.
    btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    const Record record = records_[static_cast<std::size_t>(id)];
    Unlist(first, record.Places[0]);
    Unlist(second, record.Places[1]);
    if (record.Pair != last) {
        const int moved = getOverlappingPairArray()[record.Pair].m_internalTmpValue;
        records_[static_cast<std::size_t>(moved)].Pair = record.Pair;
    }
    freeRecords_.push_back(id);
    return nullptr;
}

void PairCache::FindPlaces(const btBroadphaseProxy* proxy) {
    places_.clear();
    AddPlacesOf(proxy, places_);
    std::sort(places_.begin(), places_.end());
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet's walk cleans them from the front; letting go of their manifolds
    // in that order keeps the dispatcher's list as it would be.
    FindPlaces(proxy);
    for (const int place : places_) {
        cleanOverlappingPair(getOverlappingPairArray()[place], dispatcher);
    }
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
    // In the order of Bullet's own walk, which removes every pair of proxy.
    FindPlaces(proxy);
    RemovePairsAt(places_, dispatcher);
}

void PairCache::RemovePairsAt(std::vector<int>& places, btDispatcher* dispatcher) {
    // The walk removes the first of them, moving the last pair of the array
    // into its place, and looks at that place again: so the last one goes
    // next when it is one of them too, and otherwise the next from the front.
    std::size_t front = 0;
    std::size_t back = places.size();
    while (front < back) {
        const int place = places[front];
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[place];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (place != last && places[back - 1] == last) {
            --back;
        } else {
            ++front;
        }
    }
    places.clear();
}

void PairCache::AddPlacesOf(const btBroadphaseProxy* proxy, std::vector<int>& places) const {
    for (const int entry : static_cast<const PairedProxy*>(proxy)->Pairs) {
        places.push_back(records_[static_cast<std::size_t>(entry / 2)].Pair);
    }
}

std::size_t PairCache::PairsOf(const btBroadphaseProxy* proxy) const {
    return static_cast<const PairedProxy*>(proxy)->Pairs.size();
}

struct LayeredBroadphase::Proxy final : PairedProxy {
    using PairedProxy::PairedProxy;
    Tree* Home = nullptr;
    btDbvtNode* Leaf = nullptr;
    // Its place in the list of moved proxies, or -1.
    int Moved = -1;
};

LayeredBroadphase::LayeredBroadphase(PairCache& pairs) : pairs_(&pairs) {}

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
    if (proxy->Moved >= 0) {
        Proxy* last = moved_.back();
        moved_[static_cast<std::size_t>(proxy->Moved)] = last;
        last->Moved = proxy->Moved;
        moved_.pop_back();
    }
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
        if (proxy->Moved < 0) {
            proxy->Moved = static_cast<int>(moved_.size());
            moved_.push_back(proxy);
        }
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
    if (moved_.empty()) {
        return;
    }
    // Pairs whose leaves came apart go, as a walk of the whole pair array
    // from the front would take them: a pair of two leaves that kept their
    // volumes still meets, so only the pairs of moved proxies are looked at.
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    for (Proxy* proxy : moved_) {
        proxy->Moved = -1;
        pairs_->AddPlacesOf(proxy, apart_);
    }
    moved_.clear();
    std::sort(apart_.begin(), apart_.end());
    // Both of a pair may have moved.
    apart_.erase(std::unique(apart_.begin(), apart_.end()), apart_.end());
    std::erase_if(apart_, [&](int place) {
        const btBroadphasePair& pair = pairs[place];
        return Intersect(static_cast<const Proxy*>(pair.m_pProxy0)->Leaf->volume,
                         static_cast<const Proxy*>(pair.m_pProxy1)->Leaf->volume);
    });
    pairs_->RemovePairsAt(apart_, dispatcher);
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

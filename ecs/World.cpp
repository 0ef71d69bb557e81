#include "ecs/World.h"

#include <algorithm>

#include "ecs/Systems.h"

namespace Ecs {

World::World(WorldConfig config) {
    entities_.reserve(config.EntityCapacity);
    free_.reserve(config.EntityCapacity);
}

World::~World() {
    // Groups still running on this world get their destroy phase while
    // everything they might touch is still here.
    while (!systems_.empty()) {
        Systems* group = systems_.back();
        group->Destroy();
        Detach(*group);
        group->world_ = nullptr;
    }
    filters_.clear();
    pools_.clear();
}

Entity World::NewEntity() {
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        if (entities_.size() >= UINT32_MAX) {
            throw Error("NewEntity: the world has run out of entity ids");
        }
        id = static_cast<std::uint32_t>(entities_.size());
        entities_.push_back(EntityData{1, 0, false});
    }
    EntityData& data = entities_[id];
    data.alive = true;
    data.components = 0;
    ++alive_;
    return Entity{id, data.gen};
}

void World::Destroy(Entity e) {
    if (!IsAlive(e)) {
        return;
    }
    for (PoolBase* pool : poolOrder_) {
        if (entities_[e.Id].components == 0) {
            break;
        }
        if (pool->Has(e.Id)) {
            Remove(*pool, e);
        }
    }
    Release(e.Id);
}

void World::Remove(PoolBase& pool, Entity e) {
    for (FilterBase* filter : pool.includedBy_) {
        if (filter->Matches(e.Id)) {
            filter->Leave(e);
        }
    }
    pool.Erase(e.Id);
    --entities_[e.Id].components;
    for (FilterBase* filter : pool.excludedBy_) {
        if (filter->Matches(e.Id)) {
            filter->Enter(e);
        }
    }
}

void World::Release(std::uint32_t id) {
    EntityData& data = entities_[id];
    data.alive = false;
    --alive_;
    // A generation that would wrap could name a dead entity's handle again:
    // such an id is retired instead of recycled.
    if (data.gen == UINT32_MAX) {
        return;
    }
    ++data.gen;
    free_.push_back(id);
}

void World::Register(FilterBase& filter) {
    for (PoolBase* pool : filter.include_) {
        pool->includedBy_.push_back(&filter);
    }
    for (PoolBase* pool : filter.exclude_) {
        pool->excludedBy_.push_back(&filter);
    }
    // Fill from the first included type's owners, in their storage order.
    for (std::uint32_t id : filter.include_.front()->GetOwners()) {
        if (filter.Matches(id)) {
            filter.Append(Entity{id, entities_[id].gen});
        }
    }
}

void World::Detach(Systems& systems) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &systems), systems_.end());
}

void World::ThrowDead(Entity e, const char* operation) {
    throw Error(std::string(operation) + ": entity " + std::to_string(e.Id) + " (generation " +
                std::to_string(e.Gen) + ") is not alive");
}

}  // namespace Ecs

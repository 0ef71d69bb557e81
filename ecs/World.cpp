#include "ecs/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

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
        if (group->inPhase_) {
            // A system destroying its own world would go on running on freed memory.
            std::fprintf(stderr, "ecs: a world was destroyed by one of its own running systems\n");
            std::abort();
        }
        try {
            group->Destroy();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "ecs: a destroy operation failed: %s\n", error.what());
        }
        Detach(*group);
        group->world_ = nullptr;
    }
    filters_.clear();
    pools_.clear();
}

void World::Register(FilterBase& filter) {
    for (PoolBase* pool : filter.include_) {
        pool->watchers_.push_back({&filter, true});
    }
    for (PoolBase* pool : filter.exclude_) {
        pool->watchers_.push_back({&filter, false});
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

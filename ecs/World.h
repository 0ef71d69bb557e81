#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Error.h"
#include "ecs/Filter.h"
#include "ecs/Pool.h"
#include "ecs/TypeInfo.h"

namespace Ecs {

class Systems;

struct WorldConfig {
    // Entities the world makes room for up front; it grows past this as needed.
    std::size_t EntityCapacity = 512;
};

// Entities, their components and the filters over them.
//
// Rules worth knowing:
// - An entity left without components by Del or a one-frame removal is destroyed.
// - Add, Set and Get on a dead entity are errors; Has on one is false; Del and
//   Destroy on one do nothing.
// - Component references stay valid until that component is removed.
class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A live entity without components. It stays alive until Destroy, or until
    // it loses its last component. Error when the world has run out of ids.
    Entity NewEntity() {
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
        return Entity{id, data.gen};
    }
    // True only for the handle of a live entity: never again for one whose
    // entity was destroyed, even after its id is used by a new entity.
    bool IsAlive(Entity e) const {
        return e.Id < entities_.size() && entities_[e.Id].alive && entities_[e.Id].gen == e.Gen;
    }
    // Removes every component of e, then e itself; filters lose it at once (a
    // filter being walked, when its walk ends). Nothing for a dead handle.
    void Destroy(Entity e) {
        if (!IsAlive(e)) {
            return;
        }
        std::uint32_t left = entities_[e.Id].components;
        for (PoolBase* pool : poolOrder_) {
            if (left == 0) {
                break;
            }
            if (pool->Has(e.Id)) {
                Remove(*pool, e);
                --left;
            }
        }
        Release(e.Id);
    }
    // Live entities, those without components included.
    std::size_t GetAliveCount() const { return entities_.size() - free_.size() - retired_; }

    // Adds a default (zeroed) T if the entity has none; returns the entity's T.
    template <class T>
    [[gnu::always_inline]] T& Add(Entity e) {
        RequireAlive(e, "Add");
        Pool<T>& pool = GetPool<T>();
        if (pool.Has(e.Id)) {
            return pool.At(e.Id);
        }
        return Insert(pool, e, T{});
    }

    // Sets the entity's T to value, adding it if missing.
    template <class T>
    [[gnu::always_inline]] T& Set(Entity e, T value) {
        RequireAlive(e, "Set");
        Pool<T>& pool = GetPool<T>();
        if (pool.Has(e.Id)) {
            T& slot = pool.At(e.Id);
            slot = std::move(value);
            return slot;
        }
        return Insert(pool, e, std::move(value));
    }

    // The entity's T; Error when e is dead or has none.
    template <class T>
    T& Get(Entity e) {
        RequireAlive(e, "Get");
        Pool<T>& pool = GetPool<T>();
        if (!pool.Has(e.Id)) {
            throw Error("Get: entity " + std::to_string(e.Id) + " has no " + pool.GetTypeName());
        }
        return pool.At(e.Id);
    }

    // False for a dead handle.
    template <class T>
    bool Has(Entity e) const {
        if (!IsAlive(e)) {
            return false;
        }
        const std::size_t index = Detail::IndexOf<T, Detail::ComponentKind>();
        return index < pools_.size() && pools_[index] && pools_[index]->Has(e.Id);
    }

    // Removes the entity's T if it has one; an entity left without components
    // is destroyed. Nothing for a dead handle.
    template <class T>
    void Del(Entity e) {
        if (!IsAlive(e)) {
            return;
        }
        Pool<T>& pool = GetPool<T>();
        if (pool.Has(e.Id)) {
            Remove(pool, e);
            if (--entities_[e.Id].components == 0) {
                Release(e.Id);
            }
        }
    }

    // Removes T from every entity that has it; entities left empty are destroyed.
    template <class T>
    void DeleteAll() {
        Pool<T>& pool = GetPool<T>();
        while (pool.GetCount() > 0) {
            const std::uint32_t id = pool.GetOwners().back();
            Del<T>(Entity{id, entities_[id].gen});
        }
    }

    // The world's filter over these type lists, created on first request and
    // filled with the entities that already match. It lives as long as the
    // world, so the reference can be kept.
    template <class F>
    requires IsFilter<F> F& GetFilter() {
        const std::size_t index = Detail::IndexOf<F, Detail::FilterKind>();
        if (index >= filters_.size()) {
            filters_.resize(index + 1);
        }
        if (!filters_[index]) {
            auto filter = std::make_unique<F>(*this);
            Register(*filter);
            filters_[index] = std::move(filter);
        }
        return static_cast<F&>(*filters_[index]);
    }

    // The storage of T, made on first use; it lives as long as the world.
    template <class T>
    Pool<T>& GetPool() {
        const std::size_t index = Detail::IndexOf<T, Detail::ComponentKind>();
        if (index >= pools_.size() || !pools_[index]) [[unlikely]] {
            return MakePool<T>(index);
        }
        return static_cast<Pool<T>&>(*pools_[index]);
    }

    // Every pool this world has made, in the order they were first used.
    const std::vector<PoolBase*>& GetPools() const { return poolOrder_; }

  private:
    friend class Systems;

    struct EntityData {
        std::uint32_t gen = 0;
        std::uint32_t components = 0;
        bool alive = false;
    };

    template <class T>
    [[gnu::noinline]] Pool<T>& MakePool(std::size_t index) {
        if (index >= pools_.size()) {
            pools_.resize(index + 1);
        }
        pools_[index] = std::make_unique<Pool<T>>(TypeName<T>());
        poolOrder_.push_back(pools_[index].get());
        return static_cast<Pool<T>&>(*pools_[index]);
    }

    void RequireAlive(Entity e, const char* operation) const {
        if (!IsAlive(e)) {
            ThrowDead(e, operation);
        }
    }
    [[noreturn]] static void ThrowDead(Entity e, const char* operation);

    // A filter that includes the type may gain the entity; one that excludes it
    // loses the entity if it matched as long as the component was absent.
    template <class T, class V>
    T& Insert(Pool<T>& pool, Entity e, V&& value) {
        T& slot = pool.Insert(e.Id, std::forward<V>(value));
        ++entities_[e.Id].components;
        for (const PoolBase::Watcher& watcher : pool.watchers_) {
            if (watcher.includes) {
                if (watcher.filter->Matches(e.Id)) {
                    watcher.filter->Enter(e);
                }
            } else if (watcher.filter->MatchesWithout(e.Id, &pool)) {
                watcher.filter->Leave(e);
            }
        }
        return slot;
    }

    void Remove(PoolBase& pool, Entity e) {
        for (const PoolBase::Watcher& watcher : pool.watchers_) {
            if (watcher.includes) {
                if (watcher.filter->Matches(e.Id)) {
                    watcher.filter->Leave(e);
                }
            } else if (watcher.filter->MatchesWithout(e.Id, &pool)) {
                watcher.filter->Enter(e);
            }
        }
        pool.Erase(e.Id);
    }
    void Release(std::uint32_t id) {
        EntityData& data = entities_[id];
        data.alive = false;
        data.components = 0;
        // A generation that would wrap could name a dead entity's handle again:
        // such an id is retired instead of recycled.
        if (data.gen == UINT32_MAX) {
            ++retired_;
            return;
        }
        ++data.gen;
        free_.push_back(id);
    }
    void Register(FilterBase& filter);
    void Attach(Systems& systems) { systems_.push_back(&systems); }
    void Detach(Systems& systems);

    std::vector<EntityData> entities_;
    std::vector<std::uint32_t> free_;
    std::size_t retired_ = 0;
    std::vector<std::unique_ptr<PoolBase>> pools_;  // by component type index
    std::vector<PoolBase*> poolOrder_;
    std::vector<std::unique_ptr<FilterBase>> filters_;  // by filter type index
    std::vector<Systems*> systems_;
};

template <class... Inc, class... Exc>
FilterOf<List<Inc...>, List<Exc...>>::FilterOf(World& world)
    : FilterBase({&world.GetPool<Inc>()...}, {&world.GetPool<Exc>()...}),
      pools_(&world.GetPool<Inc>()...) {}

}  // namespace Ecs

#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Pool.h"

namespace Ecs {

template <class... T>
struct List {};

// The set of entities that carry every included component type and none of the
// excluded ones, kept up to date as components come and go.
//
// Order is part of the contract: an entity that enters the filter is appended at
// the end; one that leaves is replaced by the filter's last entity. Count, the
// i-th entity and the i-th entity's components are O(1).
//
// Locking: while a filter is locked (walking it with range-for, or holding
// Lock()), entities that enter or leave it are recorded instead, and applied in
// the order they happened when the last lock is released. A walk therefore sees
// exactly the entities the filter held when it began, in their order. The
// components of an entity that left during the walk read as default values.
class FilterBase {
public:
    FilterBase(const FilterBase&) = delete;
    FilterBase& operator=(const FilterBase&) = delete;
    virtual ~FilterBase() = default;

    std::size_t GetEntitiesCount() const { return entities_.size(); }
    bool IsEmpty() const { return entities_.empty(); }
    Entity GetEntity(std::size_t i) const { return entities_[i]; }
    bool IsLocked() const { return locks_ > 0; }

    class [[nodiscard]] LockGuard {
    public:
        explicit LockGuard(FilterBase& filter) : filter_(&filter) { ++filter_->locks_; }
        LockGuard(LockGuard&& other) noexcept : filter_(other.filter_) { other.filter_ = nullptr; }
        LockGuard(const LockGuard&) = delete;
        LockGuard& operator=(const LockGuard&) = delete;
        LockGuard& operator=(LockGuard&&) = delete;
        ~LockGuard() {
            if (filter_ != nullptr) {
                filter_->Unlock();
            }
        }

    private:
        FilterBase* filter_;
    };

    LockGuard Lock() { return LockGuard(*this); }

    // Range-for over entity indices, locked for the length of the loop (also
    // when it is left by break or an exception).
    struct End {};
    class Walk {
    public:
        explicit Walk(FilterBase& filter) : lock_(filter), count_(filter.GetEntitiesCount()) {}
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        std::size_t operator*() const { return index_; }
        Walk& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(End) const { return index_ != count_; }

    private:
        LockGuard lock_;
        std::size_t count_;
        std::size_t index_ = 0;
    };
    Walk begin() { return Walk(*this); }
    End end() { return {}; }

protected:
    FilterBase(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude)
        : include_(std::move(include)), exclude_(std::move(exclude)) {}

private:
    friend class World;

    bool Matches(std::uint32_t id) const {
        for (const PoolBase* pool : include_) {
            if (!pool->Has(id)) {
                return false;
            }
        }
        for (const PoolBase* pool : exclude_) {
            if (pool->Has(id)) {
                return false;
            }
        }
        return true;
    }

    void Enter(Entity e) {
        if (locks_ > 0) {
            pending_.push_back({e, true});
        } else {
            Append(e);
        }
    }
    void Leave(Entity e) {
        if (locks_ > 0) {
            pending_.push_back({e, false});
        } else {
            RemoveId(e.Id);
        }
    }
    void Append(Entity e) {
        if (e.Id >= position_.size()) {
            position_.resize(std::max<std::size_t>(e.Id + 1, position_.size() * 2), kAbsent);
        }
        position_[e.Id] = static_cast<std::uint32_t>(entities_.size());
        entities_.push_back(e);
    }
    void RemoveId(std::uint32_t id) {
        const std::uint32_t at = position_[id];
        const Entity last = entities_.back();
        entities_[at] = last;
        position_[last.Id] = at;
        entities_.pop_back();
        position_[id] = kAbsent;
    }
    void Unlock() {
        if (--locks_ > 0) {
            return;
        }
        // Applying may not re-enter: nothing here calls out of the filter.
        for (const Change& change : pending_) {
            if (change.enter) {
                Append(change.entity);
            } else {
                RemoveId(change.entity.Id);
            }
        }
        pending_.clear();
    }

    struct Change {
        Entity entity;
        bool enter;
    };
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    std::vector<Entity> entities_;
    std::vector<std::uint32_t> position_;  // entity id -> index in entities_
    std::vector<PoolBase*> include_;
    std::vector<PoolBase*> exclude_;
    std::vector<Change> pending_;
    int locks_ = 0;
};

template <class IncludeList, class ExcludeList>
class FilterOf;

// A filter with its component types: Filter<A, B> or Filter<A, B>::Exclude<C>.
// The world hands out one filter per distinct pair of type lists.
template <class... Inc, class... Exc>
class FilterOf<List<Inc...>, List<Exc...>> final : public FilterBase {
    static_assert(sizeof...(Inc) > 0, "a filter needs at least one included component type");

public:
    template <class... E>
    using Exclude = FilterOf<List<Inc...>, List<Exc..., E...>>;

    explicit FilterOf(World& world);

    // The K-th included component of the i-th entity.
    template <std::size_t K>
    auto& Get(std::size_t i) {
        return std::get<K>(pools_)->At(GetEntity(i).Id);
    }
    auto& Get1(std::size_t i) { return Get<0>(i); }
    auto& Get2(std::size_t i) { return Get<1>(i); }
    auto& Get3(std::size_t i) { return Get<2>(i); }
    auto& Get4(std::size_t i) { return Get<3>(i); }

private:
    std::tuple<Pool<Inc>*...> pools_;
};

template <class... Inc>
using Filter = FilterOf<List<Inc...>, List<>>;

template <class T>
inline constexpr bool IsFilter = false;
template <class I, class E>
inline constexpr bool IsFilter<FilterOf<I, E>> = true;

}  // namespace Ecs

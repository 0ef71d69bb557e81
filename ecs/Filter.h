#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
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
// exactly the entities the filter held when it began, in their order. An entity
// that left during the walk is still visited: test it with World::IsAlive or
// Has before use, and do not read its components through the filter (they may
// hold stale values or, once its id is reused, another entity's).
class FilterBase {
  public:
    FilterBase(const FilterBase&) = delete;
    FilterBase& operator=(const FilterBase&) = delete;
    virtual ~FilterBase() = default;

    // While locked, the count and entities as they were when the first lock
    // was taken.
    std::size_t GetEntitiesCount() const { return entities_.size(); }
    bool IsEmpty() const { return entities_.empty(); }
    // The i-th entity in filter order; i must be below GetEntitiesCount().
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

    // Holds the filter's changes back until the guard goes, as a walk does;
    // guards nest, and the last one applies the changes.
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

    // Whether id would match if it lacked the component of absent.
    bool MatchesWithout(std::uint32_t id, const PoolBase* absent) const {
        for (const PoolBase* pool : include_) {
            if (pool == absent || !pool->Has(id)) {
                return false;
            }
        }
        for (const PoolBase* pool : exclude_) {
            if (pool != absent && pool->Has(id)) {
                return false;
            }
        }
        return true;
    }

    void Enter(Entity e);
    void Leave(Entity e);
    void Append(Entity e);
    void RemoveId(std::uint32_t id);

    // The typed filter keeps, beside each entity, the address of each included
    // component, so a walk reads them without looking them up.
    virtual void AppendComponents(std::uint32_t id) = 0;
    virtual void MoveLastComponentsTo(std::uint32_t at) = 0;
    void Unlock() {
        if (--locks_ == 0 && !pending_.empty()) {
            ApplyPending();
        }
    }
    void ApplyPending();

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

template <class... T>
inline constexpr bool DistinctTypes = true;
template <class T, class... Rest>
inline constexpr bool DistinctTypes<T, Rest...> =
    (!std::is_same_v<T, Rest> && ...) && DistinctTypes<Rest...>;

// A filter with its component types: Filter<A, B> or Filter<A, B>::Exclude<C>.
// The world hands out one filter per distinct pair of type lists.
template <class... Inc, class... Exc>
class FilterOf<List<Inc...>, List<Exc...>> final : public FilterBase {
    static_assert(sizeof...(Inc) > 0, "a filter needs at least one included component type");
    static_assert(DistinctTypes<Inc..., Exc...>,
                  "a component type appears only once in a filter's type lists");

  public:
    template <class... E>
    using Exclude = FilterOf<List<Inc...>, List<Exc..., E...>>;

    explicit FilterOf(World& world);

    // The K-th included component of the i-th entity (in the order of the
    // include list). For an entity that left during a walk it is stale.
    template <std::size_t K>
    auto& Get(std::size_t i) {
        return *std::get<K>(components_)[i];
    }
    auto& Get1(std::size_t i) { return Get<0>(i); }
    auto& Get2(std::size_t i) { return Get<1>(i); }
    auto& Get3(std::size_t i) { return Get<2>(i); }
    auto& Get4(std::size_t i) { return Get<3>(i); }

    // Calls fn(Inc&...) for each entity, in filter order, locked like a
    // range-for walk. Entities whose ids follow each other within a storage
    // page are handed over as one contiguous run, which the compiler can turn
    // into a tight (often vectorised) loop.
    template <class Fn>
    requires std::invocable<Fn&, Inc&...>
    void Each(Fn&& fn) {
        const LockGuard lock = Lock();
        if (runsStale_) {
            FindRuns();
        }
        for (const Run& run : runs_) {
            RunOver(fn, run.length, &std::get<Pool<Inc>*>(pools_)->At(run.firstId)...);
        }
    }

  private:
    template <class T>
    static T& Nth(T* base, std::size_t k) {
        if constexpr (std::is_empty_v<T>) {
            return *base;  // every entity shares the one instance of a field-less component
        } else {
            return base[k];
        }
    }
    template <class Fn>
    static void RunOver(Fn& fn, std::size_t length, Inc*... bases) {
        for (std::size_t k = 0; k < length; ++k) {
            fn(Nth(bases, k)...);
        }
    }

    // Runs are found again only after the filter's membership changed, so a
    // walk over a settled filter touches nothing but the components.
    void FindRuns() {
        runs_.clear();
        const std::size_t count = GetEntitiesCount();
        std::size_t i = 0;
        while (i < count) {
            const std::uint32_t first = GetEntity(i).Id;
            const std::size_t room =
                std::min<std::size_t>(count - i, (kPageMask - (first & kPageMask)) + 1);
            std::uint32_t length = 1;
            while (length < room && GetEntity(i + length).Id == first + length) {
                ++length;
            }
            runs_.push_back({first, length});
            i += length;
        }
        runsStale_ = false;
    }

    void AppendComponents(std::uint32_t id) override {
        runsStale_ = true;
        // Room first, so that running out of memory leaves the lists in step.
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            (ReserveOneMore(std::get<K>(components_)), ...);
        }
        (std::index_sequence_for<Inc...>{});
        // A component's address depends only on its entity id and pages never
        // move, so the pointer stays valid memory for as long as the pool lives.
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            (std::get<K>(components_).push_back(&std::get<K>(pools_)->At(id)), ...);
        }
        (std::index_sequence_for<Inc...>{});
    }
    void MoveLastComponentsTo(std::uint32_t at) override {
        runsStale_ = true;
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            ((std::get<K>(components_)[at] = std::get<K>(components_).back(),
              std::get<K>(components_).pop_back()),
             ...);
        }
        (std::index_sequence_for<Inc...>{});
    }

    struct Run {
        std::uint32_t firstId;
        std::uint32_t length;
    };

    std::tuple<Pool<Inc>*...> pools_;
    std::tuple<std::vector<Inc*>...> components_;
    std::vector<Run> runs_;
    bool runsStale_ = true;
};

template <class... Inc>
using Filter = FilterOf<List<Inc...>, List<>>;

template <class T>
inline constexpr bool IsFilter = false;
template <class I, class E>
inline constexpr bool IsFilter<FilterOf<I, E>> = true;

}  // namespace Ecs

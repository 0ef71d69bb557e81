#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace Ecs {

class FilterBase;
class World;

// Grows v geometrically so that one more push_back cannot throw.
template <class V>
void ReserveOneMore(V& v) {
    if (v.size() == v.capacity()) {
        v.reserve(v.capacity() < 8 ? 8 : v.capacity() * 2);
    }
}

// Components are stored by entity id in pages of this many ids, the same in
// every pool: ids that are consecutive within one page are consecutive in
// memory in every pool.
inline constexpr std::uint32_t kPageBits = 10;
inline constexpr std::uint32_t kPageMask = (1u << kPageBits) - 1;

// The part of a component pool that does not depend on the component's type:
// who owns one, and which filters care.
class PoolBase {
  public:
    virtual ~PoolBase() = default;
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    // By id alone: a dead entity's id answers for whichever entity has it now.
    // World::Has tests the whole handle.
    bool Has(std::uint32_t id) const { return id < slot_.size() && slot_[id] != kAbsent; }
    // Entities that carry the component.
    std::size_t GetCount() const { return owners_.size(); }
    // Ids of the entities that carry the component, in no promised order.
    const std::vector<std::uint32_t>& GetOwners() const { return owners_; }
    // The component type's fully qualified name.
    const std::string& GetTypeName() const { return typeName_; }

  protected:
    explicit PoolBase(std::string typeName) : typeName_(std::move(typeName)) {}

    void AddOwner(std::uint32_t id) {
        if (id >= slot_.size()) [[unlikely]] {
            GrowSlots(id);
        }
        const auto index = static_cast<std::uint32_t>(owners_.size());
        owners_.push_back(id);
        slot_[id] = index;
    }
    [[gnu::noinline]] void GrowSlots(std::uint32_t id) {
        slot_.resize(std::max<std::size_t>(id + 1, slot_.size() * 2), kAbsent);
    }
    void RemoveOwner(std::uint32_t id) {
        const std::uint32_t at = slot_[id];
        const std::uint32_t last = owners_.back();
        if (last != id) {
            owners_[at] = last;
            slot_[last] = at;
        }
        owners_.pop_back();
        slot_[id] = kAbsent;
    }

    // Set by pools whose components hold resources that must go with them.
    void (*resetSlot_)(PoolBase& pool, std::uint32_t id) = nullptr;

  private:
    friend class World;
    void Erase(std::uint32_t id) {
        RemoveOwner(id);
        if (resetSlot_ != nullptr) {
            resetSlot_(*this, id);
        }
    }

    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    std::vector<std::uint32_t> owners_;
    std::vector<std::uint32_t> slot_;  // entity id -> index in owners_
    struct Watcher {
        FilterBase* filter;
        bool includes;  // otherwise the filter excludes this type
    };
    std::vector<Watcher> watchers_;
    std::string typeName_;
};

// Components of one type, stored by entity id in fixed pages: a component never
// moves while its entity keeps it, so a reference stays valid however many
// entities are created meanwhile. Components without fields take no storage.
template <class T>
class Pool final : public PoolBase {
    static_assert(std::is_default_constructible_v<T>, "components must be default-constructible");
    static_assert(std::is_copy_assignable_v<T> || std::is_move_assignable_v<T>,
                  "components must be assignable");

  public:
    explicit Pool(std::string typeName) : PoolBase(std::move(typeName)) {
        if constexpr (!std::is_empty_v<T> && !std::is_trivially_destructible_v<T>) {
            // Let go of whatever a removed component held now, not when its id is reused.
            resetSlot_ = [](PoolBase& pool, std::uint32_t id) {
                static_cast<Pool&>(pool).At(id) = T{};
            };
        }
    }

    // The component of an entity id that has one. After removal the slot
    // holds an unspecified value until the id gets the component again.
    T& At(std::uint32_t id) {
        if constexpr (std::is_empty_v<T>) {
            return empty_;
        } else {
            return pages_[id >> kPageBits][id & kPageMask];
        }
    }

  private:
    friend class World;

    template <class V>
    T& Insert(std::uint32_t id, V&& value) {
        if constexpr (std::is_empty_v<T>) {
            AddOwner(id);
            return empty_;
        } else {
            const std::size_t page = id >> kPageBits;
            if (page >= pages_.size() || !pages_[page]) [[unlikely]] {
                AddPage(page);
            }
            T& slot = pages_[page][id & kPageMask];
            slot = std::forward<V>(value);
            AddOwner(id);
            return slot;
        }
    }

    // Pages start on a memory page boundary. Pages of different pools then sit
    // at the same offsets, so walking two components of one entity does not
    // stall on false store-to-load dependencies between unrelated addresses.
    static constexpr std::size_t kPageAlignment = 4096;
    struct PageDeleter {
        void operator()(T* page) const {
            std::destroy_n(page, kPageSize);
            ::operator delete (page, std::align_val_t{kPageAlignment});
        }
    };
    using Page = std::unique_ptr<T[], PageDeleter>;
    static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;

    [[gnu::noinline]] void AddPage(std::size_t page) {
        if (page >= pages_.size()) {
            pages_.resize(page + 1);
        }
        pages_[page] = NewPage();
    }

    static Page NewPage() {
        void* raw = ::operator new (kPageSize * sizeof(T), std::align_val_t{kPageAlignment});
        T* items = static_cast<T*>(raw);
        try {
            std::uninitialized_value_construct_n(items, kPageSize);
        } catch (...) {
            ::operator delete (raw, std::align_val_t{kPageAlignment});
            throw;
        }
        return Page(items);
    }

    std::vector<Page> pages_;
    [[no_unique_address]] T empty_{};
};

}  // namespace Ecs

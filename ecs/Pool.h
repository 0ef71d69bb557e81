#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Ecs {

class FilterBase;
class World;

// The part of a component pool that does not depend on the component's type:
// who owns one, and which filters care.
class PoolBase {
public:
    virtual ~PoolBase() = default;
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    bool Has(std::uint32_t id) const { return id < slot_.size() && slot_[id] != kAbsent; }
    std::size_t GetCount() const { return owners_.size(); }
    // Ids of the entities that carry the component, in no promised order.
    const std::vector<std::uint32_t>& GetOwners() const { return owners_; }
    const std::string& GetTypeName() const { return typeName_; }

protected:
    explicit PoolBase(std::string typeName) : typeName_(std::move(typeName)) {}

    void AddOwner(std::uint32_t id) {
        if (id >= slot_.size()) {
            slot_.resize(std::max<std::size_t>(id + 1, slot_.size() * 2), kAbsent);
        }
        slot_[id] = static_cast<std::uint32_t>(owners_.size());
        owners_.push_back(id);
    }
    void RemoveOwner(std::uint32_t id) {
        const std::uint32_t at = slot_[id];
        const std::uint32_t last = owners_.back();
        owners_[at] = last;
        slot_[last] = at;
        owners_.pop_back();
        slot_[id] = kAbsent;
    }

private:
    friend class World;
    virtual void Erase(std::uint32_t id) = 0;

    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    std::vector<std::uint32_t> owners_;
    std::vector<std::uint32_t> slot_;  // entity id -> index in owners_
    std::vector<FilterBase*> includedBy_;
    std::vector<FilterBase*> excludedBy_;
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
    explicit Pool(std::string typeName) : PoolBase(std::move(typeName)) {}

    // The component of an entity that has it (or had it: a removed component
    // reads as a default value until the id is reused).
    T& At(std::uint32_t id) {
        if constexpr (std::is_empty_v<T>) {
            return empty_;
        } else {
            return pages_[id >> kPageBits][id & kPageMask];
        }
    }

private:
    friend class World;
    static constexpr std::uint32_t kPageBits = 10;
    static constexpr std::uint32_t kPageMask = (1u << kPageBits) - 1;

    template <class V>
    T& Insert(std::uint32_t id, V&& value) {
        if constexpr (std::is_empty_v<T>) {
            AddOwner(id);
            return empty_;
        } else {
            const std::size_t page = id >> kPageBits;
            if (page >= pages_.size()) {
                pages_.resize(page + 1);
            }
            if (!pages_[page]) {
                pages_[page] = std::make_unique<T[]>(std::size_t{1} << kPageBits);
            }
            T& slot = pages_[page][id & kPageMask];
            slot = std::forward<V>(value);
            AddOwner(id);
            return slot;
        }
    }

    void Erase(std::uint32_t id) override {
        RemoveOwner(id);
        if constexpr (!std::is_empty_v<T> && !std::is_trivially_destructible_v<T>) {
            // Let go of whatever the component held now, not when the id is reused.
            At(id) = T{};
        }
    }

    std::vector<std::unique_ptr<T[]>> pages_;
    [[no_unique_address]] T empty_{};
};

}  // namespace Ecs

#include "engine/physics/PhysicsBodyTable.h"

#include <cstdint>
#include <utility>

namespace Engine::Detail {

std::size_t BodyTable::Home(const SceneObject* object) const {
    // Objects are allocated at least 16 bytes apart; the multiplication
    // spreads the rest of the address over the high bits, which are kept.
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) >> 4;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

std::size_t BodyTable::Place(const SceneObject* object) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(object);
    while (slots_[at].Object != nullptr && slots_[at].Object != object) {
        at = (at + 1) & mask;
    }
    return at;
}

BodyLink* BodyTable::Find(const SceneObject* object) const {
    if (count_ == 0) {
        return nullptr;
    }
    return slots_[Place(object)].Body;
}

void BodyTable::Set(const SceneObject* object, BodyLink* body) {
    if ((count_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    Slot& slot = slots_[Place(object)];
    if (slot.Object == nullptr) {
        slot.Object = object;
        ++count_;
    }
    slot.Body = body;
}

void BodyTable::Erase(const SceneObject* object) {
    if (count_ == 0) {
        return;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = Place(object);
    if (slots_[hole].Object == nullptr) {
        return;
    }
    // The slots after the hole, up to the next empty one, move back into it
    // when their home does not lie between the hole and them: every object
    // stays reachable from its home without a gap.
    for (std::size_t next = (hole + 1) & mask; slots_[next].Object != nullptr;
         next = (next + 1) & mask) {
        const std::size_t home = Home(slots_[next].Object);
        const bool between = hole <= next ? (hole < home && home <= next)
                                          : (hole < home || home <= next);
        if (!between) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{};
    --count_;
}

void BodyTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
        if (slot.Object != nullptr) {
            slots_[Place(slot.Object)] = slot;
        }
    }
}

}  // namespace Engine::Detail

#include "engine/core/Subsystems.h"

#include <atomic>

namespace Engine {

std::uint32_t Detail::NextSubsystemId() {
    static std::atomic<std::uint32_t> next{0};
    return next++;
}

void Subsystems::Attachment::Reset() {
    if (object_ == nullptr) {
        return;
    }
    if (const std::shared_ptr<Subsystems*> slots = slots_.lock()) {
        Slot& slot = (*slots)->slots_[id_];
        if (slot.Object == object_ && !slot.Owned) {
            slot.Object = nullptr;
        }
    }
    slots_.reset();
    object_ = nullptr;
}

void Subsystems::Clear() {
    // One at a time, so that a subsystem going may still find the ones made
    // before it. A subsystem made while others go is let go in a later round.
    for (;;) {
        Slot* last = nullptr;
        for (Slot& slot : slots_) {
            if (slot.Owned && (last == nullptr || slot.Order > last->Order)) {
                last = &slot;
            }
        }
        if (last == nullptr) {
            return;
        }
        std::shared_ptr<void> going = std::move(last->Owned);
        last->Owned.reset();
        last->Object = nullptr;
        last->Order = 0;
        going.reset();
    }
}

}  // namespace Engine

#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {
namespace Detail {

std::uint32_t NextSubsystemId();

template <class T>
std::uint32_t SubsystemIdOf() {
    static const std::uint32_t id = NextSubsystemId();
    return id;
}

}  // namespace Detail

// The runtime's slot for the state that modules above the core keep per
// runtime (the tweens, the 3D physics worlds, the 2D physics): at most one
// subsystem of each type, found by a number the type gets the first time it
// is asked for.
//
// A subsystem is either the runtime's own, made on first use by FindOrMake,
// or its owner's, in the slot for as long as the owner keeps the Attachment.
// The runtime's own go with the runtime, after its scene, in the reverse
// order of their making; while one goes, Find no longer returns it.
class Subsystems {
  public:
    Subsystems() = default;
    ~Subsystems() { Clear(); }
    Subsystems(const Subsystems&) = delete;
    Subsystems& operator=(const Subsystems&) = delete;

    // The T, or null when there is none.
    template <class T>
    T* Find() const {
        const std::uint32_t id = Detail::SubsystemIdOf<T>();
        return id < slots_.size() ? static_cast<T*>(slots_[id].Object) : nullptr;
    }

    // The T, made the first time by make(), which returns a std::shared_ptr<T>
    // (so a subsystem may hand out weak pointers to itself).
    template <class T, class Make>
    T& FindOrMake(Make&& make) {
        if (T* found = Find<T>()) {
            return *found;
        }
        std::shared_ptr<T> made = std::forward<Make>(make)();
        Slot& slot = SlotOf(Detail::SubsystemIdOf<T>());
        slot.Object = made.get();
        slot.Owned = std::move(made);
        slot.Order = ++made_;
        return *static_cast<T*>(slot.Object);
    }

    // Holds an owner's subsystem in its slot until the attachment goes (or is
    // reset); safe to outlive the runtime.
    class [[nodiscard]] Attachment {
      public:
        Attachment() = default;
        Attachment(Attachment&& other) noexcept
            : slots_(std::move(other.slots_)), id_(other.id_), object_(other.object_) {
            other.object_ = nullptr;
        }
        Attachment& operator=(Attachment&& other) noexcept {
            if (this != &other) {
                Reset();
                slots_ = std::move(other.slots_);
                id_ = other.id_;
                object_ = std::exchange(other.object_, nullptr);
            }
            return *this;
        }
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;
        ~Attachment() { Reset(); }

        explicit operator bool() const { return object_ != nullptr; }
        void Reset();

      private:
        friend class Subsystems;
        Attachment(std::weak_ptr<Subsystems*> slots, std::uint32_t id, void* object)
            : slots_(std::move(slots)), id_(id), object_(object) {}

        std::weak_ptr<Subsystems*> slots_;
        std::uint32_t id_ = 0;
        void* object_ = nullptr;
    };

    // Puts its owner's subsystem in the slot. An empty attachment, changing
    // nothing, when a T is there already.
    template <class T>
    Attachment Attach(T& subsystem) {
        const std::uint32_t id = Detail::SubsystemIdOf<T>();
        Slot& slot = SlotOf(id);
        if (slot.Object != nullptr) {
            return {};
        }
        slot.Object = &subsystem;
        return Attachment(self_, id, &subsystem);
    }

    // Lets the runtime's own subsystems go, the last made first. Attached ones
    // stay until their owners detach them.
    void Clear();

  private:
    struct Slot {
        std::shared_ptr<void> Owned;
        void* Object = nullptr;
        std::uint64_t Order = 0;
    };

    Slot& SlotOf(std::uint32_t id) {
        if (id >= slots_.size()) {
            slots_.resize(id + 1);
        }
        return slots_[id];
    }

    // By type number.
    std::vector<Slot> slots_;
    // What attachments hold on to, to find out whether the slots are still there.
    std::shared_ptr<Subsystems*> self_ = std::make_shared<Subsystems*>(this);
    std::uint64_t made_ = 0;
};

}  // namespace Engine

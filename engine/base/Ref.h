#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/base/RefTarget.h"

namespace Engine {

namespace Detail {
[[noreturn]] void ThrowUnusableRef(const Anchor* anchor, const std::type_info& type);
}

// A reference to a scene object, component, template or asset that does not
// own it and can be tested for life. It tests dead once its target has been
// destroyed (or when it was never set); using a dead reference throws
// DeadReferenceError naming what it was, never touches freed memory.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target != nullptr) {
            anchor_ = static_cast<const RefTarget*>(target)->anchor_;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
        : anchor_(other.anchor_), ptr_(other.ptr_) {}

    bool IsAlive() const { return anchor_ && anchor_->Target != nullptr; }
    explicit operator bool() const { return IsAlive(); }

    // The target, or null when it is dead or was never set.
    T* Get() const { return IsAlive() ? ptr_ : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }

    // The same target seen as a U, or an empty reference when it is not a U.
    template <class U>
    Ref<U> As() const {
        if (!IsAlive()) {
            return {};
        }
        return Ref<U>(dynamic_cast<U*>(ptr_));
    }

    // References are equal when they name the same target, alive or dead.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return anchor_ == other.anchor_;
    }

    std::size_t Hash() const { return std::hash<const void*>{}(anchor_.get()); }

  private:
    template <class>
    friend class Ref;

    T* Checked() const {
        if (!IsAlive()) {
            Detail::ThrowUnusableRef(anchor_.get(), typeid(T));
        }
        return ptr_;
    }

    std::shared_ptr<Detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& ref) const noexcept { return ref.Hash(); }
};

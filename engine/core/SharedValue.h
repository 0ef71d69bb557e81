#pragma once

#include <memory>
#include <utility>

namespace Engine {

// A value that copies of its holder share until one of them is given a new
// one: for what every copy of a template holds alike and seldom changes, such
// as an animation controller's states. A crowd is thousands of copies of one
// agent, and each would otherwise carry, and free, the same lists.
template <class T>
class SharedValue {
  public:
    SharedValue() = default;
    explicit SharedValue(T value) { Set(std::move(value)); }

    const T& Get() const { return value_ ? *value_ : Empty(); }
    // For this holder alone: copies made before keep what they had.
    void Set(T value) { value_ = std::make_shared<const T>(std::move(value)); }

  private:
    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    std::shared_ptr<const T> value_;
};

}  // namespace Engine

#pragma once

#include "engine/base/ListenerList.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

// A widget that calls its click listeners when it is clicked: pressed and
// released with the pointer over it (or over a widget below it that does not
// take clicks itself), while it is enabled, active and interactable, and no
// enclosing canvas group turns interaction off. The listeners run in the input
// step of the frame. A copied button starts with no listeners.
class Button final : public Component, public PointerClickHandler {
  public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Interactable itself and under no group that forbids it.
    bool IsInteractable() const;

    ListenerId AddClickListener(std::function<void()> call) {
        return onClick_.Add(std::move(call));
    }
    template <class T>
    ListenerId AddClickListener(T& object, void (T::*method)()) {
        return onClick_.Add(object, method);
    }
    bool RemoveClickListener(ListenerId id) { return onClick_.Remove(id); }
    template <class T>
    bool RemoveClickListener(T& object, void (T::*method)()) {
        return onClick_.Remove(object, method);
    }
    void RemoveAllClickListeners() { onClick_.RemoveAll(); }
    std::size_t ClickListenerCount() const { return onClick_.Count(); }

    void OnPointerClick(const PointerEventData& data) override;

    static void DescribeFields(Fields<Button>& fields);

  private:
    bool interactable_ = true;
    ListenerList onClick_;
};

}  // namespace Engine

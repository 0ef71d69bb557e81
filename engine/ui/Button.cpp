/*
 * Passes a click from the UI event system on to the listeners, provided the button is enabled,
 * active and interactable and no enabled canvas group forbids it.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool Button::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableAt(Object());
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (data.Button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick_.Invoke("click");
}

void Button::DescribeFields(Fields<Button>& fields) {
    fields.Field("interactable", &Button::interactable_).Optional();
}

}  // namespace Engine

/*
 * Derives the colour a graphic is drawn with and describes the fields that Image and Text include
 * in theirs.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace Engine {

Color Graphic::EffectiveColor() const {
    // The stored colour is untouched: alpha 0.8 under groups amounting to 0.5 gives 0.4.
    return color_.WithAlpha(color_.A * CanvasGroup::AlphaAt(Object()));
}

Ref<UiRect> Graphic::GetRect() const {
    return GetComponent<UiRect>();
}

void Graphic::DescribeFields(Fields<Graphic>& fields) {
    fields.Field("color", &Graphic::color_).Optional();
    fields.Field("raycastTarget", &Graphic::raycastTarget_).Optional();
}

}  // namespace Engine

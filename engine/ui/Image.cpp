/*
 * Works out which part of an image's rectangle is drawn. The fill direction is stored by name and
 * looked up in FillDirectionNames when needed; FilledRect then moves one edge of the world
 * rectangle by the fill amount.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/ui/UiRect.h"

namespace Engine {

void Image::SetFillAmount(float amount) {
    // NaN is caught first because std::clamp would return it unchanged.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

FillDirection Image::Fill() const {
    // A name missing from the table counts as None, which shows the whole image.
    return ChoiceNamed<FillDirection>(FillDirectionNames, fill_).value_or(FillDirection::None);
}

void Image::SetFill(FillDirection direction) {
    fill_ = std::string(NameOfChoice<FillDirection>(FillDirectionNames, direction));
}

Rect Image::FilledRect() const {
    auto rect = GetRect();
    if (!rect) {
        throw EngineError("the image on '" + Name() + "' has no UiRect to be drawn in");
    }
    Rect whole = rect->WorldRect();
    // Both sides are scaled, but each direction uses one. For x from 100 to 300 and amount 0.25,
    // size.x is 50: left-to-right keeps 100 to 150, right-to-left 250 to 300.
    const glm::vec2 size = whole.Size() * fillAmount_;
    switch (Fill()) {
        case FillDirection::None:
            // Without a direction the fill amount has no effect.
            break;
        case FillDirection::LeftToRight:
            whole.Max.x = whole.Min.x + size.x;
            break;
        case FillDirection::RightToLeft:
            whole.Min.x = whole.Max.x - size.x;
            break;
        case FillDirection::BottomToTop:
            whole.Max.y = whole.Min.y + size.y;
            break;
        case FillDirection::TopToBottom:
            whole.Min.y = whole.Max.y - size.y;
            break;
    }
    return whole;
}

void Image::DescribeFields(Fields<Image>& fields) {
    fields.Include<Graphic>();
    fields.Field("sprite", &Image::sprite_).Optional();
    fields.Field("fillAmount", &Image::fillAmount_).Optional().Range(0.0f, 1.0f);
    fields.Field("fill", &Image::fill_).Optional();
    fields.Check([](const Image& image) {
        return CheckChoice<FillDirection>(FillDirectionNames, "fill", image.fill_);
    });
}

}  // namespace Engine

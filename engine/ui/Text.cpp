/*
 * Checks the font size, converts the alignment between its stored name and the enum, and fades the
 * outline colour with the canvas groups.
 */
#include "engine/ui/Text.h"

#include "engine/ui/CanvasGroup.h"

#include "engine/base/Error.h"
#include "engine/core/Fields.h"

namespace Engine {

void Text::SetFontSize(float size) {
    // The negated test refuses NaN as well, since NaN fails both comparisons.
    if (!(size >= 0.0f && size <= MaximumFontSize)) {
        throw EngineError("a font size lies from 0 to 10000 canvas units");
    }
    fontSize_ = size;
}

TextAlignment Text::Alignment() const {
    // A stored name that is not in the table reads as Center.
    return ChoiceNamed<TextAlignment>(TextAlignmentNames, alignment_)
        .value_or(TextAlignment::Center);
}

void Text::SetAlignment(TextAlignment alignment) {
    alignment_ = std::string(NameOfChoice<TextAlignment>(TextAlignmentNames, alignment));
}

Color Text::EffectiveOutlineColor() const {
    // The groups' factor is the same one EffectiveColor uses, so glyphs and outline fade in step,
    // each from its own alpha.
    return outlineColor_.WithAlpha(outlineColor_.A * CanvasGroup::AlphaAt(Object()));
}

void Text::DescribeFields(Fields<Text>& fields) {
    fields.Include<Graphic>();
    fields.Field("text", &Text::text_).Optional();
    fields.Field("fontSize", &Text::fontSize_).Optional().Range(0.0f, MaximumFontSize);
    fields.Field("alignment", &Text::alignment_).Optional();
    fields.Field("font", &Text::font_).Optional();
    fields.Field("outlineColor", &Text::outlineColor_).Optional();
    fields.Field("outlineWidth", &Text::outlineWidth_).Optional().Range(0.0f, MaximumOutlineWidth);
    // The alignment is a plain string, so its name is checked against the table here.
    fields.Check([](const Text& text) {
        return CheckChoice<TextAlignment>(TextAlignmentNames, "alignment", text.alignment_);
    });
}

}  // namespace Engine

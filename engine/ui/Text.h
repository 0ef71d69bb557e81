#pragma once

#include <array>
#include <string>

#include "engine/base/NamedChoice.h"
#include "engine/files/ContentFile.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Where the text sits in its rectangle.
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

inline constexpr std::array<NamedChoice<TextAlignment>, 9> TextAlignmentNames{{
    {TextAlignment::TopLeft, "top-left"},
    {TextAlignment::Top, "top"},
    {TextAlignment::TopRight, "top-right"},
    {TextAlignment::Left, "left"},
    {TextAlignment::Center, "center"},
    {TextAlignment::Right, "right"},
    {TextAlignment::BottomLeft, "bottom-left"},
    {TextAlignment::Bottom, "bottom"},
    {TextAlignment::BottomRight, "bottom-right"},
}};

// A text label: a string drawn in its rectangle at a font size given in canvas
// units (so it scales with the canvas), in its colour, with a font file of the
// content or the renderer's default font.
class Text final : public Graphic {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float FontSize() const { return fontSize_; }
    // Throws EngineError for a size that is negative or not a number.
    void SetFontSize(float size);
    TextAlignment Alignment() const;
    void SetAlignment(TextAlignment alignment);
    const ContentFile& Font() const { return font_; }
    void SetFont(ContentFile font) { font_ = std::move(font); }
    // A rim of this colour around every glyph, so the text reads on any
    // background; its width is a share of the font size (0: none). It fades
    // with the text's canvas groups.
    Color OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color color) { outlineColor_ = color; }
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float width) { outlineWidth_ = width; }
    // The outline as drawn: its colour with the canvas groups' fade.
    Color EffectiveOutlineColor() const;

    static constexpr float MaximumFontSize = 10000.0f;
    static constexpr float MaximumOutlineWidth = 0.25f;
    static void DescribeFields(Fields<Text>& fields);

  private:
    std::string text_;
    float fontSize_ = 36.0f;
    std::string alignment_ = "center";
    ContentFile font_;
    Color outlineColor_{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth_ = 0.0f;
};

}  // namespace Engine

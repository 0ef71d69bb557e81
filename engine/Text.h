#pragma once

#include <array>
#include <string>

#include "engine/ContentFile.h"
#include "engine/Graphic.h"
#include "engine/NamedChoice.h"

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

    static constexpr float MaximumFontSize = 10000.0f;
    static void DescribeFields(Fields<Text>& fields);

  private:
    std::string text_;
    float fontSize_ = 36.0f;
    std::string alignment_ = "center";
    ContentFile font_;
};

}  // namespace Engine

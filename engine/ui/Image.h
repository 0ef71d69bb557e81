#pragma once

#include <array>
#include <string>

#include "engine/base/NamedChoice.h"
#include "engine/base/Rect.h"
#include "engine/files/ContentFile.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Which part of an image shows for a fill amount below 1: None shows all of
// it; the others grow from the named edge.
enum class FillDirection { None, LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline constexpr std::array<NamedChoice<FillDirection>, 5> FillDirectionNames{{
    {FillDirection::None, "none"},
    {FillDirection::LeftToRight, "left-to-right"},
    {FillDirection::RightToLeft, "right-to-left"},
    {FillDirection::BottomToTop, "bottom-to-top"},
    {FillDirection::TopToBottom, "top-to-bottom"},
}};

// A picture (a sprite: an image file of the content) or, without one, a plain
// rectangle of its colour, tinted by its colour either way. A filled image
// shows only the fraction FillAmount of its rectangle, cut along its fill
// direction: a progress bar. Pointer hits use the whole rectangle.
class Image final : public Graphic {
  public:
    const ContentFile& Sprite() const { return sprite_; }
    void SetSprite(ContentFile sprite) { sprite_ = std::move(sprite); }
    bool HasSprite() const { return !sprite_.IsEmpty(); }

    float FillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a value that is not a number counts as 0.
    void SetFillAmount(float amount);
    FillDirection Fill() const;
    void SetFill(FillDirection direction);

    // The part of the rectangle that is drawn, in screen pixels.
    Rect FilledRect() const;

    static void DescribeFields(Fields<Image>& fields);

  private:
    ContentFile sprite_;
    float fillAmount_ = 1.0f;
    std::string fill_ = "none";
};

}  // namespace Engine

/*
 * Holds references to the widgets of the result screen and hands them out read-only; it draws and
 * decides nothing itself. DescribeFields ties each private member to a field name, through which a
 * scene's data can fill it, and the accessors then return what was filled in.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace Quellbank {

// The result screen's widgets. Its object is authored inactive and shown when
// a run ends. Each star under StarsContainer has at least two children.
// MultiplierText and RewardText carry what the tower earned on the stairs;
// either may be left unset (null), and then that part is not shown.
class WinLoseScreen final : public Engine::Component {
  public:
    // Each accessor returns a const reference to the member itself: a caller cannot point the
    // field at another widget through it, and must not keep it after the component is gone.
    const Engine::Ref<Engine::Image>& BackgroundImage() const { return backgroundImage; }
    // A CanvasGroup, while the central and lower frames are UiRects, so code that handles the
    // three frames alike has to allow for two types.
    const Engine::Ref<Engine::CanvasGroup>& UpFrame() const { return upFrame; }
    const Engine::Ref<Engine::Text>& WinLoseText() const { return winLoseText; }
    const Engine::Ref<Engine::UiRect>& CentralFrame() const { return centralFrame; }
    const Engine::Ref<Engine::Image>& GlowImage() const { return glowImage; }
    const Engine::Ref<Engine::Image>& CoinsImage() const { return coinsImage; }
    const Engine::Ref<Engine::Text>& CoinsCount() const { return coinsCount; }
    const Engine::Ref<Engine::UiRect>& StarsContainer() const { return starsContainer; }
    const Engine::Ref<Engine::UiRect>& DownFrame() const { return downFrame; }
    const Engine::Ref<Engine::Image>& DownFrameImage() const { return downFrameImage; }
    const Engine::Ref<Engine::Text>& DownFrameText() const { return downFrameText; }
    const Engine::Ref<Engine::Text>& MultiplierText() const { return multiplierText; }
    const Engine::Ref<Engine::Text>& RewardText() const { return rewardText; }

    // The strings are the names a scene file uses, so changing one breaks the scenes that set it,
    // while a C++ member can be renamed freely if its pointer here follows.
    static void DescribeFields(Engine::Fields<WinLoseScreen>& fields) {
        fields.Field("backgroundImage", &WinLoseScreen::backgroundImage);
        fields.Field("upFrame", &WinLoseScreen::upFrame);
        fields.Field("winLoseText", &WinLoseScreen::winLoseText);
        fields.Field("centralFrame", &WinLoseScreen::centralFrame);
        fields.Field("glowImage", &WinLoseScreen::glowImage);
        fields.Field("coinsImage", &WinLoseScreen::coinsImage);
        fields.Field("coinsCount", &WinLoseScreen::coinsCount);
        fields.Field("starsContainer", &WinLoseScreen::starsContainer);
        fields.Field("downFrame", &WinLoseScreen::downFrame);
        fields.Field("downFrameImage", &WinLoseScreen::downFrameImage);
        fields.Field("downFrameText", &WinLoseScreen::downFrameText);
        // Nothing marks these two as optional: they are described like the rest, so the null check
        // falls to the code that reads them.
        fields.Field("multiplierText", &WinLoseScreen::multiplierText);
        fields.Field("rewardText", &WinLoseScreen::rewardText);
    }

  private:
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::CanvasGroup> upFrame;
    Engine::Ref<Engine::Text> winLoseText;
    Engine::Ref<Engine::UiRect> centralFrame;
    Engine::Ref<Engine::Image> glowImage;
    Engine::Ref<Engine::Image> coinsImage;
    Engine::Ref<Engine::Text> coinsCount;
    Engine::Ref<Engine::UiRect> starsContainer;
    Engine::Ref<Engine::UiRect> downFrame;
    Engine::Ref<Engine::Image> downFrameImage;
    Engine::Ref<Engine::Text> downFrameText;
    Engine::Ref<Engine::Text> multiplierText;
    Engine::Ref<Engine::Text> rewardText;
};

}  // namespace Quellbank

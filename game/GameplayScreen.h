/*
 * Holds references to the progress bar's fill image and the level number's text, filled from
 * content, and hands them out read-only; it changes neither itself.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quellbank {

// The display during a run: the progress bar and the level number.
class GameplayScreen final : public Engine::Component {
  public:
    const Engine::Ref<Engine::Image>& FillImage() const { return fillImage; }
    const Engine::Ref<Engine::Text>& LevelNumberLabel() const { return levelNumberLabel; }

    static void DescribeFields(Engine::Fields<GameplayScreen>& fields) {
        // The quoted names are the keys content uses, so they have to change together with it.
        fields.Field("fillImage", &GameplayScreen::fillImage);
        fields.Field("levelNumberLabel", &GameplayScreen::levelNumberLabel);
    }

  private:
    Engine::Ref<Engine::Image> fillImage;
    Engine::Ref<Engine::Text> levelNumberLabel;
};

}  // namespace Quellbank

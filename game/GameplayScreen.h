/*
 * Exposes two UI references, the fill image and the level number label, through const getters, and
 * binds each member to a field name.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace Quellbank {

// The display during a run: the progress bar and the level number.
class GameplayScreen final : public Engine::Component {
  public:
    const Engine::Ref<Engine::Image>& FillImage() const { return fillImage; }
    const Engine::Ref<Engine::Text>& LevelNumberLabel() const { return levelNumberLabel; }

    // Both members are private and have no setter, so these bindings are the only way in for their
    // values.
    static void DescribeFields(Engine::Fields<GameplayScreen>& fields) {
        fields.Field("fillImage", &GameplayScreen::fillImage);
        fields.Field("levelNumberLabel", &GameplayScreen::levelNumberLabel);
    }

  private:
    Engine::Ref<Engine::Image> fillImage;
    Engine::Ref<Engine::Text> levelNumberLabel;
};

}  // namespace Quellbank

/*
 * Holds references to UI objects and hands them out through const getters, so a caller can use a
 * widget but not point the reference elsewhere. The fields are private and have no setters.
 * DescribeFields names them to the engine together with their member pointers.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/GameplayScreen.h"
#include "game/WinLoseScreen.h"

namespace Quellbank {

// The UI widgets the game reaches, authored with the Environment.
class CanvasEnvironment {
  public:
    const Engine::Ref<Engine::Canvas>& Canvas() const { return canvas; }
    // Counter label widgets are made under it.
    const Engine::Ref<Engine::UiRect>& CounterLabelsContainer() const {
        return counterLabelsContainer;
    }
    const Engine::Ref<Engine::Button>& StartGameButton() const { return startGameButton; }
    const Engine::Ref<Engine::Button>& RestartGameButton() const { return restartGameButton; }
    // The type needs its namespace here: inside the class, the plain name means the method. The
    // same goes for WinLoseScreen below.
    const Engine::Ref<Quellbank::GameplayScreen>& GameplayScreen() const { return gameplayScreen; }
    const Engine::Ref<Quellbank::WinLoseScreen>& WinLoseScreen() const { return winLoseScreen; }
    // The menu's "LEVEL n" over the start button; none where not authored.
    const Engine::Ref<Engine::Text>& MenuLevelText() const { return menuLevelText; }

    // A new reference needs its line here as well as its field and getter, since nothing else in
    // the class assigns it.
    static void DescribeFields(Engine::Fields<CanvasEnvironment>& fields) {
        fields.Field("canvas", &CanvasEnvironment::canvas);
        fields.Field("counterLabelsContainer", &CanvasEnvironment::counterLabelsContainer);
        fields.Field("startGameButton", &CanvasEnvironment::startGameButton);
        fields.Field("restartGameButton", &CanvasEnvironment::restartGameButton);
        fields.Field("gameplayScreen", &CanvasEnvironment::gameplayScreen);
        fields.Field("winLoseScreen", &CanvasEnvironment::winLoseScreen);
        // Alone in being marked Optional, so code that uses MenuLevelText has to test the
        // reference first.
        fields.Field("menuLevelText", &CanvasEnvironment::menuLevelText).Optional();
    }

  private:
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::UiRect> counterLabelsContainer;
    Engine::Ref<Engine::Button> startGameButton;
    Engine::Ref<Engine::Button> restartGameButton;
    Engine::Ref<Quellbank::GameplayScreen> gameplayScreen;
    Engine::Ref<Quellbank::WinLoseScreen> winLoseScreen;
    Engine::Ref<Engine::Text> menuLevelText;
};

}  // namespace Quellbank

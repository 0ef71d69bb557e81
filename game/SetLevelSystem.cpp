#include "game/SetLevelSystem.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Text.h"
#include "game/GameplayScreen.h"
#include "game/Levels.h"

namespace Quellbank {

void SetLevelSystem::Init() {
    const int level = Levels::GetLevelNumber(_environment->GetRuntime().GetPreferences());
    _environment->PlatformsLevel1()->Object().SetActive(level == 1);
    _environment->PlatformsLevel2()->Object().SetActive(level == 2);
    _environment->PlatformsLevel3()->Object().SetActive(level == 3);
    // The menu already tells the player which level waits; the gameplay
    // screen writes the same number again as the run begins.
    const std::string stored = std::to_string(
        _environment->GetRuntime().GetPreferences().GetInt(Levels::CurrentLevelKey, 0));
    const Engine::Ref<GameplayScreen>& screen = _environment->CanvasEnv().GameplayScreen();
    if (screen && screen->LevelNumberLabel()) {
        screen->LevelNumberLabel()->SetText(stored);
    }
    if (const Engine::Ref<Engine::Text>& menu = _environment->CanvasEnv().MenuLevelText()) {
        menu->SetText("LEVEL " + stored);
    }
}

}  // namespace Quellbank

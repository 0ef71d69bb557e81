#include "game/SetLevelSystem.h"

#include "engine/Runtime.h"
#include "game/Levels.h"

namespace Quellbank {

void SetLevelSystem::Init() {
    const int level = Levels::GetLevelNumber(_environment->GetRuntime().GetPreferences());
    _environment->PlatformsLevel1()->Object().SetActive(level == 1);
    _environment->PlatformsLevel2()->Object().SetActive(level == 2);
    _environment->PlatformsLevel3()->Object().SetActive(level == 3);
}

}  // namespace Quellbank

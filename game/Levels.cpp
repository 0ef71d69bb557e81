#include "game/Levels.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"

namespace Quellbank {

int Levels::GetLevelNumber() {
    return GetLevelNumber(Engine::Runtime::Current().GetPreferences());
}

int Levels::GetLevelNumber(Engine::Preferences& preferences) {
    const int level = preferences.GetInt(CurrentLevelKey, 0);
    if (level == 0) {
        preferences.SetInt(CurrentLevelKey, 1);
        preferences.Save();
        return 1;
    }
    // The remainder keeps the sign of the level, and odd negatives are odd too,
    // so negative stored levels follow the same rule.
    if (level % 3 == 0) {
        return 3;
    }
    return level % 2 != 0 ? 1 : 2;
}

}  // namespace Quellbank

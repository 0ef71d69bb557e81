#include "game/Test.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "game/Levels.h"

namespace Quellbank {

// Not saved here: the level is for this session, and the store writes it out
// with whatever else changes.
void Test::OnCreate() {
    GetRuntime().GetPreferences().SetInt(Levels::CurrentLevelKey, Level);
}

}  // namespace Quellbank

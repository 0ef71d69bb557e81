#include "game/Test.h"

#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "game/Levels.h"

namespace Quellbank {

// Not saved here: the level is for this session, and the store writes it out
// with whatever else changes.
void Test::OnCreate() {
    GetRuntime().GetPreferences().SetInt(Levels::CurrentLevelKey, Level);
}

}  // namespace Quellbank

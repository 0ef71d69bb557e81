/*
 * Fills the type registry with what the game's content may name. The engine's groups and the scene
 * bridge add their own types first, then the game's scene scripts go in one by one through a small
 * helper that prefixes their names, and the settings asset and the level types come last. A new
 * scene script needs its own line here before content can name it.
 */
#include "game/GameTypes.h"

#include <string>

#include "bridge/ComponentTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshFilter.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiTypes.h"
#include "game/ApplicationRoot.h"
#include "game/Confetti.h"
#include "game/CounterLabel.h"
#include "game/CounterLabelPlace.h"
#include "game/DragHint.h"
#include "game/Environment.h"
#include "game/GameplayRoot.h"
#include "game/GameplayScreen.h"
#include "game/LevelTypes.h"
#include "game/MarkerScripts.h"
#include "game/Settings.h"
#include "game/StairStep.h"
#include "game/StairsTrophy.h"
#include "game/Test.h"
#include "game/TestSettings.h"
#include "game/ViewScripts.h"
#include "game/WinLoseScreen.h"

namespace Quellbank {
namespace {

// The name is passed as text and not derived from T, so a class can be renamed in C++ while
// content keeps finding it; changing the text breaks content that uses the old name.
template <class T>
void Register(Engine::TypeRegistry& types, const char* name) {
    // "Tent" becomes "Quellbank.Tent", so callers pass the bare name.
    types.RegisterComponent<T>(std::string("Quellbank.") + name);
}

}  // namespace

void RegisterGameTypes(Engine::TypeRegistry& types) {
    // The engine's types that the game's content names.
    Engine::Physics::RegisterTypes(types);
    Engine::RegisterUiTypes(types);
    Engine::RegisterFxTypes(types);
    Engine::MeshFilter::RegisterTypes(types);
    Pellorin::SceneBridge::RegisterComponentTypes(types);

    Register<ApplicationRoot>(types, "ApplicationRoot");
    Register<GameplayRoot>(types, "GameplayRoot");
    Register<Environment>(types, "Environment");
    Register<GameplayScreen>(types, "GameplayScreen");
    Register<WinLoseScreen>(types, "WinLoseScreen");
    Register<CounterLabel>(types, "CounterLabel");
    Register<CounterLabelPlace>(types, "CounterLabelPlace");
    Register<StairStep>(types, "StairStep");
    Register<StairsTrophy>(types, "StairsTrophy");
    Register<TestSettings>(types, "TestSettings");
    Register<Test>(types, "Test");

    Register<PlayerAgent>(types, "PlayerAgent");
    Register<AllyAgent>(types, "AllyAgent");
    Register<EnemyAgent>(types, "EnemyAgent");
    Register<Allies>(types, "Allies");
    Register<Enemies>(types, "Enemies");
    Register<Tent>(types, "Tent");
    Register<Raft>(types, "Raft");
    Register<Pit>(types, "Pit");

    Register<RiverEffector>(types, "RiverEffector");
    Register<JumpEffector>(types, "JumpEffector");
    Register<FinishEffector>(types, "FinishEffector");
    Register<AgentsContainer>(types, "AgentsContainer");
    Register<Island>(types, "Island");
    Register<Confetti>(types, "Confetti");
    Register<DragHint>(types, "DragHint");

    // An asset is registered through a call of its own, not as a component, so the helper is not
    // used and the prefix has to be written out.
    types.RegisterAsset<Settings>("Quellbank.Settings");
    RegisterLevelTypes(types);
}

}  // namespace Quellbank

/*
 * Builds the gameplay world and its system group on request, steps the group once per frame and
 * takes both down with the scene. Until Initialize has run, both pointers are null and the update
 * does nothing. The order in which the systems are added is the order of data within a frame:
 * input is handled before the crowd size changes and the agents move, and the result screen comes
 * after them.
 */
#include "game/GameplayRoot.h"

#include "bridge/PhysicsBridgeSystems.h"
#include "engine/base/Log.h"
#include "game/AgentsHandleTriggersSystem.h"
#include "game/CameraBehaviourSystem.h"
#include "game/ChangeAgentsCountSystem.h"
#include "game/CreateAllyAgentsSystem.h"
#include "game/CreateEnemyAgentsSystem.h"
#include "game/CreateStairsPyramidSystem.h"
#include "game/CreateTentsSystem.h"
#include "game/FinishGameSystem.h"
#include "game/FlowComponents.h"
#include "game/HandleInputSystem.h"
#include "game/InitializeCounterLabelsSystem.h"
#include "game/InitializeGameplaySystem.h"
#include "game/InitializeRaftsSystem.h"
#include "game/InitializeStairsSystem.h"
#include "game/MoveAgentsSystem.h"
#include "game/MoveAgentsToStairsSystem.h"
#include "game/MoveRaftsSystem.h"
#include "game/ProcessGameplayScreenSystem.h"
#include "game/TestSystem.h"
#include "game/UpdateCounterLabelsSystem.h"

namespace Quellbank {

GameplayRoot::~GameplayRoot() = default;

void GameplayRoot::Initialize() {
    // The world doubles as the "already built" mark; building again would replace a world that the
    // running systems still refer to.
    if (_world) {
        Engine::Log::Warning("the gameplay world exists already; it is built once per scene load");
        return;
    }
    _world = std::make_unique<Ecs::World>();
    // The group is bound to the world by reference, so the world has to exist first and outlive
    // it.
    _systems = std::make_unique<Ecs::Systems>(*_world);

    // Each system relies on what the ones before it did in the same run phase.
    (*_systems)
        .Add<InitializeGameplaySystem>()
        .Add<InitializeStairsSystem>()
        .Add<InitializeRaftsSystem>()
        .Add<CreateAllyAgentsSystem>()
        .Add<CreateEnemyAgentsSystem>()
        .Add<CreateTentsSystem>()
        .Add<InitializeCounterLabelsSystem>()
        .Add<HandleInputSystem>()
        .Add<TestSystem>()
        .Add<MoveRaftsSystem>()
        .Add<ChangeAgentsCountSystem>()
        .Add<MoveAgentsSystem>()
        .Add<AgentsHandleTriggersSystem>()
        .Add<CreateStairsPyramidSystem>()
        .Add<MoveAgentsToStairsSystem>()
        .Add<CameraBehaviourSystem>()
        .Add<UpdateCounterLabelsSystem>()
        .Add<FinishGameSystem>()
        .Add<ProcessGameplayScreenSystem>();

    // Has to come before Init, as systems use their injected objects there. All three references
    // are dereferenced, so they must be set in the scene.
    _systems->Inject(*settings).Inject(*environment).Inject(*testSettings);

    // Declared after the game systems, so a finish request made earlier in a run phase is still
    // there when FinishGameSystem looks for it.
    _systems->OneFrame<FinishGameRequest>().OneFrame<EnterStairsEvent>();
    // Last, so that the contact events are removed after every game system.
    Pellorin::SceneBridge::AddPhysicsBridgeSystemsTo(*_systems);

    _systems->Init();
}

void GameplayRoot::OnUpdate() {
    // A group whose init phase failed has been reported already and stays idle.
    if (_systems && _systems->IsInitialized()) {
        _systems->Run();
    }
}

void GameplayRoot::OnTeardown() {
    // Null when the run was never started, as when the scene goes while the menu is still up.
    if (_systems) {
        _systems->Destroy();
        _systems.reset();
    }
    // Released only after the systems, which refer to it up to their destroy phase.
    _world.reset();
}

void GameplayRoot::DescribeFields(Engine::Fields<GameplayRoot>& fields) {
    fields.Field("settings", &GameplayRoot::settings);
    fields.Field("environment", &GameplayRoot::environment);
    fields.Field("testSettings", &GameplayRoot::testSettings);
}

}  // namespace Quellbank

/*
 * Builds the menu's world when the object is created, runs its systems on each update and takes
 * both down at teardown. Initialize keeps a fixed order: systems are added, shared objects
 * injected, then Init is called.
 */
#include "game/ApplicationRoot.h"

#include "engine/base/Publisher.h"
#include "engine/core/Runtime.h"
#include "game/FlowComponents.h"
#include "game/GameplayRoot.h"
#include "game/SetLevelSystem.h"
#include "game/StartGameSystem.h"
#include "game/SubscribeUIButtonsSystem.h"

namespace Quellbank {

// Defined here, where GameplayRoot is a complete type; the header only forward-declares it.
ApplicationRoot::~ApplicationRoot() = default;

void ApplicationRoot::OnCreate() {
    GetRuntime().GetTime().SetTargetFrameRate(TargetFrameRate);
    Initialize();
    // Always 1, never the stored level: the publisher expects it that way.
    GetRuntime().GetPublisher().GameStarted(1);
}

void ApplicationRoot::OnStart() {
    GetRuntime().GetTime().SetTargetFrameRate(TargetFrameRate);
}

void ApplicationRoot::OnUpdate() {
    if (_systems && _systems->IsInitialized()) {
        _systems->Run();
    }
}

void ApplicationRoot::OnTeardown() {
    if (_systems) {
        // The systems were built on *_world, so they go first and the world is released after
        // them.
        _systems->Destroy();
        _systems.reset();
    }
    _world.reset();
}

// gameplayRoot, its Settings and its Environment must be set by now: all three are dereferenced.
void ApplicationRoot::Initialize() {
    _world = std::make_unique<Ecs::World>();
    _systems = std::make_unique<Ecs::Systems>(*_world);
    (*_systems).Add<SetLevelSystem>().Add<SubscribeUIButtonsSystem>().Add<StartGameSystem>(
        *gameplayRoot);
    // The menu has no references of its own: it borrows the gameplay root's.
    _systems->Inject(*gameplayRoot->Settings()).Inject(*gameplayRoot->Environment());
    _systems->OneFrame<StartGameRequest>();
    _systems->Init();
}

void ApplicationRoot::DescribeFields(Engine::Fields<ApplicationRoot>& fields) {
    fields.Field("gameplayRoot", &ApplicationRoot::gameplayRoot);
}

}  // namespace Quellbank

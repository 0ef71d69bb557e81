/*
 * Queues a request for one agent on a fresh entity; nothing is spawned here.
 */
#include "game/InitializeGameplaySystem.h"

#include "bridge/WorldExtensions.h"
#include "game/FlowComponents.h"

namespace Quellbank {

void InitializeGameplaySystem::Init() {
    Pellorin::WorldExtensions::NewEntityWith(*_world, ChangeAgentsCountRequest{1});
}

}  // namespace Quellbank

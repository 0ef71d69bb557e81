#include "game/TestSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "game/FlowComponents.h"

namespace Quellbank {

void TestSystem::Run() {
    if (_testSettings->GetInput().GetKeyDown(Engine::Key::Tab)) {
        SendRequestToChangeCount();
    }
}

void TestSystem::SendRequestToChangeCount() {
    Pellorin::WorldExtensions::NewEntityWith(*_world,
                                             ChangeAgentsCountRequest{_testSettings->AgentsCount});
}

}  // namespace Quellbank

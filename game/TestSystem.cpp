#include "game/TestSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "game/FlowComponents.h"

namespace Quellbank {

void TestSystem::Run() {
    // Once the run is over a crowd asked for would spawn at the stairs, or,
    // asked for empty, lose a run already finished a second time.
    if (!_gameOverFilter->IsEmpty()) {
        return;
    }
    if (_testSettings->GetInput().GetKeyDown(Engine::Key::Tab)) {
        SendRequestToChangeCount();
    }
}

void TestSystem::SendRequestToChangeCount() {
    Pellorin::WorldExtensions::NewEntityWith(*_world,
                                             ChangeAgentsCountRequest{_testSettings->AgentsCount});
}

}  // namespace Quellbank

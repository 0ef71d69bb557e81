/*
 * Initializes the gameplay root on a run that finds a start request waiting, and otherwise does
 * nothing.
 */
#include "game/StartGameSystem.h"

#include "game/FlowComponents.h"

namespace Quellbank {

void StartGameSystem::Run() {
    if (!_startGameFilter->IsEmpty()) {
        _gameplayRoot->Initialize();
    }
}

}  // namespace Quellbank

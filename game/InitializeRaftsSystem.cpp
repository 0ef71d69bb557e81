#include "game/InitializeRaftsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "game/LevelComponents.h"
#include "game/ViewScripts.h"

namespace Quellbank {

// Only the active set's rafts are found: the start menu has hidden the others.
void InitializeRaftsSystem::InitializeRafts() {
    const Engine::Scene& scene = Engine::Runtime::Current().ActiveScene();
    for (const Engine::Ref<Raft>& raft : scene.FindObjectsOfType<Raft>()) {
        raft->Entity = Pellorin::WorldExtensions::NewEntityWith(*_world, RaftComponent{raft, 0.0f});
    }
}

}  // namespace Quellbank

#include "game/CreateTentsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "game/LevelComponents.h"
#include "game/ViewScripts.h"

namespace Quellbank {

// The tent's own script keeps no entity: the trigger dispatch reads the tent
// itself, and the label finds the entity through its filter.
void CreateTentsSystem::CreateTentsComponents() {
    const Engine::Scene& scene = Engine::Runtime::Current().ActiveScene();
    for (const Engine::Ref<Tent>& tent : scene.FindObjectsOfType<Tent>()) {
        Pellorin::WorldExtensions::NewEntityWith(
            *_world, TentComponent{tent, static_cast<float>(tent->AgentsCountMultiplier)});
    }
}

}  // namespace Quellbank

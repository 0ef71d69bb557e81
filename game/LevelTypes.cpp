/*
 * Registers three component classes under fixed strings, so renaming a class leaves the content
 * that names it valid.
 */
#include "game/LevelTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/IslandContainer.h"
#include "game/Rotate.h"
#include "game/StairsGenerator.h"

namespace Quellbank {

void RegisterLevelTypes(Engine::TypeRegistry& types) {
    types.RegisterComponent<StairsGenerator>("Quellbank.StairsGenerator");
    types.RegisterComponent<IslandContainer>("Quellbank.IslandContainer");
    // Rotate lives in the global namespace, and its name carries no prefix.
    types.RegisterComponent<::Rotate>("Rotate");
}

}  // namespace Quellbank

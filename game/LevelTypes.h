#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Quellbank {

// Makes the level-building scripts nameable from content:
// "Quellbank.StairsGenerator", "Quellbank.IslandContainer" and "Rotate".
void RegisterLevelTypes(Engine::TypeRegistry& types);

}  // namespace Quellbank

#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Quellbank {

// Makes every scene script and asset of the game, and those of the scene
// bridge, nameable from content: "Quellbank.Environment", "Quellbank.Settings"...
void RegisterGameTypes(Engine::TypeRegistry& types);

}  // namespace Quellbank

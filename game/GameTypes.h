#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Quellbank {

// Makes every scene script and asset of the game, those of the scene bridge
// and the engine's that the game's content uses (physics, UI, effects,
// meshes) nameable from content: "Quellbank.Environment", "Engine.Canvas"...
void RegisterGameTypes(Engine::TypeRegistry& types);

}  // namespace Quellbank

#pragma once

namespace Engine {

class TypeRegistry;

// Registers the UI widgets under the names content uses for them:
// "Engine.Canvas", "Engine.UiRect", "Engine.Image", "Engine.Text",
// "Engine.Button" and "Engine.CanvasGroup". Registering twice changes nothing.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace Engine

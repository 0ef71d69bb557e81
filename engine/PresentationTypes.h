#pragma once

namespace Engine {

class TypeRegistry;

// Registers the UI widgets, particle effects, animation controllers and mesh
// renderers under the names content uses for them: "Engine.Canvas",
// "Engine.UiRect", "Engine.Image", "Engine.Text", "Engine.Button",
// "Engine.CanvasGroup", "Engine.ParticleEffect", "Engine.AnimationController"
// and "Engine.MeshRenderer". Registering twice changes nothing.
void RegisterPresentationTypes(TypeRegistry& types);

}  // namespace Engine

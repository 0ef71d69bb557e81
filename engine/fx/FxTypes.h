#pragma once

namespace Engine {

class TypeRegistry;

// Registers particle effects, animation controllers and mesh renderers under
// the names content uses for them: "Engine.ParticleEffect",
// "Engine.AnimationController" and "Engine.MeshRenderer". Registering twice
// changes nothing.
void RegisterFxTypes(TypeRegistry& types);

}  // namespace Engine

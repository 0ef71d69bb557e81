/*
 * Binds each component class to its content name, so a class can be renamed freely but its string
 * cannot without breaking existing content.
 */
#include "engine/fx/FxTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/fx/AnimationController.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"

namespace Engine {

void RegisterFxTypes(TypeRegistry& types) {
    types.RegisterComponent<ParticleEffect>("Engine.ParticleEffect");
    types.RegisterComponent<AnimationController>("Engine.AnimationController");
    types.RegisterComponent<MeshRenderer>("Engine.MeshRenderer");
}

}  // namespace Engine

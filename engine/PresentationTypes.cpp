/*
 * Ties each presentation component class to the text name content uses for it, with one
 * RegisterComponent call per type on the registry passed in. The strings are what content is
 * matched by, so a C++ class can be renamed freely, while a changed string cuts off content that
 * still uses the old name.
 */
#include "engine/PresentationTypes.h"

#include "engine/AnimationController.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/UiRect.h"

namespace Engine {

void RegisterPresentationTypes(TypeRegistry& types) {
    types.RegisterComponent<Canvas>("Engine.Canvas");
    types.RegisterComponent<UiRect>("Engine.UiRect");
    types.RegisterComponent<Image>("Engine.Image");
    types.RegisterComponent<Text>("Engine.Text");
    types.RegisterComponent<Button>("Engine.Button");
    types.RegisterComponent<CanvasGroup>("Engine.CanvasGroup");
    types.RegisterComponent<ParticleEffect>("Engine.ParticleEffect");
    types.RegisterComponent<AnimationController>("Engine.AnimationController");
    types.RegisterComponent<MeshRenderer>("Engine.MeshRenderer");
}

}  // namespace Engine

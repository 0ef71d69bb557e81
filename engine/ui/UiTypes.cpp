/*
 * Ties the UI component classes to their content names in the registry the caller passes in. The
 * strings are independent of the C++ names, so renaming a class need not change them.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace Engine {

void RegisterUiTypes(TypeRegistry& types) {
    types.RegisterComponent<Canvas>("Engine.Canvas");
    types.RegisterComponent<UiRect>("Engine.UiRect");
    types.RegisterComponent<Image>("Engine.Image");
    types.RegisterComponent<Text>("Engine.Text");
    types.RegisterComponent<Button>("Engine.Button");
    types.RegisterComponent<CanvasGroup>("Engine.CanvasGroup");
}

}  // namespace Engine

// The tweens of a renderer's material: its named colour properties.

#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

Tween Tween::ToColor(MeshRenderer& renderer, std::string property, Color end, float duration) {
    // Asked now, so that a misspelt property is an error where the tween is made.
    renderer.GetMaterial().GetColor(property);
    return Detail::PropertyTween(
        renderer, [property](MeshRenderer& r) { return r.GetMaterial().GetColor(property); },
        [property](MeshRenderer& r, Color c) { r.GetMaterial().SetColor(property, c); }, end,
        duration);
}

Tween Tween::Fade(MeshRenderer& renderer, std::string property, float alpha, float duration) {
    renderer.GetMaterial().GetColor(property);
    return Detail::PropertyTween(
        renderer, [property](MeshRenderer& r) { return r.GetMaterial().GetColor(property).A; },
        [property](MeshRenderer& r, float a) {
            Material& material = r.GetMaterial();
            material.SetColor(property, material.GetColor(property).WithAlpha(a));
        },
        alpha, duration);
}

}  // namespace Engine

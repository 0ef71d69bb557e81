/*
 * Moves a step between a lit and a resting look by starting tweens on its label's scale and its
 * material's glow, both over the same time. A step without a label or a glow colour skips that
 * part and still gets the rest.
 */
#include "game/StepHighlight.h"

#include "engine/base/Color.h"
#include "engine/core/Transform.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/StairStep.h"

namespace Quellbank::StepHighlight {
namespace {

constexpr const char* Glow = "_EmissionColor";
constexpr float LitLabelScale = 1.6f;
constexpr float Seconds = 0.35f;
// Warm light added to whatever colour the step has.
const Engine::Color LitGlow{0.55f, 0.45f, 0.2f, 1.0f};
const Engine::Color NoGlow{0.0f, 0.0f, 0.0f, 1.0f};

void Glowing(StairStep& step, Engine::Color glow) {
    const Engine::Ref<Engine::MeshRenderer> renderer = step.GetComponent<Engine::MeshRenderer>();
    // A step drawn without a glow colour simply does not glow.
    if (renderer && renderer->GetMaterial().HasColor(Glow)) {
        Engine::Tween::ToColor(*renderer, Glow, glow, Seconds);
    }
}

void Label(StairStep& step, float scale, Engine::Ease ease) {
    if (const Engine::Ref<Engine::Text>& label = step.MultiplierLabel()) {
        Engine::Tween::Scale(label->GetTransform(), scale, Seconds).SetEase(ease);
    }
}

}  // namespace

void Light(StairStep& step) {
    Label(step, LitLabelScale, Engine::Ease::OutBack);
    Glowing(step, LitGlow);
    if (const Engine::Ref<StairsTrophy>& trophy = step.Trophy()) {
        trophy->HopOnto(step);
    }
}

// Goes to fixed values, label scale 1 and black glow, not to ones remembered from before Light.
// The trophy is left alone: it moves on when another step is lit.
void Dim(StairStep& step) {
    Label(step, 1.0f, Engine::Ease::OutQuad);
    Glowing(step, NoGlow);
}

}  // namespace Quellbank::StepHighlight

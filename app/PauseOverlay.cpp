/*
 * Builds a small widget scene once, in the constructor, and draws that same scene on each Draw
 * call. A stretched root canvas is the parent of a translucent black image and of three centred
 * text lines. Nothing is rebuilt between pauses, so a text or colour change belongs in the
 * constructor.
 */
#include "app/PauseOverlay.h"

#include <string>

#include "engine/render/FontLocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace Quellbank::Host {
namespace {

// Laid out on the game's own 1080 x 1920 reference, so it reads the same on
// a phone-shaped window and on a wide one; above the middle of the screen,
// where the menu's drag hint stands.
void AddLine(Engine::Scene& scene, Engine::Transform& canvas, const char* name, std::string text,
             float fontSize, float y, Engine::Color color) {
    const Engine::Ref<Engine::SceneObject> line = scene.CreateObject(name, &canvas);
    const Engine::Ref<Engine::UiRect> rect = line->AddComponent<Engine::UiRect>();
    // Both anchors are the same point, the parent's centre, so the size delta is the box's full
    // size and y is an offset from the middle. The title's font size of 150 gives a box 240 high,
    // the hint's 60 one of 96.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({1000.0f, fontSize * 1.6f});
    rect->SetAnchoredPosition({0.0f, y});
    const Engine::Ref<Engine::Text> label = line->AddComponent<Engine::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::TextAlignment::Center);
    label->SetColor(color);
}

}  // namespace

PauseOverlay::PauseOverlay(Engine::Runtime& runtime)
    : scene_(runtime, "pause overlay"),
      renderer_(std::make_unique<Engine::Render::UiRenderer>(
          Engine::Render::FindFont(Engine::Render::DefaultFontPattern))) {
    const Engine::Ref<Engine::SceneObject> root = scene_.CreateObject("Pause");
    // Anchors at opposite corners stretch the rect with its parent, so no size is set here or for
    // the dimming image.
    root->AddComponent<Engine::UiRect>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    root->AddComponent<Engine::Canvas>();

    const Engine::Ref<Engine::SceneObject> dim = scene_.CreateObject("Dim", &root->GetTransform());
    dim->AddComponent<Engine::UiRect>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // Blended at alpha 0.7, black leaves about 30 percent of the picture's brightness.
    dim->AddComponent<Engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.7f});

    const Engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    AddLine(scene_, root->GetTransform(), "Title", Title, 150.0f, 330.0f, white);
    AddLine(scene_, root->GetTransform(), "Hint", Hint, 60.0f, 180.0f, white);
    AddLine(scene_, root->GetTransform(), "QuitHint", QuitHint, 44.0f, 90.0f,
            {0.8f, 0.8f, 0.8f, 1.0f});
}

void PauseOverlay::Draw(glm::ivec2 pixels) {
    renderer_->Draw(scene_, pixels, stats_);
}

}  // namespace Quellbank::Host

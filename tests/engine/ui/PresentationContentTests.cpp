/*
 * Loads UI and effect components from JSON written to a temporary folder, and checks both what
 * arrives in them and how bad values are refused. The fixture registers the types and points the
 * runtime at the folder, so a test writes its files first and then calls LoadScene. One test
 * follows values from the JSON into a loaded scene, on into two instances of a template and
 * through one frame. The other sends faulty components through LoadError and looks for a telling
 * phrase in the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ContentTestTypes.h"
#include "EngineTestSupport.h"
#include "engine/core/Template.h"
#include "engine/files/ContentError.h"
#include "engine/fx/AnimationController.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTypes.h"

namespace {

using EngineTest::TempFolder;
using testing::HasSubstr;

// Base classes are built before members, so the inherited runtime and the folder both exist when
// the constructor body ties them together.
class PresentationContent : public testing::Test, public EngineTest::EngineFixture {
  protected:
    PresentationContent() {
        // Content names components by strings such as "Engine.Image", so the types have to be
        // registered before a scene is loaded.
        Engine::RegisterUiTypes(runtime.Types());
        Engine::RegisterFxTypes(runtime.Types());
        EngineTest::RegisterContentTestTypes(runtime.Types());
        runtime.SetContentFolder(folder.Content());
        // The scene below uses this file as a sprite and still has to load, so loading must not
        // depend on the bytes being a real image.
        folder.Write("ui/bar.png", "not really a picture");
    }
    // The message of the load error, or an empty string when it loads.
    std::string LoadError(const std::string& components) {
        // The argument is spliced in as text, so it must be well-formed JSON for a component;
        // otherwise the load would fail on syntax and not on the field under test.
        folder.Write("broken.json",
                     R"({"objects": [{"name": "x", "components": [)" + components + "]}]}");
        try {
            runtime.LoadScene("broken.json");
        } catch (const Engine::ContentError& error) {
            // Copied into the returned string, because the error object is gone once the handler
            // ends. Exceptions of other types pass through and fail the test.
            return error.what();
        }
        return {};
    }
    TempFolder folder;
};

// Running comes first in the list and is the state a new agent is expected to start in. The Flair
// transition has a "from", so it is tied to Running, while the other two name no source state. The
// effect sits on a child object and does not play by itself, which lets the test decide when its
// burst happens.
constexpr const char* AgentTemplate = R"({"root": {
    "name": "Agent",
    "components": [
        {"type": "Engine.AnimationController", "fields": {
            "states": [{"name": "Running", "clip": "run"},
                       {"name": "Jumping", "clip": "jump"},
                       {"name": "Flair", "clip": "flair", "exitAfter": 2, "exitTo": "Running"}],
            "transitions": [{"trigger": "Jumping", "to": "Jumping"},
                            {"trigger": "Running", "to": "Running"},
                            {"from": "Running", "trigger": "Flair", "to": "Flair"}]}},
        {"type": "Engine.MeshRenderer", "fields": {"material": {
            "name": "agent", "colors": [{"name": "_EmissionColor", "color": "#000000"}]}}}
    ],
    "children": [{"name": "Splash", "components": [{"type": "Engine.ParticleEffect", "fields": {
        "playOnAwake": false,
        "emission": {"duration": 2, "looping": true, "rate": 5, "bursts": [{"count": 12}],
                     "lifetime": {"min": 0.5, "max": 1.5}, "speed": {"min": 2, "max": 4},
                     "colorOverLife": [{"time": 0, "color": "#ffffff"},
                                       {"time": 1, "color": "#ffffff00"}],
                     "coneAngle": 30}}}]}]
}})";

TEST_F(PresentationContent, EveryTypeReadsItsFieldsFromContent) {
    // The Holder in the scene refers to this path, so the template is written before the scene is
    // loaded.
    folder.Write("templates/agent.json", AgentTemplate);
    folder.Write("scene.json", R"({"objects": [
        {"name": "Canvas", "components": [
            {"type": "Engine.Canvas", "fields": {"referenceResolution": [1080, 1920], "match": 0.5,
                                                 "sortOrder": 2}},
            {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}],
         "children": [{"name": "Bar", "components": [
            {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                                 "pivot": [0.5, 1], "sizeDelta": [-40, 60],
                                                 "anchoredPosition": [0, -20]}},
            {"type": "Engine.Image", "fields": {"color": "#ff000080", "sprite": "ui/bar.png",
                                                "fill": "left-to-right", "fillAmount": 0.125}},
            {"type": "Engine.Text", "fields": {"text": "7", "fontSize": 48,
                                               "alignment": "top-right", "raycastTarget": false}},
            {"type": "Engine.Button", "fields": {"interactable": false}}]}]},
        {"name": "Spawner", "components": [
            {"type": "Test.Holder", "fields": {"count": 0, "spawn": "templates/agent.json"}}]}
    ]})");

    Engine::Scene& scene = runtime.LoadScene("scene.json");
    auto canvas = scene.FindObjectOfType<Engine::Canvas>();
    EXPECT_EQ(canvas->Match(), 0.5f);
    EXPECT_EQ(canvas->SortOrder(), 2);
    EXPECT_FALSE(canvas->GetComponent<Engine::CanvasGroup>()->BlocksRaycasts());
    auto bar = scene.FindObject("Bar");
    auto rect = bar->GetComponent<Engine::UiRect>();
    // The anchors span the full 1080 width at the top edge. The width is 1080 - 40 = 1040, centred
    // on 540, so the right edge is 540 + 520 = 1060. The pivot is on the top edge and moved down
    // 20, giving 1920 - 20 = 1900.
    EXPECT_EQ(rect->WorldRect().Max, glm::vec2(1060, 1900));
    auto image = bar->GetComponent<Engine::Image>();
    EXPECT_EQ(image->Fill(), Engine::FillDirection::LeftToRight);
    EXPECT_EQ(image->FillAmount(), 0.125f);
    EXPECT_EQ(image->Sprite().Relative(), "ui/bar.png");
    // The image's own alpha 0x80 is 128/255, about 0.502, and the group on the parent canvas
    // halves it to about 0.251. The tolerance covers the step between 128/255 and one half.
    EXPECT_NEAR(image->EffectiveColor().A, 0.25f, 0.01f);
    auto text = bar->GetComponent<Engine::Text>();
    EXPECT_EQ(text->GetText(), "7");
    EXPECT_EQ(text->Alignment(), Engine::TextAlignment::TopRight);
    EXPECT_FALSE(text->RaycastTarget());
    EXPECT_FALSE(bar->GetComponent<Engine::Button>()->Interactable());

    // Agents spawned from a template: each with its own material, its own
    // controller state and its own effect.
    auto spawner = scene.FindObject("Spawner")->GetComponent<EngineTest::Holder>();
    auto first = scene.Instantiate(*spawner->Spawn);
    auto second = scene.Instantiate(*spawner->Spawn);
    first->GetComponent<Engine::MeshRenderer>()->GetMaterial().SetColor("_EmissionColor",
                                                                        Engine::Color::White());
    // If instances shared a material, the white set on the first would show up here. The
    // template's own root is checked next, because a change there would leak into later instances.
    EXPECT_EQ(
        second->GetComponent<Engine::MeshRenderer>()->GetMaterial().GetColor("_EmissionColor"),
        Engine::Color::Black());
    EXPECT_EQ(spawner->Spawn->Root().GetComponent<Engine::MeshRenderer>()->GetMaterial().GetColor(
                  "_EmissionColor"),
              Engine::Color::Black());

    auto controller = first->GetComponent<Engine::AnimationController>();
    EXPECT_EQ(controller->CurrentState(), "Running");
    controller->SetTrigger("Flair");
    // The effect belongs to the Splash child, so a plain GetComponent on the agent would not find
    // it.
    auto splash = first->GetComponentInChildren<Engine::ParticleEffect>();
    EXPECT_FALSE(splash->IsEmitting());
    EXPECT_EQ(splash->Settings().Bursts.at(0).Count, 12);
    EXPECT_EQ(splash->Settings().Lifetime.Max, 1.5f);
    splash->Play();
    // The trigger and Play were both given before this frame, and their results are checked after
    // it. The clip is still "flair" because one frame does not reach the exitAfter of 2.
    runtime.RunFrame();
    EXPECT_EQ(controller->CurrentClip(), "flair");
    EXPECT_EQ(second->GetComponent<Engine::AnimationController>()->CurrentState(), "Running");
    // Exactly the burst of 12: the steady rate of 5 has added no particle yet after a single
    // frame.
    EXPECT_EQ(splash->ParticleCount(), 12);
}

TEST_F(PresentationContent, UnsoundContentIsALoadErrorThatSaysWhy) {
    struct Case {
        const char* components;
        // A phrase the message must contain. For a misspelt name it is one of the accepted
        // spellings, which does not occur in the input, so the message has to list the choices.
        const char* says;
    };
    const Case cases[] = {
        {R"({"type": "Engine.Image", "fields": {"fill": "diagonal"}})", "left-to-right"},
        {R"({"type": "Engine.Image", "fields": {"fillAmount": 2}})", "from 0 to 1"},
        {R"({"type": "Engine.Text", "fields": {"alignment": "middle"}})", "\"center\""},
        {R"({"type": "Engine.CanvasGroup", "fields": {"alpha": -1}})", "from 0 to 1"},
        {R"({"type": "Engine.Canvas", "fields": {"referenceResolution": [0, 1920]}})", "positive"},
        {R"({"type": "Engine.ParticleEffect", "fields": {"emission":
             {"lifetime": {"min": 2, "max": 1}}}})",
         "lifetime"},
        {R"({"type": "Engine.ParticleEffect", "fields": {"emission": {"rate": 1e12}}})", "rate"},
        {R"({"type": "Engine.AnimationController", "fields": {"states": [{"name": "Run"}],
             "transitions": [{"trigger": "Jump", "to": "Jumping"}]}})",
         "\"Jumping\""},
        {R"({"type": "Engine.AnimationController", "fields": {"states": [{"name": "Run"},
             {"name": "Run"}]}})",
         "two animation states"},
        {R"({"type": "Engine.MeshRenderer", "fields": {"material": {"colors": [
             {"name": "_Color", "color": "#ffffff"}, {"name": "_Color", "color": "#000000"}]}}})",
         "twice"},
    };
    for (const Case& c : cases) {
        // A case that loads by mistake yields an empty string, which contains none of these
        // phrases, so it fails here too. EXPECT lets the remaining cases run, and the streamed
        // JSON tells which one failed.
        EXPECT_THAT(LoadError(c.components), HasSubstr(c.says)) << c.components;
    }
    // The counter-check: the wrapper around the component is itself valid content, so the failures
    // above come from the fields.
    EXPECT_EQ(LoadError(R"({"type": "Engine.Image"})"), "");
}

}  // namespace

/*
 * Checks that each mesh renderer owns its material: recolouring one copy of an object leaves the
 * original and other copies alone. The fixture builds an object whose renderer sits on a child, so
 * copying and lookup both go through the hierarchy. It also covers reading colours by name and
 * what a held reference does once the object is destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/ui/UiTypes.h"

namespace {

using Engine::Color;
using Engine::MeshRenderer;
using testing::HasSubstr;

class Materials : public testing::Test, public EngineTest::EngineFixture {
  protected:
    Materials() {
        Engine::RegisterUiTypes(runtime.Types());
        Engine::RegisterFxTypes(runtime.Types());
        runtime.CreateEmptyScene("materials");
        agent = runtime.ActiveScene().CreateObject("agent");
        auto body = runtime.ActiveScene().CreateObject("body", &agent->GetTransform());
        auto renderer = body->AddComponent<MeshRenderer>();
        renderer->GetMaterial().SetName("agent");
        renderer->GetMaterial().SetColor("_Color", {0.2f, 0.4f, 0.6f});
        renderer->GetMaterial().SetColor("_EmissionColor", Color::Black());
    }
    // Searches from the root down, since the renderer hangs on the child body. It returns a
    // reference, so changes reach the renderer's own material.
    static Engine::Material& MaterialOf(Engine::SceneObject& object) {
        return object.GetComponentInChildren<MeshRenderer>()->GetMaterial();
    }
    Engine::Ref<Engine::SceneObject> agent;
};

TEST_F(Materials, EveryCopyHasAMaterialOfItsOwn) {
    auto first = runtime.ActiveScene().Instantiate(*agent);
    auto second = runtime.ActiveScene().Instantiate(*agent);
    MaterialOf(*first).SetColor("_EmissionColor", Color::White());

    EXPECT_EQ(MaterialOf(*first).GetColor("_EmissionColor"), Color::White());
    EXPECT_EQ(MaterialOf(*second).GetColor("_EmissionColor"), Color::Black());
    EXPECT_EQ(MaterialOf(*agent).GetColor("_EmissionColor"), Color::Black());
    // The copy keeps every other property of the original.
    EXPECT_EQ(MaterialOf(*second).GetColor("_Color"), Color(0.2f, 0.4f, 0.6f));
    // Still the two colours the fixture set.
    EXPECT_EQ(MaterialOf(*second).Colors().size(), 2u);
}

TEST_F(Materials, ColoursAreNamedAndAReferenceDiesWithItsRenderer) {
    Engine::Material& material = MaterialOf(*agent);
    EXPECT_TRUE(material.HasColor("_Color"));
    EXPECT_FALSE(material.HasColor("_Tint"));
    // Caught by hand instead of with EXPECT_THROW so that the message can be checked: it must name
    // both the material and the missing colour.
    try {
        material.GetColor("_Tint");
        ADD_FAILURE() << "a missing colour was read";
    } catch (const Engine::EngineError& error) {
        EXPECT_THAT(error.what(), HasSubstr("material 'agent'"));
        EXPECT_THAT(error.what(), HasSubstr("_Tint"));
    }
    material.SetColor("_Tint", {1, 0, 0});
    EXPECT_EQ(material.GetColor("_Tint"), Color(1, 0, 0));
    EXPECT_THROW(material.SetColor("", Color::White()), Engine::EngineError);

    // What a tween holds on to: it tests dead once the object is gone.
    Engine::Ref<Engine::Material> held(material);
    EXPECT_TRUE(held);
    // Destruction is put off to the end of the frame, so the reference stays alive until RunFrame.
    // After that, using it throws instead of reaching freed memory.
    runtime.ActiveScene().Destroy(*agent);
    EXPECT_TRUE(held);  // until the end of the frame
    runtime.RunFrame();
    EXPECT_FALSE(held);
    EXPECT_THROW(held->GetColor("_Color"), Engine::DeadReferenceError);
}

}  // namespace

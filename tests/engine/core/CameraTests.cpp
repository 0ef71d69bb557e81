#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <glm/trigonometric.hpp>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"
#include "engine/core/Camera.h"

namespace {

using EngineTest::EngineFixture;

MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-2f));
}

class CameraTest : public testing::Test, public EngineFixture {
  protected:
    CameraTest() {
        runtime.CreateEmptyScene("test");
        object = runtime.ActiveScene().CreateObject("camera");
        camera = object->AddComponent<Engine::Camera>();
        camera->SetFieldOfView(90.0f);
    }
    Engine::Ref<Engine::SceneObject> object;
    Engine::Ref<Engine::Camera> camera;
    const glm::vec2 screen{1000.0f, 500.0f};
};

TEST_F(CameraTest, WorldToScreenPointMapsTheViewOntoPixels) {
    object->GetTransform().SetPosition({0, 0, -10});
    // Straight ahead lands in the middle, z the distance in front.
    EXPECT_THAT(camera->WorldToScreenPoint({0, 0, 0}, screen), Near(glm::vec3(500, 250, 10)));
    // A 90 degree view reaches as high as it is far; the aspect ratio widens it.
    EXPECT_THAT(camera->WorldToScreenPoint({0, 10, 0}, screen), Near(glm::vec3(500, 500, 10)));
    EXPECT_THAT(camera->WorldToScreenPoint({-20, -10, 0}, screen), Near(glm::vec3(0, 0, 10)));
    // Behind the camera z is negative.
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -20}, screen).z, 0.0f);
    // In the camera's own plane the point stays finite.
    const glm::vec3 edge = camera->WorldToScreenPoint({3, 0, -10}, screen);
    EXPECT_TRUE(std::isfinite(edge.x) && std::isfinite(edge.y));

    // Turned right by 90 degrees, it looks along +x.
    object->GetTransform().SetPosition({0, 0, 0});
    object->GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_THAT(camera->WorldToScreenPoint({5, 0, 0}, screen), Near(glm::vec3(500, 250, 5)));
    EXPECT_GT(camera->WorldToScreenPoint({5, 0, -1}, screen).x, 500.0f);
    EXPECT_THROW(camera->WorldToScreenPoint({5, 0, 0}, {0, 0}), Engine::EngineError);
}

TEST_F(CameraTest, ANarrowerScreenThanTheFitAspectKeepsTheSidesInView) {
    object->GetTransform().SetPosition({0, 0, -10});
    camera->SetFitAspect(1.0f);
    // At the fit aspect and wider, the vertical view is as authored.
    EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(1.0f), 90.0f);
    EXPECT_THAT(camera->WorldToScreenPoint({0, 10, 0}, screen), Near(glm::vec3(500, 500, 10)));
    // Half as wide as the fit aspect: 45 degrees to the side is still the
    // edge, and the view reaches twice as high.
    const glm::vec2 tall{500.0f, 1000.0f};
    EXPECT_THAT(camera->WorldToScreenPoint({10, 0, 0}, tall), Near(glm::vec3(500, 500, 10)));
    EXPECT_THAT(camera->WorldToScreenPoint({0, 20, 0}, tall), Near(glm::vec3(250, 1000, 10)));
    EXPECT_NEAR(camera->VerticalFieldOfView(0.5f), 2.0f * glm::degrees(std::atan(2.0f)), 1e-3f);
    // A sliver of a screen stays short of a half-turn.
    EXPECT_LT(camera->VerticalFieldOfView(1e-6f), 180.0f);
    // Without a fit aspect a tall screen just sees less to the sides.
    camera->SetFitAspect(0.0f);
    EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(0.5f), 90.0f);
    for (const float bad : {-1.0f, NAN, INFINITY}) {
        EXPECT_THROW(camera->SetFitAspect(bad), Engine::EngineError) << bad;
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneOnAnActiveObject) {
    Engine::Scene& scene = runtime.ActiveScene();
    auto second = scene.CreateObject("second")->AddComponent<Engine::Camera>();
    EXPECT_EQ(Engine::Camera::Main(scene), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(scene), second);
    second->Object().SetActive(false);
    EXPECT_FALSE(Engine::Camera::Main(scene));
    EXPECT_THROW(camera->SetFieldOfView(180.0f), Engine::EngineError);
    EXPECT_THROW(camera->SetClipPlanes(5.0f, 1.0f), Engine::EngineError);
}

}  // namespace

/*
 * Writes JSON scenes and physics settings to a temporary folder, loads them through the runtime
 * and checks what comes out. Good content is followed from the file into component properties and
 * the world's settings, then into a short simulation that shows the values at work. Bad content
 * has to stop the load with a ContentError whose text gives the file, the path inside it and the
 * problem. Content files have to be written before LoadScene, which reads them by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "PhysicsTestSupport.h"
#include "engine/files/ContentError.h"
#include "engine/physics/PhysicsSettings.h"

namespace {

using testing::HasSubstr;

class PhysicsContent : public PhysicsTest::PhysicsFixture {
  protected:
    // The folder is already built when this body runs, since members are initialised before it, so
    // each test starts with the runtime pointing there.
    PhysicsContent() { runtime.SetContentFolder(folder.Content()); }
    EngineTest::TempFolder folder;
};

TEST_F(PhysicsContent, SceneAuthorsCollidersBodiesAndSettings) {
    folder.Write("physics.json", R"({"type": "Engine.PhysicsSettings", "fields": {
        "gravity": [0, -5, 0], "ignoredLayerPairs": [{"a": 8, "b": 9}],
        "queriesHitTriggers": false}})");
    // Only Ghost (layer 8) and Floor (layer 9) form the ignored pair; Ball names no layer and
    // still lands. Ghost falls at x = 0 and Ball at x = 3, too far apart to disturb each other.
    folder.Write("scene.json", R"({"objects": [
        {"name": "Setup", "components": [
            {"type": "Engine.PhysicsSetup", "fields": {"settings": "physics.json"}}]},
        {"name": "Floor", "layer": 9, "components": [
            {"type": "Engine.BoxCollider", "fields": {"size": [10, 1, 10], "center": [0, -1, 0]}}]},
        {"name": "Ghost", "layer": 8, "position": [0, 3, 0], "components": [
            {"type": "Engine.SphereCollider", "fields": {"radius": 0.25}},
            {"type": "Engine.RigidBody", "fields": {"mass": 2}}]},
        {"name": "Ball", "position": [3, 3, 0], "components": [
            {"type": "Engine.SphereCollider", "fields": {"radius": 0.5, "isTrigger": false}},
            {"type": "Engine.RigidBody", "fields": {"freezeRotationX": true}},
            {"type": "Test.ContactLog"}]},
        {"name": "Pill", "components": [
            {"type": "Engine.CapsuleCollider", "fields": {"radius": 0.2, "height": 1.5, "axis": 2,
                                                          "isTrigger": true}},
            {"type": "Engine.RigidBody", "fields": {"isKinematic": true, "useGravity": false}}]}
    ]})");
    Engine::Scene& loaded = runtime.LoadScene("scene.json");
    Engine::Physics& world = Engine::Physics::Of(loaded);
    EXPECT_EQ(world.Gravity(), glm::vec3(0, -5, 0));
    // The settings name the pair as 8 and 9; asking in the reverse order shows that a pair has no
    // direction.
    EXPECT_FALSE(world.LayersCollide(9, 8));
    EXPECT_TRUE(world.LayersCollide(9, 9));
    EXPECT_FALSE(world.QueriesHitTriggers());

    auto floor = loaded.FindObject("Floor")->GetComponent<Engine::BoxCollider>();
    EXPECT_EQ(floor->Size(), glm::vec3(10, 1, 10));
    EXPECT_EQ(floor->Center(), glm::vec3(0, -1, 0));
    auto ghost = loaded.FindObject("Ghost");
    EXPECT_EQ(ghost->GetComponent<Engine::RigidBody>()->Mass(), 2.0f);
    auto ball = loaded.FindObject("Ball");
    EXPECT_TRUE(ball->GetComponent<Engine::RigidBody>()->IsRotationFrozen(Engine::Axis::X));
    auto pill = loaded.FindObject("Pill");
    auto capsule = pill->GetComponent<Engine::CapsuleCollider>();
    // The file gives the axis as a number, counted from 0 for X, so 2 arrives as Z.
    EXPECT_EQ(capsule->Direction(), Engine::Axis::Z);
    EXPECT_EQ(capsule->Height(), 1.5f);
    EXPECT_TRUE(capsule->IsTrigger());
    EXPECT_TRUE(pill->GetComponent<Engine::RigidBody>()->IsKinematic());

    Frames(100);
    // The ball lands on the floor's top at y = -0.5; the ghost's layer does
    // not meet the floor's.
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.0f, 0.02f);
    EXPECT_EQ(journal.Count("Ball: collision enter Floor"), 1);
    // Resting on the floor would hold the ghost's centre near -0.5 + 0.25 = -0.25, so a height
    // below -2 means it went through.
    EXPECT_LT(ghost->GetTransform().Position().y, -2.0f);
    // Settings left at their defaults: every layer meets every other again.
    Engine::PhysicsSettings defaults;
    // Applying settings replaces the ignored pairs already in the world instead of adding to them.
    world.Apply(defaults);
    EXPECT_TRUE(world.LayersCollide(8, 9));
    EXPECT_EQ(world.Gravity(), Engine::Physics::DefaultGravity);
}

TEST_F(PhysicsContent, BrokenPhysicsContentNamesItsPlace) {
    struct Case {
        // The inside of one component's JSON object, without its braces; the scene text below
        // supplies them.
        std::string Fields;
        std::string Problem;
    };
    for (const Case& bad : {
             Case{R"("type": "Engine.BoxCollider", "fields": {"size": [1, -1, 1]})",
                  "\"size\" must not be negative"},
             Case{R"("type": "Engine.SphereCollider", "fields": {"radius": -2})",
                  "fields/radius: expected a number from 0 to"},
             Case{R"("type": "Engine.CapsuleCollider", "fields": {"axis": 3})",
                  "fields/axis: expected a number from 0 to 2"},
             Case{R"("type": "Engine.RigidBody", "fields": {"mass": 0})",
                  "fields/mass: expected a number from"},
             Case{R"("type": "Engine.RigidBody", "fields": {"drag": 1})", "unknown field \"drag\""},
         }) {
        folder.Write("scene.json",
                     R"({"objects": [{"name": "A", "components": [{)" + bad.Fields + "}]}]}");
        try {
            runtime.LoadScene("scene.json");
            // Reached only if the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << bad.Fields;
        } catch (const Engine::ContentError& error) {
            // Each scene has one object with one component, so both indexes are 0 in every case.
            EXPECT_THAT(error.what(), HasSubstr("scene.json: /objects/0/components/0/"));
            EXPECT_THAT(error.what(), HasSubstr(bad.Problem)) << bad.Fields;
        }
    }
    // The settings file is well formed except for layer 32 in "a".
    folder.Write(
        "physics.json",
        R"({"type": "Engine.PhysicsSettings", "fields": {"ignoredLayerPairs": [{"a": 32, "b": 0}]}})");
    folder.Write("scene.json", R"({"objects": [{"components": [
        {"type": "Engine.PhysicsSetup", "fields": {"settings": "physics.json"}}]}]})");
    try {
        runtime.LoadScene("scene.json");
        ADD_FAILURE();
    } catch (const Engine::ContentError& error) {
        // The scene is what gets loaded, yet the error has to name the settings file it refers to,
        // with a path that starts from that file's own root.
        EXPECT_THAT(error.what(), HasSubstr("physics.json: /fields/ignoredLayerPairs/0/a"));
    }
}

}  // namespace

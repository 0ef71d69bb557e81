/*
 * Checks the world's ray queries and the screen picker against boxes and a ball at known places.
 * Each test builds its scene with the shared fixture, queries it at once without running a frame,
 * and compares the answer with distances worked out from centres and half sizes. Raycast,
 * RaycastTest and RaycastAll often get the same question, so that they keep agreeing on masks,
 * triggers, range and bad input. A hit record is often reused for several casts in a row, which
 * would show a result left over from an earlier one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "PhysicsTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/physics/PhysicsPicker.h"

namespace {

using Engine::AllLayers;
using Engine::Ray;
using Engine::RaycastHit;
using Engine::Ref;

class Rays : public PhysicsTest::PhysicsFixture {
  protected:
    // Asks for the base type, so boxes and spheres are found alike and the result compares
    // directly with RaycastHit::Collider.
    Ref<Engine::Collider> ColliderOf(const Ref<Engine::SceneObject>& object) {
        return object->GetComponent<Engine::Collider>();
    }
    // A ray along +z from the origin, with a direction that is not unit length.
    const Ray forward{{0, 0, 0}, {0, 0, 3}};
};

TEST_F(Rays, ClosestHitNamesPointNormalDistanceAndCollider) {
    auto near = Box("near", {0, 0, 5}, {1, 1, 1});
    Box("far", {0, 0, 9}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast(forward, 100, AllLayers, hit));
    EXPECT_EQ(hit.Collider, ColliderOf(near));
    // The near face lies at 5 - 0.5 = 4.5. The direction has length 3, so a distance counted in
    // direction lengths would come out as 1.5; this holds the result to world units.
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.Point.z, 4.5f, 1e-3f);
    // The normal points out of the face that was struck, back towards the start of the ray.
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-4f);
    EXPECT_TRUE(World().RaycastTest(forward, 100, AllLayers));
}

TEST_F(Rays, MissLeavesAnEmptyRecord) {
    Box("box", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    // Fills the record first; otherwise the checks after the miss could not tell a cleared record
    // from one that was never written.
    ASSERT_TRUE(World().Raycast(forward, 100, AllLayers, hit));
    // Too short, then pointing away: the old hit does not linger.
    EXPECT_FALSE(World().Raycast(forward, 4.0f, AllLayers, hit));
    // The face is 4.5 away, so a reach of 4 ends half a unit short of it.
    EXPECT_FALSE(hit.Collider);
    EXPECT_EQ(hit.Distance, 0.0f);
    EXPECT_EQ(hit.Point, glm::vec3(0));
    EXPECT_FALSE(World().Raycast({{0, 0, 0}, {0, 1, 0}}, 100, AllLayers, hit));
    EXPECT_FALSE(World().RaycastTest({{0, 0, 0}, {0, 1, 0}}, 100, AllLayers));
}

TEST_F(Rays, LayerMaskChoosesWhatIsHit) {
    auto near = Box("near", {0, 0, 5}, {1, 1, 1});
    near->SetLayer(5);
    auto far = Box("far", {0, 0, 9}, {1, 1, 1});
    RaycastHit hit;
    // Every layer but 5: the nearer box must let the ray through, not merely go unreported while
    // still blocking it.
    ASSERT_TRUE(World().Raycast(forward, 100, ~(1u << 5), hit));
    EXPECT_EQ(hit.Collider, ColliderOf(far));
    ASSERT_TRUE(World().Raycast(forward, 100, 1u << 5, hit));
    EXPECT_EQ(hit.Collider, ColliderOf(near));
    EXPECT_FALSE(World().RaycastTest(forward, 100, 1u << 7));
    // An empty mask selects no layer at all; it does not stand for "no filter".
    EXPECT_FALSE(World().RaycastTest(forward, 100, 0));
    // The layer matrix is for contacts, not for queries.
    World().SetLayersCollide(5, 5, false);
    World().SetLayersCollide(5, 0, false);
    EXPECT_TRUE(World().RaycastTest(forward, 100, 1u << 5));
}

TEST_F(Rays, TriggersAreHitUnlessTurnedOff) {
    auto zone = Box("zone", {0, 0, 3}, {1, 1, 1}, true);
    auto wall = Box("wall", {0, 0, 6}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_TRUE(World().QueriesHitTriggers());
    ASSERT_TRUE(World().Raycast(forward, 100, AllLayers, hit));
    EXPECT_EQ(hit.Collider, ColliderOf(zone));
    World().SetQueriesHitTriggers(false);
    ASSERT_TRUE(World().Raycast(forward, 100, AllLayers, hit));
    EXPECT_EQ(hit.Collider, ColliderOf(wall));
    std::array<RaycastHit, 4> hits;
    // The buffer has room for four, so the count of one comes from the trigger filter and not from
    // lack of space.
    EXPECT_EQ(World().RaycastAll(forward, 100, AllLayers, hits), 1);
}

TEST_F(Rays, AllHitsFillTheCallersBufferAndDropTheRest) {
    std::vector<Ref<Engine::Collider>> boxes;
    for (int i = 0; i < 5; ++i) {
        // The centres are 3, 5, 7, 9 and 11, which puts the near faces at 2.5, 4.5, 6.5, 8.5 and
        // 10.5.
        boxes.push_back(
            ColliderOf(Box("box" + std::to_string(i), {0, 0, 3.0f + 2 * i}, {1, 1, 1})));
    }
    // Spans x from 2.5 to 3.5, clear of the ray at x = 0, so it must not appear in any count.
    Box("aside", {3, 0, 5}, {1, 1, 1});

    std::array<RaycastHit, 2> two;
    EXPECT_EQ(World().RaycastAll(forward, 100, AllLayers, two), 2);
    // Which two of the five are kept is left open; they only have to be filled in and different.
    EXPECT_TRUE(two[0].Collider);
    EXPECT_TRUE(two[1].Collider);
    EXPECT_NE(two[0].Collider, two[1].Collider);

    std::array<RaycastHit, 8> eight;
    // A copy of a slot that no hit will reach, to show below that RaycastAll leaves the slots past
    // its count alone.
    const RaycastHit untouched = eight[5];
    ASSERT_EQ(World().RaycastAll(forward, 100, AllLayers, eight), 5);
    std::vector<Ref<Engine::Collider>> found;
    for (int i = 0; i < 5; ++i) {
        found.push_back(eight[i].Collider);
        // Each hit is its box's near face, half a unit before the centre.
        const auto index = std::find(boxes.begin(), boxes.end(), eight[i].Collider) - boxes.begin();
        // The order of the hits is not assumed, so the box is recovered from its collider: index 2
        // gives centre 7 and distance 6.5.
        const float centre = 3.0f + 2.0f * static_cast<float>(index);
        EXPECT_NEAR(eight[i].Distance, centre - 0.5f, 1e-3f);
    }
    EXPECT_THAT(found, testing::UnorderedElementsAreArray(boxes));
    EXPECT_FALSE(eight[5].Collider);
    EXPECT_EQ(eight[5].Distance, untouched.Distance);

    // A reach of 6 takes in the faces at 2.5 and 4.5 but not the one at 6.5.
    EXPECT_EQ(World().RaycastAll(forward, 6.0f, AllLayers, eight), 2);
    // The result counts the hits written, not the boxes met, so a buffer without room gives 0.
    EXPECT_EQ(World().RaycastAll(forward, 100, AllLayers, std::span<RaycastHit>()), 0);
}

TEST_F(Rays, SeeWhatCodeMovedWithoutWaitingForAStep) {
    auto box = Box("box", {0, 0, 5}, {1, 1, 1});
    ASSERT_TRUE(World().RaycastTest(forward, 100, AllLayers));
    box->GetTransform().SetPosition({4, 0, 5});
    EXPECT_FALSE(World().RaycastTest(forward, 100, AllLayers));
    box->GetTransform().SetPosition({0, 0, 5});
    // The box is put back on the ray first, so this miss can only come from the disabled collider.
    box->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(World().RaycastTest(forward, 100, AllLayers));
    box->GetComponent<Engine::BoxCollider>()->SetEnabled(true);
    box->GetComponent<Engine::BoxCollider>()->SetSize({1, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast(forward, 100, AllLayers, hit));
    // A depth of 4 around z = 5 starts at 5 - 2 = 3.
    EXPECT_NEAR(hit.Distance, 3.0f, 1e-3f);
}

TEST_F(Rays, NameTheChildColliderOfABody) {
    auto cart = Ball("cart", {0, 0, 10});
    cart->GetComponent<Engine::RigidBody>()->SetUseGravity(false);
    // The position is in world space although the object has a parent, so the child sits at z = 5
    // and not at 15.
    auto front = Object("front", {0, 0, 5}, &cart->GetTransform());
    front->AddComponent<Engine::BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast(forward, 100, AllLayers, hit));
    EXPECT_EQ(hit.Collider, ColliderOf(front));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    std::array<RaycastHit, 4> hits;
    // The child's box and the parent's own sphere count as two hits, though one body carries both.
    EXPECT_EQ(World().RaycastAll(forward, 100, AllLayers, hits), 2);
}

TEST_F(Rays, BadRaysHitNothing) {
    Box("box", {0, 0, 5}, {1, 1, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    // The cases are a zero direction, a NaN origin, an endless direction, and a negative, a zero
    // and a NaN distance.
    struct Case {
        Ray ray;
        float distance;
    };
    for (const Case& bad :
         {Case{{{0, 0, 0}, {0, 0, 0}}, 100.0f}, Case{{{nan, 0, 0}, {0, 0, 1}}, 100.0f},
          Case{{{0, 0, 0}, {0, 0, inf}}, 100.0f}, Case{forward, -1.0f}, Case{forward, 0.0f},
          Case{forward, nan}}) {
        EXPECT_FALSE(World().Raycast(bad.ray, bad.distance, AllLayers, hit));
        EXPECT_FALSE(hit.Collider);
        EXPECT_FALSE(World().RaycastTest(bad.ray, bad.distance, AllLayers));
        std::array<RaycastHit, 2> hits;
        EXPECT_EQ(World().RaycastAll(bad.ray, bad.distance, AllLayers, hits), 0);
    }
    // An endless ray is cut to the longest one, which still reaches the box.
    EXPECT_TRUE(World().Raycast(forward, inf, AllLayers, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-2f);
}

TEST_F(Rays, PickerFindsTheColliderUnderAScreenPoint) {
    // Made once, before there is a camera; the picks below need it to find the camera that is
    // added later.
    Engine::PhysicsPicker picker(runtime);
    const glm::vec2 centre = runtime.ScreenSize() / 2.0f;
    EXPECT_FALSE(picker.Pick(centre));  // no camera yet

    auto camera = Object("camera", {0, 0, -10})->AddComponent<Engine::Camera>();
    auto middle = Box("middle", {0, 0, 0}, {2, 2, 2});
    auto side = Box("side", {2, 3, 5}, {1, 1, 1});
    // On the line through the screen centre but behind the camera at z = -10, so only a ray
    // running backwards would meet it.
    Box("behind", {0, 0, -20}, {4, 4, 4});
    EXPECT_EQ(picker.Pick(centre), middle);
    // Where the camera draws the side box, the picker finds it.
    const glm::vec3 drawn = camera->WorldToScreenPoint({2, 3, 5}, runtime.ScreenSize());
    // Picking has to undo the camera's projection; the depth in z is dropped, as a screen point
    // has none.
    EXPECT_EQ(picker.Pick(glm::vec2(drawn)), side);
    EXPECT_FALSE(picker.Pick({1, 1}));

    middle->SetLayer(4);
    picker.SetLayerMask(~(1u << 4));
    // With the middle box masked out nothing is left at the centre: one box is off to the side and
    // the other is behind the camera.
    EXPECT_FALSE(picker.Pick(centre));
    // Beyond the far plane nothing is picked.
    picker.SetLayerMask(Engine::AllLayers);
    // The far plane now ends at z = -5, while the near face of the middle box is at z = -1, 9
    // units from the camera.
    camera->SetClipPlanes(0.3f, 5.0f);
    EXPECT_FALSE(picker.Pick(centre));
}

}  // namespace

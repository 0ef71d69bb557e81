#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>

#include "PhysicsTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsLinks.h"

namespace {

using Engine::Axis;
using Engine::CapsuleCollider;
using Engine::Detail::ShapeCache;

class Shapes : public PhysicsTest::PhysicsFixture {
  protected:
    Engine::Ref<CapsuleCollider> Capsule(float radius, float height, Axis along = Axis::Y) {
        auto capsule = Object("capsule", {0, 0, 0})->AddComponent<CapsuleCollider>();
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetDirection(along);
        return capsule;
    }
};

TEST_F(Shapes, CollidersOfOneFormAndSizeShareOneShapeAndOthersHaveTheirOwn) {
    ShapeCache cache;
    const glm::vec3 one(1.0f);
    auto first = cache.Get(*Capsule(0.25f, 1.0f), one);
    auto second = cache.Get(*Capsule(0.25f, 1.0f), one);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, cache.Get(*Capsule(0.3f, 1.0f), one));
    EXPECT_NE(first, cache.Get(*Capsule(0.25f, 1.0f, Axis::X), one));
    // The same capsule at twice the world scale is another size.
    auto larger = cache.Get(*Capsule(0.25f, 1.0f), glm::vec3(2.0f));
    EXPECT_NE(first, larger);
    EXPECT_FLOAT_EQ(static_cast<btCapsuleShape&>(*larger).getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<btCapsuleShape&>(*first).getHalfHeight(), 0.25f);
    // A box and a sphere of the same numbers are not a capsule.
    auto box = Object("box", {0, 0, 0})->AddComponent<Engine::BoxCollider>();
    box->SetSize({0.25f, 1.0f, 1.0f});
    EXPECT_NE(cache.Get(*box, one), first);
    auto sphere = Object("sphere", {0, 0, 0})->AddComponent<Engine::SphereCollider>();
    sphere->SetRadius(0.25f);
    EXPECT_EQ(cache.Get(*sphere, one)->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
}

TEST_F(Shapes, AShapeNoOneHoldsIsFreedAndMadeAgainWhenAsked) {
    ShapeCache cache;
    auto capsule = Capsule(0.25f, 1.0f);
    std::weak_ptr<btCollisionShape> held = cache.Get(*capsule, glm::vec3(1.0f));
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(cache.LiveCount(), 0u);
    // Many sizes come and go (a collider scaled over time): what is left of
    // them stays small.
    for (int i = 0; i < 1000; ++i) {
        capsule->SetRadius(0.001f * static_cast<float>(i + 1));
        EXPECT_EQ(cache.Get(*capsule, glm::vec3(1.0f)).use_count(), 1);
    }
    auto kept = cache.Get(*capsule, glm::vec3(1.0f));
    EXPECT_EQ(cache.LiveCount(), 1u);
}

// Two balls of one size share a shape; when one of them grows, it alone rests
// higher on the floor.
TEST_F(Shapes, AColliderThatChangesSizeLeavesTheShapeOfTheOthers) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    auto grower = Ball("grower", {0, 0.5f, 0});
    auto other = Ball("other", {5, 0.5f, 0});
    Frames(30);
    grower->GetComponent<Engine::SphereCollider>()->SetRadius(1.0f);
    Frames(90);
    EXPECT_NEAR(grower->GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(other->GetTransform().Position().y, 0.5f, 0.05f);
}

}  // namespace

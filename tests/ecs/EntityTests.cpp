#include <gtest/gtest.h>

#include "ecs/Ecs.h"

namespace {

struct Health {
    int Value = 0;
};

TEST(Entity, NullHandleIsIdAndGenerationZero) {
    Ecs::Entity e;
    EXPECT_TRUE(e.IsNull());
    EXPECT_EQ(e, Ecs::NullEntity);
    EXPECT_FALSE((Ecs::Entity{0, 1}.IsNull()));
    Ecs::World world;
    EXPECT_FALSE(world.IsAlive(Ecs::NullEntity));
}

TEST(Entity, FirstEntityIsAliveAndNotNull) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    EXPECT_FALSE(e.IsNull());
    EXPECT_TRUE(world.IsAlive(e));
}
}  // namespace

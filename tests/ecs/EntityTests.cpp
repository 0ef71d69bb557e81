/*
 * Checks entity handles, which pair an id with a generation. Ids are handed out again after
 * destruction, and the generation is what keeps old handles dead when that happens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ecs/Ecs.h"

namespace {

struct Health {
    int Value = 0;
};

TEST(Entity, NullHandleIsZeroIdAndGenerationAndNeverAlive) {
    EXPECT_TRUE(Ecs::Entity{}.IsNull());
    EXPECT_EQ(Ecs::Entity{}, Ecs::NullEntity);
    // Both parts must be zero for a null handle; a zero in one of them is not enough.
    EXPECT_FALSE((Ecs::Entity{0, 1}.IsNull()));
    EXPECT_FALSE((Ecs::Entity{1, 0}.IsNull()));

    Ecs::World world;
    const Ecs::Entity first = world.NewEntity();
    EXPECT_FALSE(first.IsNull()) << "the first entity must not look like the null handle";
    EXPECT_TRUE(world.IsAlive(first));
    EXPECT_FALSE(world.IsAlive(Ecs::NullEntity));
}

TEST(Entity, HandleOfDestroyedEntityStaysDeadWhenItsIdIsReused) {
    Ecs::World world;
    std::vector<Ecs::Entity> dead;
    Ecs::Entity current = world.NewEntity();
    for (int round = 0; round < 50; ++round) {
        world.Destroy(current);
        dead.push_back(current);
        current = world.NewEntity();
        // One entity is alive at a time, so each round gets the same id back. All 50 dead handles
        // thus share the live entity's id and can differ from it by generation alone.
        ASSERT_EQ(current.Id, dead.front().Id) << "ids are recycled";
        world.Add<Health>(current);
    }
    for (const Ecs::Entity e : dead) {
        EXPECT_FALSE(world.IsAlive(e));
        // The live entity with this id does carry Health, so a lookup that ignored the generation
        // would answer true.
        EXPECT_FALSE(world.Has<Health>(e));
        EXPECT_NE(e, current);
    }
    EXPECT_TRUE(world.IsAlive(current));
    EXPECT_EQ(world.GetAliveCount(), 1u);
}

TEST(Entity, HandlesFromNowhereAreNotAlive) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    // First a known id with a generation not yet given out, then an id far beyond those created.
    EXPECT_FALSE(world.IsAlive(Ecs::Entity{e.Id, e.Gen + 1}));
    EXPECT_FALSE(world.IsAlive(Ecs::Entity{e.Id + 1000, 1}));
}

TEST(Entity, DeadEntityOperationsAreErrorsOrNothing) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    world.Destroy(e);
    // Adding, setting and getting need a live entity and throw, while asking, deleting and
    // destroying accept a dead one, so cleanup may be repeated without a check.
    EXPECT_THROW(world.Add<Health>(e), Ecs::Error);
    EXPECT_THROW(world.Set(e, Health{3}), Ecs::Error);
    EXPECT_THROW(world.Get<Health>(e), Ecs::Error);
    EXPECT_FALSE(world.Has<Health>(e));
    EXPECT_NO_THROW(world.Del<Health>(e));
    EXPECT_NO_THROW(world.Destroy(e));
    EXPECT_EQ(world.GetAliveCount(), 0u);
}

}  // namespace

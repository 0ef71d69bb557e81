/*
 * Checks the life of components in a world: adding, overwriting, reading, removing, and their
 * release along with an entity or the whole world. Removing the last component destroys the
 * entity, so several tests attach a second component purely to keep the entity alive. References
 * returned by the world are compared by address, since callers may hold on to them while other
 * entities are created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/Ecs.h"

namespace {

struct Position {
    float X = 0, Y = 0, Z = 0;
};
struct Name {
    std::string Text;
};
// The use count of the shared pointer shows whether a removed component really released its
// contents or just left them in unused storage.
struct Holder {
    std::shared_ptr<int> Resource;
};
struct MarkerTag {};

TEST(Component, AddIfMissingReturnsZeroedThenTheSameComponent) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    Position& added = world.Add<Position>(e);
    EXPECT_EQ(added.X, 0.0f);
    // A value other than the default is needed here, otherwise a reset by the second Add would go
    // unnoticed.
    added.X = 4;
    Position& again = world.Add<Position>(e);
    EXPECT_EQ(&again, &added);
    EXPECT_EQ(again.X, 4.0f) << "add-if-missing must not reset an existing component";
}

TEST(Component, SetAddsOrOverwrites) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    world.Set(e, Name{"first"});
    world.Set(e, Name{"second"});
    EXPECT_EQ(world.Get<Name>(e).Text, "second");
    auto& filter = world.GetFilter<Ecs::Filter<Name>>();
    EXPECT_EQ(filter.GetEntitiesCount(), 1u) << "overwriting must not enter the filter twice";
}

TEST(Component, ReAddedComponentStartsFromDefault) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    world.Set(e, Name{"kept"});
    world.Set(e, Position{1, 2, 3});
    // Name keeps the entity alive across this removal; with Position alone the entity would be
    // destroyed and the following Add would throw.
    world.Del<Position>(e);
    // Z was 3 before the removal, so reading 0 shows that the old value does not come back through
    // reused storage.
    EXPECT_EQ(world.Add<Position>(e).Z, 0.0f);
}

TEST(Component, GetOfMissingComponentIsAnErrorNamingTheType) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    world.Add<Position>(e);
    try {
        world.Get<Name>(e);
        FAIL() << "expected an error";
    } catch (const Ecs::Error& error) {
        // The error text must contain the component's type name, since that is what tells the
        // caller which lookup failed.
        EXPECT_NE(std::string(error.what()).find("Name"), std::string::npos) << error.what();
    }
}

TEST(Component, EntityLeftWithoutComponentsIsDestroyed) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    world.Add<Position>(e);
    world.Add<MarkerTag>(e);
    world.Del<Position>(e);
    EXPECT_TRUE(world.IsAlive(e)) << "it still carries a tag";
    world.Del<MarkerTag>(e);
    EXPECT_FALSE(world.IsAlive(e));
}

TEST(Component, DeletingAMissingTypeLeavesTheEntityAlone) {
    Ecs::World world;
    const Ecs::Entity e = world.NewEntity();
    world.Add<Position>(e);
    // The entity does not carry a Name, so this removal does nothing. In particular it must not
    // trigger the destruction that follows the loss of a last component.
    world.Del<Name>(e);
    EXPECT_TRUE(world.IsAlive(e));
    EXPECT_TRUE(world.Has<Position>(e));
}

TEST(Component, DestroyRemovesEveryComponentAndLeavesOthersIntact) {
    Ecs::World world;
    const Ecs::Entity a = world.NewEntity();
    const Ecs::Entity b = world.NewEntity();
    for (const Ecs::Entity e : {a, b}) {
        // Values derived from the id differ per entity, so the checks on b would notice if
        // destroying a had removed or shifted the wrong component.
        world.Set(e, Position{float(e.Id), 0, 0});
        world.Set(e, Name{"n" + std::to_string(e.Id)});
        world.Add<MarkerTag>(e);
    }
    world.Destroy(a);
    EXPECT_FALSE(world.IsAlive(a));
    EXPECT_EQ(world.GetPool<Position>().GetCount(), 1u);
    EXPECT_EQ(world.GetPool<Name>().GetCount(), 1u);
    EXPECT_EQ(world.GetPool<MarkerTag>().GetCount(), 1u);
    EXPECT_EQ(world.Get<Position>(b).X, float(b.Id));
    EXPECT_EQ(world.Get<Name>(b).Text, "n" + std::to_string(b.Id));
}

TEST(Component, ReferencesStayValidWhileManyEntitiesAreCreated) {
    Ecs::World world;
    const Ecs::Entity first = world.NewEntity();
    Position& kept = world.Set(first, Position{7, 8, 9});
    // Enough additions to make the pool grow while the reference is held. A pool that moved its
    // elements on growth would leave the reference dangling.
    for (int i = 0; i < 5000; ++i) {
        world.Set(world.NewEntity(), Position{float(i), 0, 0});
    }
    kept.Y = 80;  // would be a use after free if storage moved
    EXPECT_EQ(world.Get<Position>(first).Y, 80.0f);
    EXPECT_EQ(&world.Get<Position>(first), &kept);
}

TEST(Component, RemovedComponentLetsGoOfWhatItHeld) {
    Ecs::World world;
    auto resource = std::make_shared<int>(1);
    const Ecs::Entity e = world.NewEntity();
    world.Set(e, Holder{resource});
    // The tag keeps the entity alive after Holder is removed, so that the same entity can take a
    // Holder again below.
    world.Add<MarkerTag>(e);
    // One count for the local pointer and one for the copy inside the component.
    EXPECT_EQ(resource.use_count(), 2);
    world.Del<Holder>(e);
    EXPECT_EQ(resource.use_count(), 1);

    world.Set(e, Holder{resource});
    world.Destroy(e);
    EXPECT_EQ(resource.use_count(), 1);
}

TEST(Component, WorldDestructionFreesComponents) {
    auto resource = std::make_shared<int>(1);
    {
        Ecs::World world;
        for (int i = 0; i < 3; ++i) {
            world.Set(world.NewEntity(), Holder{resource});
        }
        // The local pointer plus three components makes 4; leaving the block destroys the world
        // and must bring it back to 1.
        EXPECT_EQ(resource.use_count(), 4);
    }
    EXPECT_EQ(resource.use_count(), 1);
}

TEST(Component, OwnersAndTypeNamesAreReported) {
    Ecs::World world;
    world.Add<MarkerTag>(world.NewEntity());
    world.Add<MarkerTag>(world.NewEntity());
    world.Add<Position>(world.NewEntity());
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const Ecs::PoolBase* pool : world.GetPools()) {
        counts.emplace_back(pool->GetTypeName(), pool->GetCount());
    }
    // Pools are expected in the order in which their types were first used, so MarkerTag comes
    // before Position, and the counts are owners: two tags, one position.
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::size_t>>{
                          {"(anonymous namespace)::MarkerTag", 2},
                          {"(anonymous namespace)::Position", 1}}));
}

}  // namespace

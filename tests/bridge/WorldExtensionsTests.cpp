/*
 * Checks two world helpers: one creates an entity together with its component, the other walks a
 * filter while the callback is free to destroy entities or remove components. The walk tests
 * depend on the filter being locked meanwhile: departures are recorded and applied when the walk
 * ends, even when an exception ends it. Two small systems cover the creating helper inside a
 * group's run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "bridge/WorldExtensions.h"
#include "ecs/Ecs.h"

namespace {

using Pellorin::WorldExtensions::ForEachEntity;
using Pellorin::WorldExtensions::NewEntityWith;

enum class FinishVariant { Lose = 0, Win = 1 };
struct FinishRequest {
    FinishVariant Variant;
};
struct CountRequest {
    int NewAgentsCount = 0;
};
struct ViewRecord {
    const void* Object = nullptr;
    float Speed = 0;
};

using Entities = std::vector<Ecs::Entity>;

TEST(NewEntityWith, DefaultFormCarriesOneZeroedComponent) {
    Ecs::World world;
    const Ecs::Entity request = NewEntityWith<FinishRequest>(world);
    EXPECT_EQ(world.Get<FinishRequest>(request).Variant, FinishVariant::Lose);
    const Ecs::Entity record = NewEntityWith<ViewRecord>(world);
    EXPECT_EQ(world.Get<ViewRecord>(record).Object, nullptr);
    EXPECT_EQ(world.Get<ViewRecord>(record).Speed, 0.0f);
    // Two component types were used in this world, one per entity, so a third pool would mean the
    // helper had attached something extra.
    EXPECT_EQ(world.GetPools().size(), 2u) << "nothing but the one component";
}

TEST(NewEntityWith, ValueFormCarriesTheGivenValue) {
    Ecs::World world;
    const Ecs::Entity e = NewEntityWith(world, FinishRequest{FinishVariant::Win});
    EXPECT_EQ(world.Get<FinishRequest>(e).Variant, FinishVariant::Win);
    const Ecs::Entity count = NewEntityWith(world, CountRequest{40});
    EXPECT_EQ(world.Get<CountRequest>(count).NewAgentsCount, 40);
}

// A system that creates an entity, and a later one that looks for it in the same run.
class CreatingSystem : public Ecs::System {
  public:
    void Run() { NewEntityWith(*_world, CountRequest{1}); }

  private:
    Ecs::Injected<Ecs::World> _world{this};
};
class LookingSystem : public Ecs::System {
  public:
    void Run() { seen.push_back(_requests->GetEntitiesCount()); }
    std::vector<std::size_t> seen;

  private:
    Ecs::Injected<Ecs::Filter<CountRequest>> _requests{this};
};

TEST(NewEntityWith, NewEntityIsSeenByALaterSystemInTheSameRun) {
    Ecs::World world;
    Ecs::Systems systems(world);
    // The raw pointer is taken before ownership moves into the group, and stays usable while the
    // group keeps its systems.
    auto looking = std::make_unique<LookingSystem>();
    LookingSystem* look = looking.get();
    // The removal step comes last, so the request lives long enough to be counted and is gone
    // before the next run. Without it the second run would count 2 and the result would be {1, 2}.
    systems.Add<CreatingSystem>().Add(std::move(looking)).OneFrame<CountRequest>();
    systems.Init();
    systems.Run();
    systems.Run();
    EXPECT_EQ(look->seen, (std::vector<std::size_t>{1, 1}));
}

TEST(ForEachEntity, EmptyFilterNeverCallsTheAction) {
    Ecs::World world;
    int calls = 0;
    ForEachEntity(world.GetFilter<Ecs::Filter<CountRequest>>(), [&](Ecs::Entity) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(ForEachEntity, ActionThatDestroysItsEntityStillVisitsEveryEntityInStartOrder) {
    Ecs::World world;
    auto& filter = world.GetFilter<Ecs::Filter<CountRequest>>();
    const Entities start = {
        NewEntityWith(world, CountRequest{0}), NewEntityWith(world, CountRequest{1}),
        NewEntityWith(world, CountRequest{2}), NewEntityWith(world, CountRequest{3})};
    Entities visited;
    ForEachEntity(filter, [&](Ecs::Entity e) {
        visited.push_back(e);
        // Values 0 and 2 are destroyed, 1 and 3 stay. Leaving a filter moves its last entity into
        // the gap, so if departures were applied at once, destroying the entity at index 0 would
        // put the one with value 3 there, behind the walk, and it would be missed.
        if (world.Get<CountRequest>(e).NewAgentsCount % 2 == 0) {
            world.Destroy(e);
        }
    });
    EXPECT_EQ(visited, start);
    ASSERT_EQ(filter.GetEntitiesCount(), 2u) << "the filter is up to date after the call";
    EXPECT_FALSE(filter.IsLocked());
    for (std::size_t i = 0; i < filter.GetEntitiesCount(); ++i) {
        EXPECT_TRUE(world.IsAlive(filter.GetEntity(i)));
        EXPECT_EQ(filter.Get1(i).NewAgentsCount % 2, 1);
    }
}

// The list of entities is fixed for the walk, but destruction takes effect in the world
// immediately. A callback that may destroy entities other than its own therefore has to check
// IsAlive before reading components.
TEST(ForEachEntity, EntityDestroyedByAnEarlierCallIsStillHandedOverDead) {
    Ecs::World world;
    auto& filter = world.GetFilter<Ecs::Filter<CountRequest>>();
    const Ecs::Entity first = NewEntityWith(world, CountRequest{0});
    const Ecs::Entity second = NewEntityWith(world, CountRequest{1});
    std::vector<bool> aliveWhenVisited;
    ForEachEntity(filter, [&](Ecs::Entity e) {
        aliveWhenVisited.push_back(world.IsAlive(e));
        if (e == first) {
            world.Destroy(second);
        }
    });
    EXPECT_EQ(aliveWhenVisited, (std::vector<bool>{true, false}));
    EXPECT_EQ(filter.GetEntitiesCount(), 1u);
}

TEST(ForEachEntity, ActionThatThrowsStopsTheWalkUnlocksAndPropagates) {
    Ecs::World world;
    auto& filter = world.GetFilter<Ecs::Filter<CountRequest>>();
    const Entities start = {NewEntityWith(world, CountRequest{0}),
                            NewEntityWith(world, CountRequest{1}),
                            NewEntityWith(world, CountRequest{2})};
    Entities visited;
    EXPECT_THROW(ForEachEntity(filter,
                               [&](Ecs::Entity e) {
                                   visited.push_back(e);
                                   // Removing the only component also destroys the entity, so two
                                   // departures are pending in the filter when the second call
                                   // throws.
                                   world.Del<CountRequest>(e);
                                   if (visited.size() == 2) {
                                       throw std::runtime_error("second");
                                   }
                               }),
                 std::runtime_error);
    EXPECT_EQ(visited, (Entities{start[0], start[1]})) << "the third is not visited";
    EXPECT_FALSE(filter.IsLocked());
    EXPECT_EQ(filter.GetEntitiesCount(), 1u) << "exits recorded before the throw are applied";
    // Applying the two departures to [0, 1, 2] moves the last into the first gap, giving [2, 1],
    // and then drops 1, leaving just the entity that was not visited.
    EXPECT_EQ(filter.GetEntity(0), start[2]);
}

}  // namespace

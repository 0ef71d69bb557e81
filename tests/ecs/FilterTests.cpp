/*
 * Checks how filters keep their lists of matching entities up to date as components come and go.
 * Outside a walk a change shows at once: an entering entity is appended, and a leaving one is
 * replaced by the last. During a walk the filter is locked, so changes are recorded and then
 * applied in order when the last lock is released. The tests compare whole lists, order included,
 * because callers read entities and components by index.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ecs/Ecs.h"

namespace {

struct A {
    int Value = 0;
};
struct B {
    float Value = 0;
};
struct C {
    int Value = 0;
};
struct MarkTag {};

using Entities = std::vector<Ecs::Entity>;

// Copies the entities in filter order, so a test can compare positions as well as membership.
Entities Contents(const Ecs::FilterBase& filter) {
    Entities out;
    for (std::size_t i = 0; i < filter.GetEntitiesCount(); ++i) {
        out.push_back(filter.GetEntity(i));
    }
    return out;
}

class FilterTest : public ::testing::Test {
  protected:
    Ecs::Entity Make(int value) {
        const Ecs::Entity e = world.NewEntity();
        world.Set(e, A{value});
        return e;
    }
    Ecs::World world;
    // Created before the test makes its first entity, so this filter is filled by later changes
    // and not by a scan of existing entities.
    Ecs::Filter<A>& filterA = world.GetFilter<Ecs::Filter<A>>();
};

TEST_F(FilterTest, MembershipFollowsIncludeAndExcludeLists) {
    auto& withB = world.GetFilter<Ecs::Filter<A, B>>();
    auto& withoutC = world.GetFilter<Ecs::Filter<A>::Exclude<C>>();
    const Ecs::Entity e = world.NewEntity();
    struct Row {
        const char* step;
        void (*apply)(Ecs::World&, Ecs::Entity);
        bool inA, inAB, inANotC;
    };
    // The rows build on each other, as they act on one entity in turn. After "add C" it carries A,
    // B and C, so it is in the first two filters but not in the one that excludes C. The last row
    // takes away its only remaining component, which also destroys it.
    const Row rows[] = {
        {"add B", [](Ecs::World& w, Ecs::Entity x) { w.Add<B>(x); }, false, false, false},
        {"add A", [](Ecs::World& w, Ecs::Entity x) { w.Add<A>(x); }, true, true, true},
        {"add C", [](Ecs::World& w, Ecs::Entity x) { w.Add<C>(x); }, true, true, false},
        {"del B", [](Ecs::World& w, Ecs::Entity x) { w.Del<B>(x); }, true, false, false},
        {"del C", [](Ecs::World& w, Ecs::Entity x) { w.Del<C>(x); }, true, false, true},
        {"set A", [](Ecs::World& w, Ecs::Entity x) { w.Set(x, A{5}); }, true, false, true},
        {"del A", [](Ecs::World& w, Ecs::Entity x) { w.Del<A>(x); }, false, false, false},
    };
    for (const Row& row : rows) {
        row.apply(world, e);
        EXPECT_EQ(filterA.GetEntitiesCount(), row.inA ? 1u : 0u) << row.step;
        EXPECT_EQ(withB.GetEntitiesCount(), row.inAB ? 1u : 0u) << row.step;
        EXPECT_EQ(withoutC.GetEntitiesCount(), row.inANotC ? 1u : 0u) << row.step;
    }
}

TEST_F(FilterTest, OneFilterPerDistinctTypeList) {
    EXPECT_EQ(&world.GetFilter<Ecs::Filter<A>>(), &filterA);
    using AB = Ecs::Filter<A, B>;
    auto& ab = world.GetFilter<AB>();
    EXPECT_EQ(&world.GetFilter<AB>(), &ab);
    // The two filters have different types, so their addresses are compared through the common
    // base.
    EXPECT_NE(static_cast<Ecs::FilterBase*>(&world.GetFilter<Ecs::Filter<A>::Exclude<B>>()),
              static_cast<Ecs::FilterBase*>(&filterA));
}

TEST_F(FilterTest, EnteringAppendsAndLeavingMovesTheLastIntoTheGap) {
    const Entities e = {Make(0), Make(1), Make(2), Make(3)};
    EXPECT_EQ(Contents(filterA), e);
    world.Del<A>(e[1]);
    // From [0, 1, 2, 3], removing 1 moves 3 into its place. Destroying 0 next moves 2 to the
    // front, leaving [2, 3].
    EXPECT_EQ(Contents(filterA), (Entities{e[0], e[3], e[2]}));
    world.Destroy(e[0]);
    EXPECT_EQ(Contents(filterA), (Entities{e[2], e[3]}));
    const Ecs::Entity late = Make(9);
    EXPECT_EQ(Contents(filterA), (Entities{e[2], e[3], late}));
    EXPECT_EQ(filterA.Get1(2).Value, 9);
    // Index 0 now holds the entity made with 2, so the component access must have followed the
    // move as well.
    EXPECT_EQ(filterA.Get1(0).Value, 2);
}

TEST_F(FilterTest, FilterMadeLateHoldsExistingEntities) {
    const Ecs::Entity a = Make(1);
    const Ecs::Entity b = Make(2);
    world.Add<B>(a);
    world.Add<B>(b);
    world.Add<C>(b);
    // The filter lists B before A, so Get2 below yields the A component. The second entity matches
    // both but is kept out by its C.
    auto& late = world.GetFilter<Ecs::Filter<B, A>::Exclude<C>>();
    EXPECT_EQ(Contents(late), (Entities{a}));
    EXPECT_EQ(late.Get2(0).Value, 1) << "components come in the order of the include list";
}

TEST_F(FilterTest, ChangesDuringAWalkAreAppliedAfterItInTheOrderTheyHappened) {
    const Entities e = {Make(0), Make(1), Make(2)};
    Entities visited;
    Ecs::Entity added;
    for (const std::size_t i : filterA) {
        visited.push_back(filterA.GetEntity(i));
        if (i == 0) {
            added = Make(3);     // enters: recorded
            world.Del<A>(e[1]);  // leaves: recorded after the entry
            EXPECT_EQ(filterA.GetEntitiesCount(), 3u) << "the walk's view does not change";
        }
    }
    EXPECT_EQ(visited, e) << "exactly the entities present when the walk began";
    EXPECT_FALSE(filterA.IsLocked());
    // Entry first ([e0 e1 e2 added]), then the exit moves the last into e1's place.
    EXPECT_EQ(Contents(filterA), (Entities{e[0], added, e[2]}));
}

// The entry and the exit are both recorded and applied in turn, so they cancel out and only the
// first entity remains.
TEST_F(FilterTest, EntityThatEntersAndLeavesDuringAWalkIsNotThereAfterIt) {
    Make(0);
    for (const std::size_t i : filterA) {
        (void)i;
        const Ecs::Entity brief = Make(1);
        world.Destroy(brief);
    }
    EXPECT_EQ(filterA.GetEntitiesCount(), 1u);
}

TEST_F(FilterTest, IdReusedDuringAWalkEndsUpWithItsNewHandle) {
    const Ecs::Entity a = Make(0);
    const Ecs::Entity b = Make(1);
    Ecs::Entity reborn;
    for (const std::size_t i : filterA) {
        if (filterA.GetEntity(i) == a) {
            // The exit of b and the entry of its successor are both recorded under the same id.
            // Applied in order they give [a], then [a, reborn]; merging them by id alone could
            // leave the dead handle in the list.
            world.Destroy(b);
            reborn = Make(2);
            ASSERT_EQ(reborn.Id, b.Id);
        }
    }
    EXPECT_EQ(Contents(filterA), (Entities{a, reborn}));
    EXPECT_EQ(filterA.Get1(1).Value, 2);
}

TEST_F(FilterTest, OnlyTheLastLockAppliesChanges) {
    const Ecs::Entity a = Make(0);
    {
        // Held past the inner walk. When that walk ends one lock remains, so the removal of a
        // stays pending until this one goes out of scope.
        auto outer = filterA.Lock();
        for (const std::size_t i : filterA) {
            (void)i;
            world.Del<A>(a);
        }
        EXPECT_EQ(filterA.GetEntitiesCount(), 1u) << "still locked by the outer lock";
        EXPECT_TRUE(filterA.IsLocked());
    }
    EXPECT_EQ(filterA.GetEntitiesCount(), 0u);
}

TEST_F(FilterTest, WalkLeftByAnExceptionUnlocksAndApplies) {
    const Ecs::Entity a = Make(0);
    Make(1);
    EXPECT_THROW(
        {
            for (const std::size_t i : filterA) {
                (void)i;
                // The removal is pending when the exception leaves the loop, so the lock has to be
                // released by unwinding for it to take effect.
                world.Del<A>(a);
                throw std::runtime_error("boom");
            }
        },
        std::runtime_error);
    EXPECT_FALSE(filterA.IsLocked());
    EXPECT_EQ(filterA.GetEntitiesCount(), 1u);
}

TEST_F(FilterTest, AddingAnExcludedTypeDuringAWalkLeavesAfterIt) {
    auto& notB = world.GetFilter<Ecs::Filter<A>::Exclude<B>>();
    const Ecs::Entity a = Make(0);
    const Ecs::Entity b = Make(1);
    for (const std::size_t i : notB) {
        // Adding the excluded type makes each entity leave the filter being walked, yet both are
        // still reached because the departures wait for the end.
        world.Add<B>(notB.GetEntity(i));
    }
    EXPECT_TRUE(notB.IsEmpty());
    world.Del<B>(b);
    world.Del<B>(a);
    // Both left, so they come back in the order in which B was removed from them: b first, then a.
    EXPECT_EQ(Contents(notB), (Entities{b, a}));
}

TEST_F(FilterTest, EachVisitsInFilterOrderWithTheRightComponents) {
    // Holes and a moved entity break the ids into several runs.
    Entities e;
    for (int i = 0; i < 2100; ++i) {
        e.push_back(Make(i));
    }
    for (int i = 0; i < 2100; i += 7) {
        // Removes 300 of the 2100 entities. Each gap is filled by the entity then last in the
        // filter, so filter order no longer follows creation order.
        world.Del<A>(e[i]);
    }
    std::vector<int> byIndex;
    // The walk by index serves as the reference that Each must match, in both values and order.
    for (const std::size_t i : filterA) {
        byIndex.push_back(filterA.Get1(i).Value);
    }
    std::vector<int> byEach;
    filterA.Each([&](A& a) { byEach.push_back(a.Value); });
    EXPECT_EQ(byEach, byIndex);

    filterA.Each([](A& a) { a.Value *= 2; });
    // Each hands out references to the stored components, so doubling through them must be visible
    // in a later read by index.
    EXPECT_EQ(filterA.Get1(5).Value, byIndex[5] * 2);
}

TEST_F(FilterTest, EachHandsOverEveryIncludedComponentIncludingTags) {
    auto& tagged = world.GetFilter<Ecs::Filter<A, MarkTag, B>>();
    for (int i = 0; i < 3; ++i) {
        const Ecs::Entity e = Make(i);
        world.Add<MarkTag>(e);
        world.Set(e, B{float(i) / 2});
    }
    std::vector<float> seen;
    tagged.Each([&](A& a, MarkTag&, B& b) { seen.push_back(float(a.Value) + b.Value); });
    // Each sum is i + i / 2, giving 0, 1.5 and 3, which would differ if the tag in the middle
    // shifted the components.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.5f, 3.0f}));
}

TEST_F(FilterTest, EachIsLockedAndSeesMembershipChangedSinceTheLastWalk) {
    Make(0);
    Make(1);
    int calls = 0;
    filterA.Each([&](A&) {
        ++calls;
        // Each call creates a matching entity. Without the lock the walk would keep meeting new
        // ones and not end; with it, two calls add two entities and the filter holds four
        // afterwards.
        Make(10);
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(filterA.GetEntitiesCount(), 4u);
    calls = 0;
    filterA.Each([&](A&) { ++calls; });
    EXPECT_EQ(calls, 4);
}

}  // namespace

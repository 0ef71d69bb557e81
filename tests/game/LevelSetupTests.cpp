/*
 * Runs the systems that set up a level over a fixture scene and checks what they leave in the
 * world and in the scene: agents in rings, trigger spheres, entities for groups, tents and rafts,
 * and numbered stair steps. Most tests call SetUpLevel first, then compare the world's filters
 * with the scene objects found by name. The last two tests need no scene and check the label
 * format and the ring arithmetic that the expected values above them rest on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "GameTestSupport.h"
#include "bridge/PhysicsBridge.h"
#include "ecs/Systems.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/CreateAllyAgentsSystem.h"
#include "game/CreateEnemyAgentsSystem.h"
#include "game/CreateTentsSystem.h"
#include "game/InitializeRaftsSystem.h"
#include "game/InitializeStairsSystem.h"
#include "game/IslandContainer.h"
#include "game/LevelComponents.h"
#include "game/Levels.h"
#include "game/RingLayout.h"
#include "game/StairMultiplier.h"
#include "game/StairStep.h"
#include "game/ViewScripts.h"

namespace {

using GameTest::Fixtures;
using GameTest::GameRun;
using testing::ElementsAre;

// The level's init systems alone, on a world of the test's, over the
// "levels" fixture: set 1 holds groups of 0, 1, 9, 12, 25 and 26 agents, a x3
// tent, two rafts and a hidden one, and ten steps in holders (one more
// hidden); set 2 a group of each kind, a tent, a raft and six steps.
class LevelSetup : public testing::Test, public GameRun {
  protected:
    // Call it once in a test: each call adds the five systems to the same group again.
    void SetUpLevel(int storedLevel) {
        Preferences().SetInt("CurrentLevel", storedLevel);
        Load(Fixtures / "levels");
        // What the start menu does first: only the level's set is shown.
        const int shown = Quellbank::Levels::GetLevelNumber(Preferences());
        // Has to come before Init, because the systems pass over pieces that are hidden at that
        // moment.
        for (int set = 1; set <= 3; ++set) {
            PlatformRoot(set)->Object().SetActive(set == shown);
        }
        systems.Add<Quellbank::InitializeStairsSystem>()
            .Add<Quellbank::InitializeRaftsSystem>()
            .Add<Quellbank::CreateAllyAgentsSystem>()
            .Add<Quellbank::CreateEnemyAgentsSystem>()
            .Add<Quellbank::CreateTentsSystem>();
        // Injected ahead of Init, so that settings and environment are there when the systems'
        // init code runs. Both come from the loaded scene, hence Load first.
        systems.Inject(*Gameplay().Settings()).Inject(*Gameplay().Environment());
        systems.Init();
    }

    template <class T>
    std::size_t Count() {
        return world.GetFilter<Ecs::Filter<T>>().GetEntitiesCount();
    }

    // Looks at the direct children of the set's root only and returns the first of that name. It
    // also works for a hidden set, since the root comes from the environment. A wrong name throws,
    // so the test fails with the name in the message rather than on a null reference.
    Engine::SceneObject& InSet(int set, const std::string& name) {
        Engine::Transform& root = *PlatformRoot(set);
        for (int i = 0; i < root.ChildCount(); ++i) {
            if (root.GetChild(i).Object().Name() == name) {
                return root.GetChild(i).Object();
            }
        }
        throw std::runtime_error("set " + std::to_string(set) + " has no " + name);
    }

    // Declared before the systems that are built on it, so it is destroyed after them. Both go
    // before the GameRun base unloads the scene.
    Ecs::World world;
    Ecs::Systems systems{world};
};

struct RingCase {
    int AgentsCount;
    // Agents on rings 1, 2, 3, ... besides the one in the centre.
    std::vector<int> RingAgents;
    // One more than the number of rings around the centre, which is the radius the next ring would
    // have: 12 agents fill ring 1 and part of ring 2, so 3. The enemy sphere is 1.5 times that,
    // 4.5.
    float AllySphere;
    float EnemySphere;
};

// A count of 0 still puts one agent in the centre, so it expects the same as 1. From there the
// centre counts towards the total: 26 is 1 + 8 + 16 + 1.
const RingCase RingCases[] = {
    {0, {}, 1.0f, 1.5f},      {1, {}, 1.0f, 1.5f},       {9, {8}, 2.0f, 3.0f},
    {12, {8, 3}, 3.0f, 4.5f}, {25, {8, 16}, 3.0f, 4.5f}, {26, {8, 16, 1}, 4.0f, 6.0f},
};

// Each agent in spawn order (its place among the group's children), near the
// slot it was given: the centre, then ring k's slots from local +x towards +z.
template <class View, class AgentComponent, class ReferenceOf>
void ExpectRings(Ecs::World& world, Engine::SceneObject& group, const RingCase& ring,
                 float sphereRadius, ReferenceOf reference) {
    SCOPED_TRACE(group.Name());
    // Radius, slot and number of slots on the ring. The centre counts as one slot, so its angle
    // below is 0 / 1 and not a division by zero.
    std::vector<std::tuple<float, int, int>> slots{{0.0f, 0, 1}};
    for (std::size_t k = 0; k < ring.RingAgents.size(); ++k) {
        for (int slot = 0; slot < ring.RingAgents[k]; ++slot) {
            // A ring keeps its full 8 * k slots even when partly filled. The three agents left
            // over from 12 stand at slots 0, 1 and 2 of 16, that is at 0, 22.5 and 45 degrees, not
            // spread around the circle.
            slots.emplace_back(static_cast<float>(k + 1), slot, 8 * static_cast<int>(k + 1));
        }
    }
    const Engine::Transform& transform = group.GetTransform();
    // Must stop here on a mismatch, since the loop uses the child's index to read slots.
    ASSERT_EQ(transform.ChildCount(), static_cast<int>(slots.size()));
    for (int i = 0; i < transform.ChildCount(); ++i) {
        const auto [radius, slot, count] = slots[static_cast<std::size_t>(i)];
        const double angle = 2.0 * M_PI * slot / count;
        const glm::vec3 at = transform.GetChild(i).LocalPosition();
        EXPECT_FLOAT_EQ(at.y, 0.1f) << "agent " << i;
        // Each agent may stand up to 0.3 off its slot on either axis; the rest is for rounding.
        // Neighbours on ring 1 differ by 0.707 on one axis, so two agents in swapped order would
        // still fail.
        EXPECT_NEAR(at.x, radius * std::cos(angle), 0.3001) << "agent " << i;
        EXPECT_NEAR(at.z, radius * std::sin(angle), 0.3001) << "agent " << i;
        const Engine::Ref<View> view = transform.GetChild(i).Object().GetComponent<View>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(world.Has<AgentComponent>(view->Entity)) << "agent " << i;
        // The link has to hold both ways: the view names its entity, and that entity's component
        // names the same view.
        EXPECT_TRUE(reference(world.Get<AgentComponent>(view->Entity)) == view);
    }
    const Engine::Ref<Engine::SphereCollider> sphere = group.GetComponent<Engine::SphereCollider>();
    ASSERT_TRUE(sphere);
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_EQ(sphere->Center(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(sphere->Radius(), sphereRadius);
}

TEST_F(LevelSetup, GroupsStandInRingsInsideATriggerSphere) {
    SetUpLevel(1);
    // One setup serves all cases, as the set holds a group for each count, named after it:
    // "Allies12", "Enemies12".
    for (const RingCase& ring : RingCases) {
        const std::string suffix = std::to_string(ring.AgentsCount);
        ExpectRings<Quellbank::AllyAgent, Quellbank::AllyAgentComponent>(
            world, InSet(1, "Allies" + suffix), ring, ring.AllySphere,
            [](const Quellbank::AllyAgentComponent& c) { return c.AllyAgentReference; });
        ExpectRings<Quellbank::EnemyAgent, Quellbank::EnemyAgentComponent>(
            world, InSet(1, "Enemies" + suffix), ring, ring.EnemySphere,
            [](const Quellbank::EnemyAgentComponent& c) { return c.EnemyAgentReference; });
    }
    // 1 + 1 + 9 + 12 + 25 + 26 of each kind.
    EXPECT_EQ(Count<Quellbank::AllyAgentComponent>(), 74u);
    EXPECT_EQ(Count<Quellbank::EnemyAgentComponent>(), 74u);
}

TEST_F(LevelSetup, EveryPieceGetsAnEntityAndOnlyAgentsAndRaftsKeepTheirs) {
    SetUpLevel(1);

    auto& allies = world.GetFilter<Ecs::Filter<Quellbank::AlliesComponent>>();
    std::vector<int> allyCounts;
    for (const std::size_t i : allies) {
        allyCounts.push_back(allies.Get1(i).AgentsCount);
        // The authored count is kept as it is: the group of 0 stays at 0 although one agent was
        // spawned for it.
        EXPECT_EQ(allies.Get1(i).AlliesReference->AgentsCount, allies.Get1(i).AgentsCount);
        EXPECT_TRUE(allies.Get1(i).AlliesReference->Entity.IsNull());
    }
    // Also fixes the order in which the groups got their entities, which the index 5 for the enemy
    // group of 26 below relies on.
    EXPECT_THAT(allyCounts, ElementsAre(0, 1, 9, 12, 25, 26));
    auto& enemies = world.GetFilter<Ecs::Filter<Quellbank::EnemiesComponent>>();
    ASSERT_EQ(enemies.GetEntitiesCount(), 6u);
    EXPECT_EQ(enemies.Get1(5).AgentsCount, 26);
    EXPECT_TRUE(enemies.Get1(5).EnemiesReference->Entity.IsNull());

    auto& tents = world.GetFilter<Ecs::Filter<Quellbank::TentComponent>>();
    ASSERT_EQ(tents.GetEntitiesCount(), 1u);
    EXPECT_EQ(tents.Get1(0).Multiplier, 3.0f);
    EXPECT_TRUE(tents.Get1(0).TentReference->Entity.IsNull());

    // The hidden raft is not found.
    auto& rafts = world.GetFilter<Ecs::Filter<Quellbank::RaftComponent>>();
    ASSERT_EQ(rafts.GetEntitiesCount(), 2u);
    for (const std::size_t i : rafts) {
        const Quellbank::RaftComponent& raft = rafts.Get1(i);
        EXPECT_EQ(raft.XOffsetPerFrame, 0.0f);
        // Unlike groups and tents, a raft can be traced from the scene object back to its entity.
        EXPECT_EQ(raft.RaftReference->Entity, rafts.GetEntity(i));
        EXPECT_EQ(raft.RaftReference->Object().Name(), "Raft");
    }
}

TEST_F(LevelSetup, TheHiddenSetsPiecesGetNoEntityAndNoAgent) {
    SetUpLevel(1);
    for (const char* name : {"Allies", "Enemies"}) {
        Engine::SceneObject& group = InSet(2, name);
        EXPECT_EQ(group.GetTransform().ChildCount(), 0) << name;
        EXPECT_FALSE(group.GetComponent<Engine::Collider>()) << name;
    }
    EXPECT_TRUE(InSet(2, "Raft").GetComponent<Quellbank::Raft>()->Entity.IsNull());
    // Set 1's groups alone; set 2 taken in as well would make 7 here and 2 tents below.
    EXPECT_EQ(Count<Quellbank::AlliesComponent>(), 6u);
    EXPECT_EQ(Count<Quellbank::TentComponent>(), 1u);
    // The true asks for inactive steps too. Without it the hidden set would yield none and the
    // loop would check nothing.
    for (const Engine::Ref<Quellbank::StairStep>& step :
         InSet(2, "Stairs").GetComponentsInChildren<Quellbank::StairStep>(true)) {
        EXPECT_EQ(step->MultiplierLabel()->GetText(), "");
        EXPECT_FALSE(step->GetComponent<Pellorin::SceneBridge::TriggerEnterTracker>());
    }
}

TEST_F(LevelSetup, StepsAreNumberedInHierarchyOrderInSinglePrecision) {
    SetUpLevel(1);
    std::vector<std::string> labels;
    std::vector<float> multipliers;
    for (const Engine::Ref<Quellbank::StairStep>& step :
         InSet(1, "Stairs").GetComponentsInChildren<Quellbank::StairStep>()) {
        labels.push_back(step->MultiplierLabel()->GetText());
        multipliers.push_back(step->Multiplier);
        EXPECT_TRUE(step->GetComponent<Pellorin::SceneBridge::TriggerEnterTracker>());
    }
    // The hidden step uses up no number: the visible one after it reads x1.4, not x1.6.
    EXPECT_THAT(labels, ElementsAre("x1.0", "x1.2", "x1.4", "x1.6", "x1.8", "x2.0", "x2.2", "x2.4",
                                    "x2.6", "x2.8"));
    ASSERT_EQ(multipliers.size(), 10u);
    EXPECT_EQ(multipliers[0], 1.0f);
    // Nine additions of 0.2 in single precision, not 2.8.
    EXPECT_EQ(multipliers[9], 2.8000004f);
    // Shows that the two literals are different floats, so the exact comparison above really tells
    // repeated addition from a rounded 2.8.
    EXPECT_NE(multipliers[9], 2.8f);

    // The hidden step between the second and the third is passed over.
    const auto all = InSet(1, "Stairs").GetComponentsInChildren<Quellbank::StairStep>(true);
    ASSERT_EQ(all.size(), 11u);
    EXPECT_FALSE(all[2]->Object().ActiveSelf());
    EXPECT_EQ(all[2]->MultiplierLabel()->GetText(), "");
    EXPECT_FALSE(all[2]->GetComponent<Pellorin::SceneBridge::TriggerEnterTracker>());
}

TEST_F(LevelSetup, SixStepsOfTheSecondSetReadOneToTwo) {
    SetUpLevel(2);
    std::vector<std::string> labels;
    for (const Engine::Ref<Quellbank::StairStep>& step :
         InSet(2, "Stairs").GetComponentsInChildren<Quellbank::StairStep>()) {
        labels.push_back(step->MultiplierLabel()->GetText());
    }
    EXPECT_THAT(labels, ElementsAre("x1.0", "x1.2", "x1.4", "x1.6", "x1.8", "x2.0"));
    EXPECT_EQ(Count<Quellbank::TentComponent>(), 1u);
    // Set 2's own ally group, one in the centre and four on ring 1; none of the 74 agents of set
    // 1.
    EXPECT_EQ(Count<Quellbank::AllyAgentComponent>(), 5u);
}

TEST_F(LevelSetup, AnIslandContainerShowsOnlyTheVariantItAsksFor) {
    // No system is set up and no frame is run: loading the scene is enough for the containers to
    // switch their islands.
    Load(Fixtures / "levels");
    // Authored the other way round in both containers.
    const auto show = [&](const std::string& name) {
        // ActiveSelf reads the island's own switch, so the result doesn't depend on whether the
        // platform set above it is shown.
        const auto container = InSet(1, name).GetComponent<Quellbank::IslandContainer>();
        return std::pair(container->FullIsland()->Object().ActiveSelf(),
                         container->WithPitIsland()->Object().ActiveSelf());
    };
    EXPECT_EQ(show("PitIslands"), std::pair(false, true));
    EXPECT_EQ(show("FullIslands"), std::pair(true, false));
}

// 1.25 and 2.75 are exact in binary, so they are true halves. Rounding halves to even would turn
// 1.25 into x1.2; away from zero gives x1.3, and x-1.3 for the negative.
TEST(StairMultiplierLabel, OneDecimalWithAPointAndHalvesAwayFromZero) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "x1.0"},  {1.2f, "x1.2"},   {2.8000004f, "x2.8"}, {1.25f, "x1.3"},
        {2.75f, "x2.8"}, {10.0f, "x10.0"}, {0.04f, "x0.0"},      {-1.25f, "x-1.3"},
    };
    for (const auto& [value, label] : cases) {
        EXPECT_EQ(Quellbank::StairMultiplier::Label(value), label) << value;
    }
}

TEST(RingLayout, LaysTheCentreThenFullRingsThenWhatIsLeft) {
    using Ring = std::tuple<float, int, int>;
    // Radius, slots of the full ring, and how many of them stay empty. For 12 agents the centre
    // and ring 1 take 9, so 3 of ring 2's 16 slots are used and 13 are deducted. A negative count
    // still lays the centre.
    const std::pair<int, std::vector<Ring>> cases[] = {
        {-3, {{0.0f, 1, 0}}},
        {1, {{0.0f, 1, 0}}},
        {9, {{0.0f, 1, 0}, {1.0f, 8, 0}}},
        {12, {{0.0f, 1, 0}, {1.0f, 8, 0}, {2.0f, 16, 13}}},
        {26, {{0.0f, 1, 0}, {1.0f, 8, 0}, {2.0f, 16, 0}, {3.0f, 24, 23}}},
    };
    for (const auto& [agents, expected] : cases) {
        std::vector<Ring> rings;
        const float next =
            Quellbank::RingLayout::Lay(agents, [&](float radius, int count, int deductible) {
                rings.emplace_back(radius, count, deductible);
            });
        EXPECT_EQ(rings, expected) << agents;
        // Lay returns the first radius not used, which equals the number of rings with the centre
        // counted; RingsFor leaves the centre out. For 26 agents that is 4 and 3.
        EXPECT_EQ(next, static_cast<float>(expected.size())) << agents;
        EXPECT_EQ(Quellbank::RingLayout::RingsFor(agents), static_cast<int>(expected.size()) - 1);
    }
    // Slot 2 of 16 is an eighth of a turn, 45 degrees, so both coordinates come to about 1.414 at
    // radius 2.
    const glm::vec2 slot = Quellbank::RingLayout::SlotPoint(2.0f, 2, 16);
    EXPECT_NEAR(slot.x, 2.0 * std::cos(M_PI / 4), 1e-6);
    EXPECT_NEAR(slot.y, 2.0 * std::sin(M_PI / 4), 1e-6);
}

}  // namespace

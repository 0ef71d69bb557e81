#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <vector>

#include "FinaleSupport.h"
#include "bridge/PhysicsBridge.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/RigidBody.h"
#include "game/Confetti.h"
#include "game/CounterLabel.h"
#include "game/Levels.h"

namespace {

using FinaleTest::Finale;
using Pyramid = Quellbank::CreateStairsPyramidSystem::Pyramid;

// ---------------------------------------------------------------- the plan

struct PlanCase {
    int Count;
    Pyramid Plan;  // X1, X3, X5, X7, X9, X11
};

const PlanCase PlanCases[] = {
    // One agent is always kept for the top; an empty crowd still gets it.
    {-3, {1, 0, 0, 0, 0, 0}},
    {0, {1, 0, 0, 0, 0, 0}},
    {1, {1, 0, 0, 0, 0, 0}},
    {2, {2, 0, 0, 0, 0, 0}},
    // A row of 3 needs 3 besides the top: three single rows, not one of 3.
    {3, {3, 0, 0, 0, 0, 0}},
    {4, {1, 1, 0, 0, 0, 0}},
    {10, {1, 0, 0, 0, 1, 0}},
    {12, {1, 0, 0, 0, 0, 1}},
    // The one left over after the row of 3 stands alone on the top one.
    {25, {2, 1, 0, 0, 1, 1}},
    {36, {1, 1, 1, 1, 1, 1}},
    {50, {1, 2, 1, 1, 1, 2}},
    {100, {3, 2, 2, 3, 3, 3}},
};

TEST(StairsPyramidPlan, RowsOfEachWidthForACrowd) {
    for (const PlanCase& c : PlanCases) {
        EXPECT_EQ(Quellbank::CreateStairsPyramidSystem::BuildPyramid(c.Count), c.Plan)
            << c.Count << " agents:\n"
            << Quellbank::CreateStairsPyramidSystem::BuildPyramid(c.Count).ToString();
    }
}

TEST(StairsPyramidPlan, EveryAgentOfAnyCrowdGetsAPlace) {
    for (int count = 1; count <= 1000; ++count) {
        const Pyramid plan = Quellbank::CreateStairsPyramidSystem::BuildPyramid(count);
        EXPECT_EQ(plan.X1 + 3 * plan.X3 + 5 * plan.X5 + 7 * plan.X7 + 9 * plan.X9 + 11 * plan.X11,
                  count);
    }
}

TEST(StairsPyramidPlan, ReadsAsOneLinePerWidthNarrowestFirst) {
    EXPECT_EQ(Quellbank::CreateStairsPyramidSystem::BuildPyramid(100).ToString(),
              "X1 3\nX3 2\nX5 2\nX7 3\nX9 3\nX11 3\n");
}

// --------------------------------------------------------------- the tower

struct TowerCase {
    int Count;
    // Row widths, bottom to top.
    std::vector<int> Rows;
    float Seconds;
};

const TowerCase TowerCases[] = {
    {1, {1}, 12.0f},
    {3, {1, 1, 1}, 12.0f},
    {4, {3, 1}, 6.0f},
    {12, {11, 1}, 2.0f},
    {25, {11, 9, 3, 1, 1}, 2.4f},
    {36, {11, 9, 7, 5, 3, 1}, 2.0f},
    // Higher than any set's stairs.
    {100, {11, 11, 11, 9, 9, 9, 7, 7, 7, 5, 5, 3, 3, 1, 1, 1}, 1.92f},
};

// Where each agent ends, in filter order, and when its move ends after the
// move began: agents move one at a time, each row taking 12 / N seconds.
struct Place {
    glm::vec3 At;
    float Arrives;
};
std::vector<Place> Places(const TowerCase& tower) {
    std::vector<Place> places;
    float time = 0.0f;
    for (std::size_t row = 0; row < tower.Rows.size(); ++row) {
        const int width = tower.Rows[row];
        for (int k = 0; k < width; ++k) {
            time += 12.0f / static_cast<float>(tower.Count) / static_cast<float>(width);
            places.push_back(
                {{static_cast<float>(k - (width - 1) / 2), 1.0f + 2.5f * row, 0.0f}, time});
        }
    }
    return places;
}

class Tower : public Finale, public testing::WithParamInterface<TowerCase> {};

TEST_P(Tower, TheCrowdIsStackedIntoCentredRowsOneAgentAfterAnother) {
    const TowerCase& tower = GetParam();
    Build(1, false);
    const auto agents = SpawnCrowd(tower.Count, 185.0f);
    // Settled on the ground, as a crowd that has run there.
    RunFor(1.0f);
    std::vector<glm::vec3> starts;
    for (const auto& agent : agents) {
        starts.push_back(agent->GetTransform().LocalPosition());
    }
    EnterStairs();
    runtime.RunFrame();
    const double begun = runtime.GetTime().GameTime();

    // Every agent at once, not when its own move begins: no more contacts of
    // its own and no more falling.
    for (const auto& agent : agents) {
        EXPECT_FALSE(agent->GetComponent<Pellorin::SceneBridge::TriggerEnterTracker>());
        EXPECT_FALSE(agent->GetComponent<Pellorin::SceneBridge::CollisionEnterTracker>());
        EXPECT_FALSE(agent->GetComponent<Engine::RigidBody>()->UseGravity());
    }

    // Each move begins as the one before ends; an eased move leaves its start
    // at once, so the frame in which an agent first stirs tells when.
    const std::vector<Place> places = Places(tower);
    ASSERT_EQ(places.size(), agents.size());
    const float lastMove = 12.0f / static_cast<float>(tower.Count);
    std::vector<float> stirred(agents.size(), -1.0f);
    bool lastSeenMidway = false;
    while (runtime.GetTime().GameTime() < begun + tower.Seconds + 0.1) {
        // The tweens of a frame advance by its delta after its update.
        const float elapsed = static_cast<float>(runtime.GetTime().GameTime() - begun) + Frame;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 at = agents[i]->GetTransform().LocalPosition();
            if (stirred[i] < 0.0f && glm::distance(at, starts[i]) > 1e-4f) {
                stirred[i] = elapsed;
            }
        }
        if (!lastSeenMidway && elapsed >= tower.Seconds - lastMove / 2.0f) {
            // Halfway through its eased move, a quarter of the way is left.
            const glm::vec3 at = agents.back()->GetTransform().LocalPosition();
            EXPECT_GT(glm::distance(at, places.back().At),
                      0.1f * glm::distance(starts.back(), places.back().At));
            lastSeenMidway = true;
        }
        runtime.RunFrame();
    }
    EXPECT_TRUE(lastSeenMidway);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("agent " + std::to_string(i));
        const float begins = i == 0 ? 0.0f : places[i - 1].Arrives;
        EXPECT_GT(stirred[i], begins - 1e-3f);
        EXPECT_LE(stirred[i], begins + Frame + 1e-3f);
    }

    // In place by the end, and hanging there without gravity.
    for (const float wait : {0.0f, 0.5f}) {
        RunFor(wait);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            EXPECT_LT(glm::distance(agents[i]->GetTransform().LocalPosition(), places[i].At), 1e-4f)
                << "agent " << i << " after " << wait << " s more";
        }
    }
    EXPECT_EQ(Count("MoveAgentsToStairsRequest"), 1u);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

INSTANTIATE_TEST_SUITE_P(Crowds, Tower, testing::ValuesIn(TowerCases),
                         [](const testing::TestParamInfo<TowerCase>& info) {
                             return std::to_string(info.param.Count) + "Agents";
                         });

TEST_F(Finale, AnAgentStillBouncingHangsStillAtItsPlace) {
    Build(1, false);
    const auto agents = SpawnCrowd(1, 185.0f);
    RunFor(1.0f);
    agents[0]->GetComponent<Engine::RigidBody>()->SetVelocity({0.2f, 0.5f, 0.3f});
    EnterStairs();
    RunFor(12.0f + Frame);
    for (int second = 0; second < 2; ++second) {
        EXPECT_LT(glm::distance(agents[0]->GetTransform().LocalPosition(), {0.0f, 1.0f, 0.0f}),
                  1e-4f)
            << "after " << second << " s more";
        RunFor(1.0f);
    }
}

// ------------------------------------------------------ level and confetti

struct LevelCase {
    int Stored;
    int Raised;
};

class StoredLevel : public Finale, public testing::WithParamInterface<LevelCase> {};

TEST_P(StoredLevel, GoesUpOnceAtTheFinishAndIsSavedAtOnce) {
    Build(GetParam().Stored);
    SpawnCrowd(4, 185.0f);
    MakeCameraOffset({0.0f, 12.0f, -10.0f});
    EnterStairs();
    runtime.RunFrame();
    // Raised while the march has only begun, and already on disk.
    EXPECT_EQ(Count("MoveAgentsToStairsRequest"), 1u);
    EXPECT_EQ(Preferences().GetInt(Quellbank::Levels::CurrentLevelKey, 0), GetParam().Raised);
    EXPECT_EQ(Engine::Preferences(PreferencesFile()).GetInt(Quellbank::Levels::CurrentLevelKey, 0),
              GetParam().Raised);

    RunFor(3.0f);
    EXPECT_EQ(Preferences().GetInt(Quellbank::Levels::CurrentLevelKey, 0), GetParam().Raised);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

// Each shows platform set 1; the largest level cannot go further.
INSTANTIATE_TEST_SUITE_P(Levels, StoredLevel,
                         testing::Values(LevelCase{1, 2}, LevelCase{5, 6},
                                         LevelCase{INT_MAX, INT_MAX}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return "Stored" + std::to_string(info.index);
                         });

TEST_F(Finale, TheShownSetsConfettiBurstsPairAfterPairBeforeTheLevelGoesUp) {
    Build(1, false);
    SpawnCrowd(4, 185.0f);
    const Engine::Ref<Quellbank::Confetti> confetti =
        PlatformRoot(1)->Object().GetComponentInChildren<Quellbank::Confetti>();
    ASSERT_EQ(confetti->Particles.size(), 3u);
    const std::size_t routines = Scene().Routines().Count();
    const double delay = Settings().DelayBetweenConfetti();
    ASSERT_GT(delay, 2.0 * Frame);

    EnterStairs();
    runtime.RunFrame();
    const double begun = runtime.GetTime().GameTime();
    EXPECT_EQ(Scene().Routines().Count(), routines + 1);

    // When each effect began to emit, by the game time of its frame.
    std::map<const Engine::ParticleEffect*, double> began;
    const auto look = [&] {
        for (const Quellbank::ParticleSystemPair& pair : confetti->Particles) {
            for (const Engine::Ref<Engine::ParticleEffect>& effect : {pair.First, pair.Second}) {
                if (effect->IsEmitting() && !began.contains(effect.Get())) {
                    began[effect.Get()] = runtime.GetTime().GameTime() - begun;
                }
            }
        }
    };
    look();
    double ended = -1.0;
    while (ended < 0.0 && runtime.GetTime().GameTime() < begun + 2.0) {
        runtime.RunFrame();
        look();
        if (Scene().Routines().Count() == routines) {
            ended = runtime.GetTime().GameTime() - begun;
        }
    }

    // The first pair in the finish's own run phase, then each one a delay
    // after the one before (a wait ends in the first frame after it is over).
    std::vector<double> pairs;
    for (const Quellbank::ParticleSystemPair& pair : confetti->Particles) {
        ASSERT_TRUE(began.contains(pair.First.Get()));
        ASSERT_TRUE(began.contains(pair.Second.Get()));
        EXPECT_EQ(began[pair.First.Get()], began[pair.Second.Get()]);
        pairs.push_back(began[pair.First.Get()]);
    }
    // After the last pair, one more wait and the routine is done.
    pairs.push_back(ended);
    EXPECT_EQ(pairs[0], 0.0);
    for (std::size_t k = 1; k < pairs.size(); ++k) {
        EXPECT_GE(pairs[k] - pairs[k - 1], delay - 1e-6) << "after pair " << k;
        EXPECT_LE(pairs[k] - pairs[k - 1], delay + Frame + 1e-6) << "after pair " << k;
    }
    // The level went up to 2 in the same run phase; set 2's bursts stay still.
    for (const Engine::Ref<Engine::ParticleEffect>& effect :
         PlatformRoot(2)->Object().GetComponentsInChildren<Engine::ParticleEffect>(true)) {
        EXPECT_FALSE(effect->IsPlaying());
    }
}

TEST_F(Finale, OnlyTheCrowdsOwnLabelIsHidden) {
    Build(1, false);
    SpawnCrowd(4, 185.0f);
    Engine::Transform& labels = Environment().CanvasEnv().CounterLabelsContainer()->GetTransform();
    const auto label = [&](const Engine::Ref<Quellbank::CounterLabelPlace>& place) {
        const Engine::Ref<Quellbank::CounterLabel> widget =
            Scene()
                .Instantiate(*Settings().CounterLabelTemplate(), &labels)
                ->GetComponent<Quellbank::CounterLabel>();
        Pellorin::WorldExtensions::NewEntityWith(
            world, Quellbank::CounterLabelComponent{widget, place, place->FollowTarget()});
        return widget;
    };
    const auto crowd = label(Environment().PlayerAgentsCounterLabelPlace());
    const auto group =
        label(PlatformRoot(1)->Object().GetComponentInChildren<Quellbank::CounterLabelPlace>());
    // A crowd label whose widget has gone already is passed over.
    Engine::DestroyImmediate(label(Environment().PlayerAgentsCounterLabelPlace())->Object());

    EnterStairs();
    runtime.RunFrame();
    EXPECT_FALSE(crowd->Object().ActiveSelf());
    EXPECT_TRUE(group->Object().ActiveSelf());
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Finale, AnEmptyCrowdStillRaisesTheLevelAndStartsTheMarch) {
    Build(1);
    MakeCameraOffset({0.0f, 12.0f, -10.0f});
    EnterStairs();
    runtime.RunFrame();
    EXPECT_EQ(Preferences().GetInt(Quellbank::Levels::CurrentLevelKey, 0), 2);
    EXPECT_EQ(Count("MoveAgentsToStairsRequest"), 1u);
    RunFor(1.0f);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

}  // namespace

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <limits>
#include <string>
#include <vector>

#include "CrowdSupport.h"
#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/tween/Ease.h"
#include "game/ChangeAgentsCountSystem.h"

namespace {

using Quellbank::ChangeAgentsCountRequest;
using Quellbank::FinishGameRequest;
using Quellbank::PlayerAgentComponent;

constexpr float Jitter = 0.3001f;

// The colour a new agent's glow has after `updates` tween updates.
Engine::Color Glow(int updates) {
    return Engine::Lerp(Engine::Color::White(), Engine::Color::Black(),
                        Engine::Evaluate(Engine::DefaultEase, static_cast<float>(updates) / 30.0f));
}

void ExpectColor(const Engine::Color& actual, const Engine::Color& expected) {
    EXPECT_NEAR(actual.R, expected.R, 1e-5f);
    EXPECT_NEAR(actual.G, expected.G, 1e-5f);
    EXPECT_NEAR(actual.B, expected.B, 1e-5f);
    EXPECT_NEAR(actual.A, expected.A, 1e-5f);
}

// Near slot `slot` of a ring of `count` at `radius`, on the ground.
void ExpectNearSlot(const glm::vec3& target, float radius, int slot, int count) {
    const double angle = 2.0 * M_PI * slot / count;
    EXPECT_NEAR(target.x, radius * std::cos(angle), Jitter);
    EXPECT_EQ(target.y, 0.0f);
    EXPECT_NEAR(target.z, radius * std::sin(angle), Jitter);
}

// The crowd size system alone on the crowd fixture; the probe after it sees
// each agent's glow as the frame's run phase left it.
class CrowdSize : public CrowdTest::CrowdTestBase {
  protected:
    void SetUp() override {
        LoadCrowd();
        systems.Add<Quellbank::ChangeAgentsCountSystem>().Add<CrowdTest::Probe>(
            [this](Ecs::World&) {
                glowsInRun.clear();
                for (const PlayerAgentComponent& agent : Agents()) {
                    glowsInRun.push_back(Emission(agent));
                }
            });
        StartSystems();
    }

    // The renderer the glow belongs on: the first one, depth first.
    static Engine::MeshRenderer& Figure(const PlayerAgentComponent& agent) {
        return *agent.PlayerAgentReference->GetTransform()
                    .GetChild(0)
                    .GetChild(0)
                    .Object()
                    .GetComponent<Engine::MeshRenderer>();
    }
    static Engine::Color Emission(const PlayerAgentComponent& agent) {
        return Figure(agent).GetMaterial().GetColor("_EmissionColor");
    }
    static Engine::Color ShadowEmission(const PlayerAgentComponent& agent) {
        return agent.PlayerAgentReference->GetTransform()
            .GetChild(1)
            .Object()
            .GetComponent<Engine::MeshRenderer>()
            ->GetMaterial()
            .GetColor("_EmissionColor");
    }
    std::vector<glm::vec3> Targets() {
        std::vector<glm::vec3> targets;
        for (const PlayerAgentComponent& agent : Agents()) {
            targets.push_back(agent.TargetXZLocalPosition);
        }
        return targets;
    }

    std::vector<Engine::Color> glowsInRun;
};

TEST_F(CrowdSize, TheFirstAgentSpawnsUnderTheContainerAndGlowsWhiteToBlack) {
    Request(1);
    runtime.RunFrame();

    ASSERT_EQ(Count<PlayerAgentComponent>(), 1u);
    EXPECT_EQ(Count<ChangeAgentsCountRequest>(), 0u);
    const PlayerAgentComponent agent = Agents()[0];
    Engine::Transform& transform = agent.PlayerAgentReference->GetTransform();
    ASSERT_EQ(Container().ChildCount(), 1);
    EXPECT_EQ(&Container().GetChild(0), &transform);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
    // The view names its entity, and the entity its view.
    ASSERT_TRUE(world.Has<PlayerAgentComponent>(agent.PlayerAgentReference->Entity));
    EXPECT_TRUE(
        world.Get<PlayerAgentComponent>(agent.PlayerAgentReference->Entity).PlayerAgentReference ==
        agent.PlayerAgentReference);
    ExpectNearSlot(agent.TargetXZLocalPosition, 0.0f, 0, 1);

    ASSERT_EQ(glowsInRun.size(), 1u);
    EXPECT_EQ(glowsInRun[0], Engine::Color::White());
    ExpectColor(Emission(agent), Glow(1));
    Frames(14);
    ExpectColor(Emission(agent), Glow(15));
    Frames(15);
    EXPECT_EQ(Emission(agent), Engine::Color::Black());
    // Only the first renderer glows.
    const Engine::Transform& authored =
        Gameplay().Settings()->PlayerAgentTemplate()->Root().GetTransform();
    EXPECT_EQ(
        ShadowEmission(agent),
        authored.GetChild(1).Object().GetComponent<Engine::MeshRenderer>()->GetMaterial().GetColor(
            "_EmissionColor"));
}

TEST_F(CrowdSize, NineFromOneKeepTheCentreAndSpawnRingOneAtEighthTurns) {
    Request(1);
    runtime.RunFrame();
    const PlayerAgentComponent first = Agents()[0];
    const glm::vec3 firstAt = first.PlayerAgentReference->GetTransform().LocalPosition();

    // The offsets come from the runtime's random source, x before z for each
    // agent, so a seeded run lays out the same crowd.
    runtime.GetRandom().Reseed(7);
    Engine::Random mirror(7);
    Request(9);
    runtime.RunFrame();

    const std::vector<PlayerAgentComponent> agents = Agents();
    ASSERT_EQ(agents.size(), 9u);
    EXPECT_EQ(Container().ChildCount(), 9);
    EXPECT_TRUE(agents[0].PlayerAgentReference == first.PlayerAgentReference);
    EXPECT_EQ(agents[0].PlayerAgentReference->GetTransform().LocalPosition(), firstAt);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("agent " + std::to_string(i));
        const float radius = i == 0 ? 0.0f : 1.0f;
        const int slot = i == 0 ? 0 : static_cast<int>(i) - 1;
        const double angle = 2.0 * M_PI * slot / 8;
        const float jitterX = mirror.Range(-0.3f, 0.3f);
        const float jitterZ = mirror.Range(-0.3f, 0.3f);
        const glm::vec3 target = agents[i].TargetXZLocalPosition;
        EXPECT_NEAR(target.x, jitterX + radius * std::cos(angle), 1e-5);
        EXPECT_EQ(target.y, 0.0f);
        EXPECT_NEAR(target.z, jitterZ + radius * std::sin(angle), 1e-5);
        if (i > 0) {
            EXPECT_EQ(agents[i].PlayerAgentReference->GetTransform().LocalPosition(),
                      glm::vec3(0.0f, 1.0f, 0.0f));
            EXPECT_EQ(glowsInRun[i], Engine::Color::White());
            ExpectColor(Emission(agents[i]), Glow(1));
        }
    }
    // A reused agent does not glow again.
    ExpectColor(Emission(agents[0]), Glow(2));
}

TEST_F(CrowdSize, ThreeOfNineReformTheFirstThreeAndLeaveTheRest) {
    Request(9);
    runtime.RunFrame();
    const std::vector<glm::vec3> before = Targets();
    Request(3);
    runtime.RunFrame();

    const std::vector<glm::vec3> after = Targets();
    ASSERT_EQ(after.size(), 9u);
    EXPECT_EQ(Container().ChildCount(), 9);
    ExpectNearSlot(after[0], 0.0f, 0, 1);
    ExpectNearSlot(after[1], 1.0f, 0, 8);
    ExpectNearSlot(after[2], 1.0f, 1, 8);
    EXPECT_NE(after[1], before[1]);
    for (std::size_t i = 3; i < after.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "agent " << i;
    }
}

TEST_F(CrowdSize, TheSameSizeAgainDrawsFreshOffsetsForEveryAgent) {
    Request(40);
    runtime.RunFrame();
    const std::vector<glm::vec3> before = Targets();
    ASSERT_EQ(before.size(), 40u);
    Request(40);
    runtime.RunFrame();
    const std::vector<glm::vec3> after = Targets();
    ASSERT_EQ(after.size(), 40u);
    EXPECT_EQ(Container().ChildCount(), 40);
    // 1 + 8 + 16, and 15 of ring 3's 24 slots.
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i], before[i]) << "agent " << i;
    }
    ExpectNearSlot(after[39], 3.0f, 14, 24);
}

TEST_F(CrowdSize, NoAgentsOrFewerLosesAndMovesNobody) {
    Request(1);
    runtime.RunFrame();
    for (const int count : {0, -5}) {
        SCOPED_TRACE(count);
        const std::vector<glm::vec3> before = Targets();
        Request(count);
        runtime.RunFrame();
        auto& finish = FilterOf<FinishGameRequest>();
        ASSERT_EQ(finish.GetEntitiesCount(), 1u);
        EXPECT_EQ(finish.Get1(0).FinishGameVariant, Quellbank::FinishGameVariant::Lose);
        EXPECT_EQ(Count<ChangeAgentsCountRequest>(), 0u);
        EXPECT_EQ(Targets(), before);
        EXPECT_EQ(Container().ChildCount(), 1);
        world.DeleteAll<FinishGameRequest>();
    }
}

// The largest crowd itself is laid out in full and quietly; anything above it
// is held there with a warning that says what was asked for.
TEST_F(CrowdSize, TheLargestCrowdIsGivenAndALargerOneIsHeldThereWithAWarning) {
    constexpr int largest = Quellbank::ChangeAgentsCountSystem::MaximumAgentsCount;
    static_assert(largest == 5000);
    struct Case {
        int Asked;
        const char* Warning;
    };
    for (const Case c : {Case{largest, nullptr},
                         Case{largest + 1, "5001 agents was asked for; it is held at 5000"},
                         Case{std::numeric_limits<int>::max(),
                              "2147483647 agents was asked for; it is held at 5000"}}) {
        SCOPED_TRACE(c.Asked);
        Request(c.Asked);
        runtime.RunFrame();
        EXPECT_EQ(Count<PlayerAgentComponent>(), static_cast<std::size_t>(largest));
        EXPECT_EQ(Container().ChildCount(), largest);
        EXPECT_EQ(Count<FinishGameRequest>(), 0u);
        if (c.Warning == nullptr) {
            EXPECT_TRUE(log.Lines.empty());
        } else {
            ASSERT_EQ(log.Lines.size(), 1u);
            EXPECT_THAT(log.Lines[0], testing::HasSubstr(c.Warning));
        }
        log.Lines.clear();
    }
    // The outermost ring, 35 slots out, is the partial one: 4999 agents
    // around the centre fill 34 rings of 8k and 239 slots of the 280 of ring 35.
    ExpectNearSlot(Targets().back(), 35.0f, 238, 280);
}

// A request to lay the crowd out again is made at one size and carried out a
// run phase later: agents killed in between (a fight, the river) stay dead,
// and an emptied crowd is not spawned anew. A request for a size is kept.
TEST_F(CrowdSize, ALayoutAgainTakesTheCrowdAsItIsWhenCarriedOut) {
    struct Case {
        int Killed;
        bool Relayout;
        std::size_t After;
    };
    for (const Case c : {Case{2, true, 4u}, Case{6, true, 0u}, Case{2, false, 6u}}) {
        SCOPED_TRACE(std::to_string(c.Killed) + (c.Relayout ? " relayout" : " size"));
        world.DeleteAll<PlayerAgentComponent>();
        while (Container().ChildCount() > 0) {
            Container().GetChild(0).SetParent(nullptr);
        }
        Request(6);
        runtime.RunFrame();
        ASSERT_EQ(Count<PlayerAgentComponent>(), 6u);
        Pellorin::WorldExtensions::NewEntityWith(world, ChangeAgentsCountRequest{6, c.Relayout});
        for (int i = 0; i < c.Killed; ++i) {
            world.Destroy(FilterOf<PlayerAgentComponent>().GetEntity(0));
        }
        runtime.RunFrame();
        EXPECT_EQ(Count<PlayerAgentComponent>(), c.After);
        EXPECT_EQ(Count<FinishGameRequest>(), 0u) << "the empty crowd's loss is not this request's";
    }
}

TEST_F(CrowdSize, OneRequestPerFrameTheOthersWait) {
    Request(2);
    Request(5);
    runtime.RunFrame();
    EXPECT_EQ(Count<PlayerAgentComponent>(), 2u);
    auto& waiting = FilterOf<ChangeAgentsCountRequest>();
    ASSERT_EQ(waiting.GetEntitiesCount(), 1u);
    EXPECT_EQ(waiting.Get1(0).NewAgentsCount, 5);
    runtime.RunFrame();
    EXPECT_EQ(Count<PlayerAgentComponent>(), 5u);
    EXPECT_EQ(Count<ChangeAgentsCountRequest>(), 0u);
    runtime.RunFrame();
    EXPECT_EQ(Count<PlayerAgentComponent>(), 5u);
}

}  // namespace

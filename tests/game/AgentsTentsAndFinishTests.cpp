/*
 * Takes a small crowd through a tent and over the finish line at 60 frames a second and checks
 * what the interaction systems leave behind. A test lays out bare agents, starts a contact by hand
 * with Touch and lets time pass with Frames, then reads the outcome from the counts of tags and
 * from Requests. A tent ends in a request for a new crowd size, and the tests stop at that
 * request. Frame counts matter: the frame of the contact is the first of the tent's 90.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AgentsInteractionsSupport.h"
#include "engine/core/Scene.h"

namespace {

using InteractionsTest::ForwardRunner;
using InteractionsTest::Interactions;
using Quellbank::PlayerAgent;
using testing::ElementsAre;
using testing::IsEmpty;

// The fixture's tent takes 1 s to enter and 0.5 s to shake: 60 and 30 frames.
class TentsAndFinish : public Interactions {
  protected:
    void SetUp() override {
        Interactions::SetUp();
        // Off the centre and off the tent's x of 2, so that a container that keeps its line can be
        // told from one drawn to the tent or to zero.
        Container().SetPosition({-1.0f, 0.0f, 0.0f});
    }
    // Agents stand three to a row, 1 apart; the integer division picks the row. Agent 4 gets (1,
    // 0, 1), and the last of seven stands alone at (0, 0, 2).
    std::vector<Engine::Ref<PlayerAgent>> Crowd(int size) {
        std::vector<Engine::Ref<PlayerAgent>> crowd;
        for (int i = 0; i < size; ++i) {
            crowd.push_back(
                BareAgent({static_cast<float>(i % 3), 0.0f, static_cast<float>(i / 3)}));
        }
        return crowd;
    }
    // The place is the same for each tent and only the factor differs. As Touch raises the
    // contact, the distance between crowd and tent does not delay the start.
    Engine::Ref<Quellbank::Tent> MakeTent(int multiplier) {
        const auto tent = Box<Quellbank::Tent>("Tent", {2.0f, 0.0f, 20.0f}, {20.0f, 3.0f, 2.0f});
        tent->GetComponent<Quellbank::Tent>()->AgentsCountMultiplier = multiplier;
        return tent->GetComponent<Quellbank::Tent>();
    }

    GameTest::LogCapture log;
};

TEST_F(TentsAndFinish, ATentStopsTheCrowdTakesItInShakesAndMultipliesIt) {
    const auto crowd = Crowd(7);
    const Engine::Ref<Quellbank::Tent> tent = MakeTent(3);
    Touch(*crowd[0], tent->Object());
    Frames(1);
    // The collider goes off in the frame of the contact, while the tent itself must last through
    // the entering and the shake.
    EXPECT_FALSE(tent->GetComponent<Engine::Collider>()->Enabled());
    EXPECT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 1u);
    auto& stops = world.GetFilter<Ecs::Filter<Quellbank::SpeedMultiplierComponent>>();
    ASSERT_EQ(stops.GetEntitiesCount(), 1u);
    EXPECT_EQ(stops.Get1(0).Multiplier, 0.0f);

    // 1 + 59 = 60 frames, the whole second of entering.
    Frames(59);
    // The container's last step of its own move carries its agents a hair
    // past the place their moves ended at.
    for (const auto& agent : crowd) {
        const glm::vec3 at = agent->GetTransform().Position();
        EXPECT_NEAR(glm::distance(at, glm::vec3(2.0f, 0.0f, 20.0f)), 0.0f, 0.01f) << "inside";
    }
    // The container moves to the tent along z only; the agents cover the sideways part themselves.
    EXPECT_FLOAT_EQ(Container().Position().z, 20.0f);
    EXPECT_FLOAT_EQ(Container().Position().x, -1.0f) << "the crowd keeps its own line";

    bool shook = false;
    // Frames 61 to 89. The flag gathers over them, since a shake can pass through the rest scale
    // in a single frame.
    for (int frame = 0; frame < 29; ++frame) {
        Frames(1);
        shook = shook || tent->GetTransform().LocalScale() != glm::vec3(1.0f);
    }
    EXPECT_TRUE(shook);
    EXPECT_THAT(Requests(), IsEmpty()) << "one frame before the end of the shake";
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 1u);

    Frames(1);
    // 7 * 3 = 21: the request carries the new total, not the 14 agents to add.
    EXPECT_THAT(Requests(), ElementsAre(21));
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 0u) << "the crowd runs again";
    EXPECT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 0u) << "and re-forms";
    EXPECT_FALSE(tent) << "the tent went at the end of the frame";
    EXPECT_THAT(log.Lines, IsEmpty());
}

// The pair holds the tent's factor and the total asked for with a crowd of seven.
class TentFactor : public TentsAndFinish,
                   public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TentFactor, TheCrowdComesOutMultipliedByTheTentsFactor) {
    const auto crowd = Crowd(7);
    Touch(*crowd[0], MakeTent(GetParam().first)->Object());
    Frames(90);
    EXPECT_THAT(Requests(), ElementsAre(GetParam().second));
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 0u);
}

// A factor of 1 still stops and re-forms the crowd; 0 asks for an empty
// crowd, which the crowd's size change turns into a lost run.
INSTANTIATE_TEST_SUITE_P(Factors, TentFactor,
                         testing::Values(std::pair{1, 7}, std::pair{0, 0}, std::pair{100, 700}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             // gtest allows just letters, digits and underscores here, and names
                             // must differ within the suite, so no factor may appear twice.
                             return "Factor" + std::to_string(info.param.first);
                         });

TEST_F(TentsAndFinish, SeveralAgentsEnteringAtOnceMultiplyTheCrowdOnce) {
    const auto crowd = Crowd(7);
    const Engine::Ref<Quellbank::Tent> tent = MakeTent(3);
    Touch(*crowd[0], tent->Object());
    Touch(*crowd[1], tent->Object());
    Frames(1);
    // Each contact opens its own hold and its own stop, and each must be lifted again by the end.
    EXPECT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 2u);
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 2u);
    Frames(89);
    EXPECT_THAT(Requests(), ElementsAre(21, 21)) << "the same total: the crowd grows later";
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 0u);
    EXPECT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 0u);
    EXPECT_THAT(log.Lines, IsEmpty());
}

TEST_F(TentsAndFinish, AgentsLostInTheTentAreNotMultiplied) {
    const auto crowd = Crowd(7);
    Touch(*crowd[0], MakeTent(3)->Object());
    // Halfway through the entering. The crowd is counted when the tent ends, so six agents are
    // left to multiply: 6 * 3 = 18.
    Frames(30);
    world.Destroy(crowd[4]->Entity);
    Engine::Destroy(crowd[4]->Object());
    Frames(60);
    EXPECT_THAT(Requests(), ElementsAre(18));
}

// A raft landing may lift the ring-pull suspension early; should the stop
// itself be gone too, the tent still ends cleanly.
TEST_F(TentsAndFinish, ATentEndsCleanlyWhenItsStopWasLiftedBeforeIt) {
    const auto crowd = Crowd(2);
    Touch(*crowd[0], MakeTent(2)->Object());
    Frames(1);
    // With a single contact there is one stop, so index 0 is the tent's. The 89 frames left still
    // end on schedule, with 2 * 2 = 4.
    world.Destroy(world.GetFilter<Ecs::Filter<Quellbank::SpeedMultiplierComponent>>().GetEntity(0));
    Frames(89);
    EXPECT_THAT(Requests(), ElementsAre(4));
    EXPECT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 0u);
    EXPECT_THAT(log.Lines, IsEmpty());
}

TEST_F(TentsAndFinish, TheFinishLineEndsTheRunAndSlidesTheCrowdToTheStairs) {
    Container().SetPosition({3.0f, 0.0f, 0.0f});
    // Keeps z moving during the slide, which shows that the slide changes x alone.
    Container().Object().AddComponent<ForwardRunner>()->Speed = 6.0f;
    const auto crowd = Crowd(3);
    const auto line = Aside<Quellbank::FinishEffector>("FinishLine");
    Touch(*crowd[0], *line);
    Touch(*crowd[1], *line);
    Frames(1);
    // Calling back() on an empty vector is undefined, so this has to stop the test.
    ASSERT_FALSE(stairsEvents.empty());
    EXPECT_EQ(stairsEvents.back(), 1u) << "two contacts in one frame make one finish";
    EXPECT_EQ(Count<Quellbank::EnterStairsEvent>(), 0u) << "gone at the end of the run phase";
    EXPECT_EQ(Count<Quellbank::GameOverTag>(), 1u);
    EXPECT_FALSE(line->GetComponent<Quellbank::FinishEffector>());
    ASSERT_TRUE(line->GetComponent<Engine::Collider>()) << "the line itself stays";
    EXPECT_TRUE(line->GetComponent<Engine::Collider>()->Enabled());

    Frames(29);
    EXPECT_FLOAT_EQ(Container().Position().x, 0.0f);
    // 30 frames at 6 / 60 each make 3 units.
    EXPECT_NEAR(Container().Position().z, 30 * 6.0f / 60.0f, 1e-4f);

    // An agent that has not touched the line before, so a second finish could not be put down to a
    // repeated contact.
    Touch(*crowd[2], *line);
    Frames(1);
    EXPECT_EQ(stairsEvents.back(), 0u) << "a used line is plain ground";
    EXPECT_EQ(Count<Quellbank::GameOverTag>(), 1u);
}

}  // namespace

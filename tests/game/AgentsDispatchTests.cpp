/*
 * Contacts are reported by hand with Touch and Hit, or made by real bodies in RaftCourse, and the
 * frames that follow let the interactions system turn them into entities that the tests count.
 * Most cases turn on the landed record: it begins with a null entity, a jump removes it, and the
 * next raft contact makes a new one naming that raft. A contact has to be reported before the
 * Frames call that is meant to handle it. Requests stay in the world once made, so a later check
 * still sees those of earlier frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AgentsInteractionsSupport.h"
#include "engine/core/Scene.h"

namespace {

using InteractionsTest::ForwardRunner;
using InteractionsTest::Interactions;
using Quellbank::PlayerAgent;
using testing::ElementsAre;
using testing::IsEmpty;

// Adds nothing to the shared fixture; it gives these tests their suite name and RaftCourse a base.
class Dispatch : public Interactions {};

// MakeRaft puts the script on the raft and the solid collider on its only child, so a raft contact
// must name child 0; the raft object itself has no collider to report.
Engine::SceneObject& Deck(const Quellbank::Raft& raft) {
    return raft.GetTransform().GetChild(0).Object();
}

TEST_F(Dispatch, TheCrowdStartsStandingOnNoRaft) {
    // One record with a null entity is not the same as no record: the first means on the ground
    // but on no raft, the second means airborne.
    EXPECT_THAT(Landed(), ElementsAre(Ecs::NullEntity));
    EXPECT_THAT(Requests(), IsEmpty());
}

TEST_F(Dispatch, ARaftIsBoardedOnceAfterAJumpAndNotAgainUntilTheNext) {
    const Engine::Ref<PlayerAgent> first = BareAgent();
    // The second agent makes the crowd two, which is the number the landing request has to carry.
    const Engine::Ref<PlayerAgent> second = BareAgent({1.0f, 0.0f, 0.0f});
    const Engine::Ref<Quellbank::Raft> near = MakeRaft({300.0f, 0.0f, 0.0f}, {8.0f, 0.6f, 8.0f});
    const Engine::Ref<Quellbank::Raft> far = MakeRaft({400.0f, 0.0f, 0.0f}, {8.0f, 0.6f, 8.0f});
    const auto jump = Aside<Quellbank::JumpEffector>("Jump");

    Hit(*first, Deck(*near));
    Frames(1);
    EXPECT_THAT(Landed(), ElementsAre(Ecs::NullEntity)) << "no boarding before the first jump";
    EXPECT_THAT(Requests(), IsEmpty());

    Touch(*first, *jump);
    Frames(1);
    EXPECT_THAT(Landed(), IsEmpty()) << "airborne";

    // Several agents on two rafts in one frame: the first contact counts.
    Hit(*first, Deck(*near));
    // Three contacts arrive while the crowd is airborne. The first makes the record for the near
    // raft, so the other two find the crowd landed and add neither a record nor a request.
    Hit(*second, Deck(*near));
    Hit(*second, Deck(*far));
    Frames(1);
    EXPECT_THAT(Landed(), ElementsAre(near->Entity));
    EXPECT_THAT(Requests(), ElementsAre(2)) << "the same size, laid out again";

    Hit(*first, Deck(*far));
    Frames(1);
    // The list still holds the single 2 from the frame before; a second boarding would have shown
    // as a second entry.
    EXPECT_THAT(Landed(), ElementsAre(near->Entity)) << "a neighbouring raft waits for a jump";
    EXPECT_THAT(Requests(), ElementsAre(2));
}

TEST_F(Dispatch, LandingWithAnEmptyCrowdRecordsTheRaftAndRequestsNothing) {
    // A player agent's object whose entity is gone, as after a drowning.
    const Engine::Ref<PlayerAgent> straggler =
        Scene().CreateObject("PlayerAgent", &Container())->AddComponent<PlayerAgent>();
    // The straggler was not passed through Link, so no entity carries a PlayerAgentComponent and
    // the crowd counts zero. Its script alone is enough for the jump and the landing.
    const Engine::Ref<Quellbank::Raft> raft = MakeRaft({300.0f, 0.0f, 0.0f}, glm::vec3(4.0f));
    Touch(*straggler, *Aside<Quellbank::JumpEffector>("Jump"));
    Frames(1);
    Hit(*straggler, Deck(*raft));
    Frames(1);
    EXPECT_THAT(Landed(), ElementsAre(raft->Entity));
    EXPECT_THAT(Requests(), IsEmpty());
}

TEST_F(Dispatch, LandingLiftsEverySuspensionOfTheRingPullButNotTheTentsStop) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    const Engine::Ref<Quellbank::Raft> raft = MakeRaft({300.0f, 0.0f, 0.0f}, glm::vec3(4.0f));
    const auto tent = Aside<Quellbank::Tent>("Tent");
    tent->GetComponent<Quellbank::Tent>()->AgentsCountMultiplier = 2;
    // A suspension from another source than the tent. With the tent's own tag that makes two, so a
    // landing that lifted just one would leave a count of 1.
    Pellorin::WorldExtensions::NewEntityWith<Quellbank::DisallowValidatePositionsTag>(world);
    Touch(*agent, *tent);
    // The jump is needed for the raft contact below to count as a landing at all.
    Touch(*agent, *Aside<Quellbank::JumpEffector>("Jump"));
    Frames(1);
    ASSERT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 2u);

    Hit(*agent, Deck(*raft));
    Frames(1);
    EXPECT_EQ(Count<Quellbank::DisallowValidatePositionsTag>(), 0u);
    // The tent takes 1 s to enter and only two frames have passed, so its stop cannot have run out
    // by itself.
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 1u) << "the tent still holds the crowd";
}

TEST_F(Dispatch, CollisionsWithAnythingButALivePlayerAgentOnARaftBoardNothing) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    // Jumping first leaves no landed record, the one state in which a raft contact can board.
    // Every case below depends on it.
    Touch(*agent, *Aside<Quellbank::JumpEffector>("Jump"));
    Frames(1);
    ASSERT_THAT(Landed(), IsEmpty());

    const Engine::Ref<Quellbank::Raft> raft = MakeRaft({300.0f, 0.0f, 0.0f}, glm::vec3(4.0f));
    const auto ground = Box("Ground", {300.0f, -10.0f, 0.0f}, glm::vec3(4.0f), false);
    const auto enemy = Scene().Instantiate(*GameSettings().EnemyAgentTemplate());
    const Engine::Ref<Quellbank::Raft> unscripted = MakeRaft({400.0f, 0.0f, 0.0f}, glm::vec3(4.0f));
    // Taken while the raft script still exists, because Deck goes through that script and the case
    // destroys it before the hit.
    Engine::SceneObject& unscriptedDeck = Deck(*unscripted);
    const Engine::Ref<Quellbank::Raft> wrecked = MakeRaft({500.0f, 0.0f, 0.0f}, glm::vec3(4.0f));
    // The collider alone is destroyed later, after the event that refers to it has been made.
    const Engine::Ref<Engine::Collider> wreck = Deck(*wrecked).GetComponent<Engine::Collider>();

    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"plain ground", [&] { Hit(*agent, *ground); }},
        {"an enemy agent's contact with a raft",
         [&] { Hit(*enemy->GetComponent<Quellbank::EnemyAgent>(), Deck(*raft)); }},
        {"a raft whose script is gone",
         [&] {
             Engine::DestroyImmediate(unscripted);
             Hit(*agent, unscriptedDeck);
         }},
        {"a deck destroyed since the contact",
         [&] {
             Hit(*agent, Deck(*wrecked));
             Engine::DestroyImmediate(wreck);
         }},
    };
    // The cases share one world and run in order. As none of them boards, each finds the crowd
    // still airborne.
    for (const auto& [name, contact] : cases) {
        contact();
        Frames(1);
        EXPECT_THAT(Landed(), IsEmpty()) << name;
        EXPECT_THAT(Requests(), IsEmpty()) << name;
    }
    // The control: the same agent and state do board a proper raft, so the empty results above
    // come from the contacts themselves.
    Hit(*agent, Deck(*raft));
    Frames(1);
    EXPECT_THAT(Landed(), ElementsAre(raft->Entity)) << "and a live raft is boarded";
}

TEST_F(Dispatch, OnlyScriptsOnTheTouchedCollidersOwnObjectCount) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    // The water's script on the parent of the collider, then on its child.
    const auto parent = Scene().CreateObject("Water");
    parent->AddComponent<Quellbank::RiverEffector>();
    const auto below = Box("Surface", {500.0f, 0.0f, 500.0f}, glm::vec3(1.0f));
    below->GetTransform().SetParent(&parent->GetTransform());
    const auto above = Aside("Bank");
    Scene().CreateObject("Water", &above->GetTransform())->AddComponent<Quellbank::RiverEffector>();
    Touch(*agent, *below);
    Touch(*agent, *above);
    Frames(1);
    EXPECT_TRUE(world.IsAlive(agent->Entity));
    EXPECT_THAT(Spawned("WaterSplash"), IsEmpty());
}

TEST_F(Dispatch, AColliderWithSeveralScriptsRunsEachHandlerInTurn) {
    // The entity is kept by value because the agent's object is gone after the frame; the script
    // is fetched through the component while it still lives.
    const Ecs::Entity agent = BareAgent()->Entity;
    BareAgent();
    const auto everything =
        Aside<Quellbank::RiverEffector, Quellbank::JumpEffector, Quellbank::Allies>("Everything");
    everything->GetComponent<Quellbank::Allies>()->AgentsCount = 5;
    Touch(*world.Get<Quellbank::PlayerAgentComponent>(agent).PlayerAgentReference, *everything);
    Frames(1);
    EXPECT_FALSE(world.IsAlive(agent)) << "drowned";
    EXPECT_EQ(Spawned("WaterSplash").size(), 1u);
    EXPECT_THAT(Landed(), IsEmpty()) << "and jumped";
    // Two agents less the drowned one, plus five allies, gives 6. Had the allies counted before
    // the river, the request would be 7.
    EXPECT_THAT(Requests(), ElementsAre(1 + 5)) << "the allies count the crowd after the river";
}

TEST_F(Dispatch, ContactsReportedByAnythingButAPlayerAgentAreSkipped) {
    BareAgent();
    const auto enemy = Scene().Instantiate(*GameSettings().EnemyAgentTemplate());
    const Engine::Ref<Quellbank::EnemyAgent> view = enemy->GetComponent<Quellbank::EnemyAgent>();
    // With an entity of its own the enemy could be killed, so its survival shows that the river
    // ignored it.
    view->Entity =
        Pellorin::WorldExtensions::NewEntityWith(world, Quellbank::EnemyAgentComponent{view});
    const auto everything =
        Aside<Quellbank::RiverEffector, Quellbank::JumpEffector, Quellbank::Allies, Quellbank::Tent,
              Quellbank::FinishEffector>("Everything");
    Touch(*view, *everything);
    // A sender gone before its contact was read.
    const Engine::Ref<PlayerAgent> gone = BareAgent();
    Touch(*gone, *everything);
    // Destroyed between the report and the frame, so the system meets an event whose sender no
    // longer exists.
    Engine::DestroyImmediate(gone->Object());
    Frames(1);
    EXPECT_TRUE(world.IsAlive(view->Entity));
    EXPECT_THAT(Spawned("WaterSplash"), IsEmpty());
    // The null record is still there, so the jump script did not run for either sender.
    EXPECT_THAT(Landed(), ElementsAre(Ecs::NullEntity));
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_EQ(Count<Quellbank::GameOverTag>(), 0u);
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 0u);
}

TEST_F(Dispatch, TheSideSlideTakesHalfASecondAndLeavesTheForwardRunAlone) {
    Container().Object().AddComponent<ForwardRunner>()->Speed = 6.0f;
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    const auto allies = Box<Quellbank::Allies>("Allies", {4.0f, 0.0f, 300.0f}, glm::vec3(1.0f));
    Touch(*agent, *allies);
    Frames(15);
    // At 15 of 30 frames out-quad has covered 1 - 0.5 * 0.5 = 0.75 of the way, so x is about 3 of
    // 4.
    EXPECT_GT(Container().Position().x, 2.0f) << "out-quad: most of the way at half time";
    EXPECT_LT(Container().Position().x, 4.0f);
    Frames(15);
    EXPECT_FLOAT_EQ(Container().Position().x, 4.0f);
    // Thirty frames at 6 units a second and 60 frames a second make 3 units, so the slide writes x
    // without resetting z.
    EXPECT_NEAR(Container().Position().z, 30 * 6.0f / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Container().Position().y, 0.0f);
}

// The course in miniature, with real bodies: ground that ends in a jump
// trigger, a raft half a unit lower beyond the gap, water under both.
class RaftCourse : public Dispatch {
  protected:
    void SetUp() override {
        // The base set-up loads the scene and starts the systems, so it comes before anything is
        // built.
        Dispatch::SetUp();
        // The ground's top is at y 0 and it ends at z 3, with the trigger over its last unit. The
        // deck spans z 4 to 20 with its top at y -0.5, and the water's surface is at y -4.
        Box("Ground", {0.0f, -0.5f, -2.0f}, {10.0f, 1.0f, 10.0f}, false);
        Box<Quellbank::JumpEffector>("Edge", {0.0f, 0.5f, 2.5f}, {10.0f, 2.0f, 1.0f});
        Box<Quellbank::RiverEffector>("Water", {0.0f, -5.0f, 10.0f}, {60.0f, 2.0f, 60.0f});
        raft = MakeRaft({0.0f, -0.5f, 12.0f}, {10.0f, 0.6f, 16.0f});
    }
    Engine::Ref<Quellbank::Raft> raft;
};

TEST_F(RaftCourse, AnAgentThatJumpsOffTheEdgeBoardsTheRaftItLandsOn) {
    const Engine::Ref<PlayerAgent> agent = SpawnAgent({0.0f, 0.05f, -3.0f});
    Container().Object().AddComponent<ForwardRunner>()->Speed = 6.0f;
    // The run covers 0.1 a frame, so 55 frames lead from z -3 to 2.5, inside the trigger at z 2 to
    // 3.
    Frames(55);
    ASSERT_THAT(Landed(), IsEmpty()) << "it has taken off";
    // After 120 frames the run has reached z 9, well onto the deck.
    Frames(65);
    ASSERT_TRUE(world.IsAlive(agent->Entity)) << "it has not fallen into the water";
    EXPECT_THAT(Landed(), ElementsAre(raft->Entity));
    EXPECT_THAT(Requests(), ElementsAre(1));
    EXPECT_NEAR(agent->GetTransform().Position().y, -0.5f, 0.05f) << "standing on the deck";
}

TEST_F(RaftCourse, AnAgentStandingOnARaftFromTheStartHasNotBoardedIt) {
    // Moved before the spawn, so that the agent starts at y 1 right above the deck and drops onto
    // it. The contact is real, but with no jump before it the null record stays.
    Container().SetPosition({0.0f, 0.0f, 12.0f});
    const Engine::Ref<PlayerAgent> agent = SpawnAgent();
    Frames(60);
    EXPECT_NEAR(agent->GetTransform().Position().y, -0.5f, 0.05f) << "it landed on the deck";
    EXPECT_THAT(Landed(), ElementsAre(Ecs::NullEntity));
    EXPECT_THAT(Requests(), IsEmpty());
}

}  // namespace

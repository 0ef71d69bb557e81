/*
 * Meetings with allies and enemy groups are played out here: a crowd and a group are built,
 * contacts between chosen agents are reported by hand, and the survivors, requests, labels and
 * blood are checked after the frame. Objects killed in a frame leave the scene only at its end, so
 * handlers later in that frame still find them and still count them as children of their group.
 * That child count, label place included, decides when a group is beaten. Entities and positions
 * needed afterwards must be read before the frame runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <vector>

#include "AgentsInteractionsSupport.h"
#include "engine/core/Scene.h"
#include "game/CounterLabel.h"
#include "game/CounterLabelPlace.h"
#include "game/GroupFormation.h"

namespace {

using InteractionsTest::Interactions;
using Quellbank::EnemyAgent;
using Quellbank::PlayerAgent;
using testing::ElementsAre;
using testing::IsEmpty;

class Fights : public Interactions {
  protected:
    // The references turn false once their objects are destroyed, which is how the tests see that
    // an agent is gone. The label is a separate top-level object that the group reaches through
    // its label place.
    struct EnemyGroup {
        Engine::Ref<Quellbank::Enemies> Group;
        std::vector<Engine::Ref<EnemyAgent>> Agents;
        Engine::Ref<Engine::SceneObject> Label;
    };

    // An enemy group as the level set-up leaves it, well away from the crowd:
    // its agents in a row under it, its trigger sphere, and a label place
    // (one more child) with its label.
    EnemyGroup Enemies(int agents, glm::vec3 at = {-3.0f, 0.0f, 300.0f}) {
        EnemyGroup made;
        const Engine::Ref<Engine::SceneObject> group = Scene().CreateObject("Enemies");
        group->GetTransform().SetPosition(at);
        made.Group = group->AddComponent<Quellbank::Enemies>();
        made.Group->AgentsCount = agents;
        for (int i = 0; i < agents; ++i) {
            const Engine::Ref<Engine::SceneObject> agent =
                Scene().Instantiate(*GameSettings().EnemyAgentTemplate(), &group->GetTransform());
            // The height of 0.1 sets enemies apart from the crowd at y 0, and the blood heights
            // are measured from it. Agent i stands at x -3 + i by default.
            agent->GetTransform().SetLocalPosition({static_cast<float>(i), 0.1f, 0.0f});
            const Engine::Ref<EnemyAgent> view = agent->GetComponent<EnemyAgent>();
            // Linked by hand, as instantiating the template does not give the view its entity
            // here; duels and counts go by that entity.
            view->Entity = Pellorin::WorldExtensions::NewEntityWith(
                world, Quellbank::EnemyAgentComponent{view});
            made.Agents.push_back(view);
        }
        // This puts a collider on the group object itself, which Touch needs in order to report
        // contact with the group as a whole.
        Quellbank::GroupFormation::AddTriggerSphere(*group, 3.0f);
        const Engine::Ref<Quellbank::CounterLabelPlace> place =
            Scene()
                .CreateObject("LabelPlace", &group->GetTransform())
                ->AddComponent<Quellbank::CounterLabelPlace>();
        // Made without a parent, so it does not add to the group's children; only the place does.
        made.Label = Scene().CreateObject("Label");
        place->Counterlabel = made.Label->AddComponent<Quellbank::CounterLabel>();
        return made;
    }
    // Rows of four under the container, all at local y 0: agent 5 stands at x 1, z 1.
    std::vector<Engine::Ref<PlayerAgent>> Crowd(int size) {
        std::vector<Engine::Ref<PlayerAgent>> crowd;
        for (int i = 0; i < size; ++i) {
            crowd.push_back(
                BareAgent({static_cast<float>(i % 4), 0.0f, static_cast<float>(i / 4)}));
        }
        return crowd;
    }
    // How far above y each blood effect lies, in the order they were spawned.
    std::vector<float> BloodHeights(const std::string& name) {
        std::vector<float> heights;
        for (const auto& blood : Spawned(name)) {
            // World height; the caller subtracts the height at which the agents stood.
            heights.push_back(blood->GetTransform().Position().y);
        }
        return heights;
    }
};

TEST_F(Fights, AlliesJoinTheCrowdOnceHoweverManyAgentsReachThem) {
    const auto crowd = Crowd(10);
    const auto allies = Box<Quellbank::Allies>("Allies", {4.0f, 0.0f, 300.0f}, glm::vec3(2.0f));
    allies->GetComponent<Quellbank::Allies>()->AgentsCount = 5;
    Touch(*crowd[0], *allies);
    Touch(*crowd[1], *allies);
    Frames(1);
    // Both contacts see the crowd of 10, since a request does not change the crowd by itself, so
    // each asks for 10 + 5. A total that built up would give 15 and then 20.
    EXPECT_THAT(Requests(), ElementsAre(15, 15)) << "the same total twice";
    EXPECT_FALSE(allies) << "the group's object went at the end of the frame";
    // With the frame above this makes 30, the half second that the slide takes.
    Frames(29);
    EXPECT_FLOAT_EQ(Container().Position().x, 4.0f) << "the crowd is on the group's line";
}

TEST_F(Fights, AnEnemyGroupSwitchesItsTriggerOffAndDrawsTheCrowdOntoItsLine) {
    const auto crowd = Crowd(4);
    const EnemyGroup enemies = Enemies(3);
    Touch(*crowd[0], enemies.Group->Object());
    // Reported in the same frame as the first, so this contact is still delivered although the
    // first one switches the trigger off; it must not disturb the slide.
    Touch(*crowd[1], enemies.Group->Object());
    Frames(1);
    EXPECT_FALSE(enemies.Group->GetComponent<Engine::Collider>()->Enabled());
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_EQ(Count<Quellbank::SpeedMultiplierComponent>(), 0u) << "the crowd runs on";
    Frames(29);
    EXPECT_FLOAT_EQ(Container().Position().x, -3.0f);
}

// Four enemy agents and a label place: one duel a frame sees 5, 4, 3 and 2
// children, as the dead go only at the end of their frame.
TEST_F(Fights, DuelsTradeOneForOneAndTheGroupIsBeatenAtThreeChildrenLeft) {
    const auto crowd = Crowd(10);
    const EnemyGroup enemies = Enemies(4);
    // The requests seen after each duel. The third death leaves 10 - 3 = 7 agents and beats the
    // group; the fourth adds 6, and the 7 remains because nothing in this set-up removes requests.
    const std::vector<std::vector<int>> requestsAfter = {{}, {}, {7}, {7, 6}};
    for (std::size_t duel = 0; duel < 4; ++duel) {
        SCOPED_TRACE(duel);
        // Shown again before every duel, so that the fourth has to hide it anew and cannot pass on
        // the third's result.
        enemies.Label->SetActive(true);
        // Both entities are copied now, since the views that hold them are destroyed by the end of
        // the frame.
        const Ecs::Entity player = crowd[duel]->Entity;
        const Ecs::Entity enemy = enemies.Agents[duel]->Entity;
        Touch(*crowd[duel], enemies.Agents[duel]->Object());
        Frames(1);
        EXPECT_FALSE(world.IsAlive(player));
        EXPECT_FALSE(world.IsAlive(enemy));
        EXPECT_FALSE(crowd[duel]);
        EXPECT_FALSE(enemies.Agents[duel]);
        // Duels count from 0, so after duel 2 three are dead and 9 - 2 = 7 remain.
        EXPECT_EQ(Count<Quellbank::PlayerAgentComponent>(), 9 - duel);
        EXPECT_THAT(Requests(), testing::ElementsAreArray(requestsAfter[duel]));
        EXPECT_EQ(enemies.Label->ActiveSelf(), duel < 2) << "hidden once the group is beaten";
    }
}

TEST_F(Fights, AnAgentWhoseContactsComeInOneFrameTakesSeveralEnemiesWithIt) {
    const auto crowd = Crowd(3);
    const EnemyGroup enemies = Enemies(6);
    // Read before the frame, as both agents are destroyed in it.
    const glm::vec3 player = crowd[0]->GetTransform().Position();
    const glm::vec3 firstEnemy = enemies.Agents[0]->GetTransform().Position();
    Touch(*crowd[0], enemies.Agents[0]->Object());
    // The player agent is already dead when this contact is handled, yet its enemy still dies.
    // Only ally blood is added for it, so one enemy stain and two ally stains lie there in the
    // end.
    Touch(*crowd[0], enemies.Agents[1]->Object());
    Frames(1);
    EXPECT_EQ(Count<Quellbank::PlayerAgentComponent>(), 2u) << "one player agent died";
    EXPECT_EQ(Count<Quellbank::EnemyAgentComponent>(), 4u) << "and took two enemies with it";
    const auto enemyBlood = Spawned("EnemyBlood");
    ASSERT_EQ(enemyBlood.size(), 1u);
    EXPECT_FLOAT_EQ(enemyBlood[0]->GetTransform().Position().x, firstEnemy.x);
    const auto allyBlood = Spawned("AllyBlood");
    ASSERT_EQ(allyBlood.size(), 2u);
    for (const auto& blood : allyBlood) {
        EXPECT_FLOAT_EQ(blood->GetTransform().Position().x, player.x) << "under the dead agent";
        EXPECT_FLOAT_EQ(blood->GetTransform().Position().z, player.z);
    }
}

TEST_F(Fights, ADuelOfTwoDeadAgentsStillEndsABeatenGroupAgain) {
    const auto crowd = Crowd(5);
    const EnemyGroup enemies = Enemies(2);
    Touch(*crowd[0], enemies.Agents[0]->Object());
    Touch(*crowd[0], enemies.Agents[0]->Object());
    Frames(1);
    // Two enemies and the label place are three children, so the first duel already beats the
    // group. The repeated contact finds the same three and asks for 5 - 1 = 4 again.
    EXPECT_THAT(Requests(), ElementsAre(4, 4));
    EXPECT_EQ(Spawned("EnemyBlood").size() + Spawned("AllyBlood").size(), 2u)
        << "no blood for the dead";
    // The repeat kills nobody else: one of the two enemies is left.
    EXPECT_EQ(Count<Quellbank::EnemyAgentComponent>(), 1u);
}

TEST_F(Fights, BloodLiesALittleHigherEachTimeUntilAGroupIsBeaten) {
    const auto crowd = Crowd(4);
    const EnemyGroup enemies = Enemies(4);
    for (std::size_t duel = 0; duel < 4; ++duel) {
        Touch(*crowd[duel], enemies.Agents[duel]->Object());
        // One duel to a frame, so that the dead leave the group in between and the third duel sees
        // three children.
        Frames(1);
    }
    // Agents stand at y 0 (crowd) and 0.1 (enemies); each duel's enemy blood
    // comes first. The third duel beats the group, so the fourth starts over.
    const float crowdY = Container().Position().y;
    std::vector<float> enemyAbove, allyAbove;
    for (float y : BloodHeights("EnemyBlood")) {
        enemyAbove.push_back(y - 0.1f);
    }
    for (float y : BloodHeights("AllyBlood")) {
        allyAbove.push_back(y - crowdY);
    }
    const auto near = [](float expected) { return testing::FloatNear(expected, 1e-5f); };
    // Each duel raises the blood by 0.02, and ally blood lies 0.01 above the enemy blood of the
    // same duel. The fourth is back at the first heights.
    EXPECT_THAT(enemyAbove, ElementsAre(near(0.10f), near(0.12f), near(0.14f), near(0.10f)));
    EXPECT_THAT(allyAbove, ElementsAre(near(0.11f), near(0.13f), near(0.15f), near(0.11f)));

    for (const char* name : {"EnemyBlood", "AllyBlood"}) {
        for (const auto& blood : Spawned(name)) {
            const Engine::Transform& transform = blood->GetTransform();
            EXPECT_EQ(transform.Parent(), nullptr);
            EXPECT_NEAR(transform.Forward().y, -1.0f, 1e-5f) << "lying flat, face down";
            // Face down, the yaw alone turns the decal's right axis.
            const glm::vec3 right = transform.Right();
            float yaw = glm::degrees(std::atan2(-right.z, right.x));
            // atan2 gives -180 to 180, so a negative yaw is moved up a full turn: -90 becomes 270.
            // The small margin keeps a rounding error just below 0 from turning into 360, which
            // would break the upper bound.
            yaw = yaw < -1e-3f ? yaw + 360.0f : yaw;
            EXPECT_NEAR(yaw, std::round(yaw), 1e-3f) << "a whole number of degrees";
            EXPECT_LE(std::round(yaw), 358.0f);
            const glm::vec3 scale = transform.LocalScale();
            // The two sides share one factor between 1.5 and 2.5, so a stain varies in size but
            // keeps its proportions.
            EXPECT_FLOAT_EQ(scale.x, scale.y);
            EXPECT_GE(scale.x, 1.5f);
            EXPECT_LE(scale.x, 2.5f);
            EXPECT_EQ(scale.z, 1.0f);
        }
    }
}

TEST_F(Fights, ASmallCrowdCanLoseEveryAgentToAGroup) {
    const auto crowd = Crowd(3);
    const EnemyGroup enemies = Enemies(5);
    for (std::size_t duel = 0; duel < 3; ++duel) {
        Touch(*crowd[duel], enemies.Agents[duel]->Object());
        Frames(1);
    }
    // Five enemies and the label place make six children, so the three duels see 6, 5 and 4. The
    // crowd runs out before the count falls to the three that would beat the group.
    EXPECT_EQ(Count<Quellbank::PlayerAgentComponent>(), 0u);
    EXPECT_EQ(Count<Quellbank::EnemyAgentComponent>(), 2u) << "the rest of the group stays";
    EXPECT_THAT(Requests(), IsEmpty()) << "the group was never beaten";
    EXPECT_TRUE(enemies.Label->ActiveSelf());
}

}  // namespace

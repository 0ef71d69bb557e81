#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "AgentsInteractionsSupport.h"
#include "game/CreateAllyAgentsSystem.h"
#include "game/CreateEnemyAgentsSystem.h"
#include "game/CreateTentsSystem.h"
#include "game/InitializeRaftsSystem.h"
#include "game/ViewScripts.h"

namespace {

using GameTest::CountOf;
using GameTest::GroupRunner;
using InteractionsTest::CountingSystem;
using InteractionsTest::ForwardRunner;
using testing::ElementsAre;

// One agent runs the first platform set of the shipped content with nothing
// but the level set-up and the interactions: no steering, no crowd growth, no
// raft drift. It stays on the centre line but for the slides the course gives
// it, so what it meets shows that the content carries what the rules need.
class ShippedCourse : public testing::Test, public GameTest::GameRun {
  protected:
    void SetUp() override {
        Preferences().SetInt("CurrentLevel", 1);
        Load(GameTest::ShippedContent);
        Frames(1);
        ASSERT_THAT(ActivePlatformSets(), ElementsAre(1));
        systems.Add<Quellbank::InitializeRaftsSystem>()
            .Add<Quellbank::CreateAllyAgentsSystem>()
            .Add<Quellbank::CreateEnemyAgentsSystem>()
            .Add<Quellbank::CreateTentsSystem>()
            .Add<Quellbank::AgentsHandleTriggersSystem>()
            .Add<CountingSystem<Quellbank::EnterStairsEvent>>(stairsEvents);
        systems.Inject(*Gameplay().Settings()).Inject(Environment());
        systems.OneFrame<Quellbank::FinishGameRequest>().OneFrame<Quellbank::EnterStairsEvent>();
        Pellorin::SceneBridge::AddPhysicsBridgeSystemsTo(systems);
        systems.Init();
        Scene().CreateObject("runner")->AddComponent<GroupRunner>(systems);
    }

    Ecs::World world;
    Ecs::Systems systems{world};
    std::vector<std::size_t> stairsEvents;
};

TEST_F(ShippedCourse, OneAgentJoinsAlliesRidesARaftPassesATentAndReachesTheFinish) {
    GameTest::LogCapture log;
    const Quellbank::Settings& settings = *Gameplay().Settings();
    Engine::Transform& container = Environment().AgentsContainer()->GetTransform();
    const Engine::Ref<Engine::SceneObject> copy =
        Scene().Instantiate(*settings.PlayerAgentTemplate(), &container);
    copy->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    const Engine::Ref<Quellbank::PlayerAgent> agent = copy->GetComponent<Quellbank::PlayerAgent>();
    const Ecs::Entity entity = Pellorin::WorldExtensions::NewEntityWith(
        world, Quellbank::PlayerAgentComponent{agent, glm::vec3(0.0f)});
    agent->Entity = entity;
    // Where a player would have slid them: a raft under the line the allies
    // draw the crowd onto (no raft lies there at the start, so that the river
    // needs the player). Nothing here steers; the rafts only swing.
    for (const Engine::Ref<Quellbank::Raft>& raft :
         Environment().PlatformsLevel1()->Object().GetComponentsInChildren<Quellbank::Raft>()) {
        Engine::Transform& at = raft->GetTransform();
        at.SetLocalPosition(at.LocalPosition() - glm::vec3(10.0f, 0.0f, 0.0f));
    }
    const Engine::Ref<ForwardRunner> runner = container.Object().AddComponent<ForwardRunner>();
    runner->Speed = settings.AgentsSpeed();
    runner->World = &world;

    auto& landed = world.GetFilter<Ecs::Filter<Quellbank::AgentsLandedOnRaftComponent>>();
    bool boarded = false;
    bool stopped = false;
    for (int frame = 0; stairsEvents.empty() || stairsEvents.back() == 0; ++frame) {
        ASSERT_LT(frame, 60 * 40) << "the finish was never reached";
        Frames(1);
        ASSERT_TRUE(world.IsAlive(entity)) << "lost at z " << container.Position().z;
        boarded = boarded || (!landed.IsEmpty() && !landed.Get1(0).RaftEntity.IsNull());
        stopped = stopped || CountOf(world, "SpeedMultiplierComponent") > 0;
    }
    EXPECT_TRUE(boarded);
    // Allies of 10 join (1 + 10), the raft re-forms the crowd of 1, the tent
    // doubles it; none of these is carried out here.
    auto& requests = world.GetFilter<Ecs::Filter<Quellbank::ChangeAgentsCountRequest>>();
    std::vector<int> asked;
    for (const std::size_t i : requests) {
        asked.push_back(requests.Get1(i).NewAgentsCount);
    }
    EXPECT_THAT(asked, ElementsAre(11, 1, 2));
    EXPECT_TRUE(stopped) << "the tent held the crowd";
    EXPECT_EQ(CountOf(world, "GameOverTag"), 1u);
    Frames(30);
    EXPECT_NEAR(container.Position().x, 0.0f, 1e-5f) << "slid onto the stairs' line";
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

}  // namespace

/*
 * Drives the gameplay scene through GameRun, one frame at a time, and checks what its ECS world
 * holds between run phases. Tests seed the world either through real input (the start button, a
 * key, touches) or by adding request and event entities by hand, then run a frame and count what
 * is left. Crowd sizes travel as ChangeAgentsCountRequest entities and the end of a run as
 * FinishGameRequest, which leaves a GameOverTag. The last test stands apart: it adds a script to a
 * copied fixture and looks at the stored level.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "GameTestSupport.h"
#include "bridge/PhysicsEvents.h"
#include "bridge/RaycastComponents.h"
#include "bridge/WorldExtensions.h"
#include "game/Components.h"

namespace {

using GameTest::CountOf;
using GameTest::Fixtures;
using GameTest::GameRun;
using Pellorin::WorldExtensions::NewEntityWith;
using testing::ElementsAre;

// Inside this class the bare name Gameplay means the class itself, which hides the accessor
// inherited from GameRun. That is why the tests here write GameRun::Gameplay() in full.
class Gameplay : public testing::Test, public GameRun {
  protected:
    // Loads the menu and clicks start, so the world it returns has already had a run phase: the
    // first agent is standing, as the Tab test asserts. It throws instead of using ASSERT_NE,
    // because the fatal gtest macros need a function that returns void. The world belongs to the
    // loaded scene, so drop the reference before unloading and call this again for a new one.
    Ecs::World& Started() {
        Load(Fixtures / "menu");
        Click(StartButton());
        Ecs::World* world = GameRun::Gameplay().GetWorld();
        if (world == nullptr) {
            throw std::runtime_error("the start button built no gameplay world");
        }
        return *world;
    }
    // Reads the pending crowd requests in filter order and leaves them in place, so a test can
    // call it between frames without changing what the next run phase will find.
    static std::vector<int> RequestedCounts(Ecs::World& world) {
        std::vector<int> counts;
        auto& requests = world.GetFilter<Ecs::Filter<Quellbank::ChangeAgentsCountRequest>>();
        for (const std::size_t i : requests) {
            counts.push_back(requests.Get1(i).NewAgentsCount);
        }
        return counts;
    }

    GameTest::LogCapture log;
};

// Calls Initialize directly instead of clicking the button, because only then can the request be
// seen before a run phase has consumed it.
TEST_F(Gameplay, BeginsWithARequestForACrowdOfOneThatTheFirstRunPhaseCarriesOut) {
    Load(Fixtures / "menu");
    GameRun::Gameplay().Initialize();
    Ecs::World& world = *GameRun::Gameplay().GetWorld();
    EXPECT_THAT(RequestedCounts(world), ElementsAre(1));
    EXPECT_EQ(CountOf(world, "PlayerAgentComponent"), 0u);

    runtime.RunFrame();
    EXPECT_THAT(RequestedCounts(world), testing::IsEmpty());
    EXPECT_EQ(CountOf(world, "PlayerAgentComponent"), 1u);
    EXPECT_EQ(CountOf(world, "FinishGameRequest"), 0u) << "an empty crowd before the first agent";
    EXPECT_EQ(CountOf(world, "GameOverTag"), 0u);
    // The streamed front() is evaluated only when the expectation fails, which means there is a
    // line to show; with an empty log it is never called.
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Gameplay, TheShownSetsPiecesBecomeEntitiesBeforeTheFirstRunPhase) {
    // Set 2 holds a raft and a tent; set 3, hidden, another raft.
    Preferences().SetInt("CurrentLevel", 4);
    // The level has to be stored before this call, since the platform set to show is picked while
    // the scene loads.
    Ecs::World& world = Started();
    EXPECT_EQ(CountOf(world, "RaftComponent"), 1u);
    auto& tents = world.GetFilter<Ecs::Filter<Quellbank::TentComponent>>();
    ASSERT_EQ(tents.GetEntitiesCount(), 1u);
    EXPECT_EQ(tents.Get1(0).Multiplier, 3.0f);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Gameplay, OneFrameTypesAreGoneAfterTheRunPhaseAndRequestsThatWaitStay) {
    Ecs::World& world = Started();
    NewEntityWith(world, Quellbank::FinishGameRequest{Quellbank::FinishGameVariant::Win});
    // A second finish request in the same frame: both must be gone afterwards, and the world must
    // still end up with a single GameOverTag.
    NewEntityWith<Quellbank::FinishGameRequest>(world);
    NewEntityWith<Quellbank::EnterStairsEvent>(world);
    NewEntityWith<Pellorin::SceneBridge::TriggerEnterEvent>(world);
    NewEntityWith<Pellorin::SceneBridge::CollisionEnterEvent>(world);
    NewEntityWith<Pellorin::SceneBridge::RaycastRequest>(world);
    // Crowd sizes are carried out one per run phase; the second waits.
    NewEntityWith(world, Quellbank::ChangeAgentsCountRequest{5});
    NewEntityWith(world, Quellbank::ChangeAgentsCountRequest{6});

    runtime.RunFrame();

    for (const char* gone : {"FinishGameRequest", "EnterStairsEvent", "TriggerEnterEvent",
                             "CollisionEnterEvent", "RaycastRequest"}) {
        EXPECT_EQ(CountOf(world, gone), 0u) << gone;
    }
    EXPECT_EQ(CountOf(world, "GameOverTag"), 1u) << "the run was won in this run phase";
    EXPECT_THAT(RequestedCounts(world), ElementsAre(6));
    EXPECT_EQ(CountOf(world, "PlayerAgentComponent"), 5u);

    // The waiting request for 6 is taken in this phase, although the run is already over.
    runtime.RunFrame();
    EXPECT_EQ(CountOf(world, "GameOverTag"), 1u) << "the tag is never removed";
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
    EXPECT_THAT(RequestedCounts(world), testing::IsEmpty());
}

// The crowd goes from 1 to 7 within a single RunFrame, so the key is read and its request carried
// out in the same run phase.
TEST_F(Gameplay, TabAsksOnceForTheTestCrowdSize) {
    Ecs::World& world = Started();
    ASSERT_EQ(CountOf(world, "PlayerAgentComponent"), 1u);
    input.PressKey(Engine::Key::Tab);
    runtime.RunFrame();
    EXPECT_EQ(CountOf(world, "PlayerAgentComponent"), 7u);

    // The key counts in the frame it went down only, however long it is held;
    // another key asks for nothing.
    Frames(5);
    input.PressKey(Engine::Key::Digit1);
    runtime.RunFrame();
    EXPECT_EQ(CountOf(world, "PlayerAgentComponent"), 7u);
    EXPECT_THAT(RequestedCounts(world), testing::IsEmpty());
}

// Once the run is over, won or lost, the shortcuts for trying things out ask
// for nothing: a crowd would spawn at the stairs, and an empty one would end
// the finished run a second time.
TEST_F(Gameplay, TheTestShortcutsDoNothingOnceTheRunIsOver) {
    for (const auto variant :
         {Quellbank::FinishGameVariant::Win, Quellbank::FinishGameVariant::Lose}) {
        SCOPED_TRACE(static_cast<int>(variant));
        Ecs::World& world = Started();
        NewEntityWith(world, Quellbank::FinishGameRequest{variant});
        runtime.RunFrame();
        ASSERT_EQ(CountOf(world, "GameOverTag"), 1u);
        // Crowd and notification count are taken after the run has ended and compared later, so
        // the test does not depend on what winning or losing does to them.
        const std::size_t crowd = CountOf(world, "PlayerAgentComponent");
        const std::size_t notified = publisher.Notifications().size();

        input.PressKey(Engine::Key::Tab);
        // Two fingers down together, tried in the same frame as Tab.
        input.Queue([](Engine::Input& in) {
            in.TouchDown(1, {100.0f, 500.0f});
            in.TouchDown(2, {300.0f, 500.0f});
        });
        runtime.RunFrame();
        EXPECT_THAT(RequestedCounts(world), testing::IsEmpty());
        // A second frame, because a request made in the first might show its effect on the crowd
        // or the notifications only now.
        runtime.RunFrame();
        EXPECT_EQ(CountOf(world, "PlayerAgentComponent"), crowd);
        EXPECT_EQ(publisher.Notifications().size(), notified);
        // Lifts both fingers so that the next variant does not start with touches still held.
        input.Queue([](Engine::Input& in) {
            in.TouchUp(1);
            in.TouchUp(2);
        });
        runtime.UnloadScene();
    }
}

TEST_F(Gameplay, GoesWithTheSceneAndOnlyWithIt) {
    Started();
    Frames(3);
    // The Ref is taken while the root lives and can be asked about it after the unload, where a
    // plain reference would dangle.
    const Engine::Ref<Quellbank::GameplayRoot> root(GameRun::Gameplay());
    runtime.UnloadScene();
    EXPECT_FALSE(root.IsAlive());
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST(TestScript, StoresItsLevelForTheMenuThatComesAfterItWithoutSaving) {
    GameRun run;
    // The script's object goes in front of all others in the scene, so that its level is stored
    // before the menu reads it.
    const auto content = run.CopyFixture("menu", [](nlohmann::json& scene) {
        scene["objects"].insert(scene["objects"].begin(), nlohmann::json::parse(R"({
            "name": "Test",
            "components": [{"type": "Quellbank.Test", "fields": {"level": 6}}]
        })"));
    });
    // Starts from a different level, so the 6 read back can only have come from the script.
    run.Preferences().SetInt("CurrentLevel", 2);
    run.Load(content);

    EXPECT_EQ(run.Preferences().GetInt("CurrentLevel", 0), 6);
    EXPECT_THAT(run.ActivePlatformSets(), ElementsAre(3));
    EXPECT_FALSE(std::filesystem::exists(run.PreferencesFile()));
}

}  // namespace

/*
 * Drives the menu through loading, starting, restarting and teardown. Loading shows the platform
 * set for the stored level and notifies the publisher, so tests write Preferences before they call
 * Load. A click on the start button becomes a request in the application world, and handling it
 * removes the request and builds the separate gameplay world. Restart loads the scene again and
 * leads back to a menu without a gameplay world. Several tests end by requiring that nothing was
 * logged on the way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameTestSupport.h"
#include "bridge/PhysicsBridge.h"
#include "bridge/WorldExtensions.h"
#include "game/DragHint.h"
#include "game/FlowComponents.h"
#include "game/Levels.h"

namespace {

using GameTest::CountOf;
using GameTest::Fixtures;
using GameTest::GameRun;
using testing::ElementsAre;

// Builds the expected value for ElementsAre, which compares with ==, so fields not set here are
// expected at their defaults.
Engine::PublisherNotification Started(int level) {
    Engine::PublisherNotification sent;
    sent.What = Engine::PublisherNotification::Kind::GameStarted;
    sent.Level = level;
    return sent;
}

class Menu : public testing::Test, public GameRun {
  protected:
    // As a member, it is constructed after the GameRun base and destroyed before it, so messages
    // from the base's own cleanup do not reach it.
    GameTest::LogCapture log;
};

TEST_F(Menu, ShowsExactlyThePlatformSetTheStoredLevelPicks) {
    // The fixture authors sets 2 and 3 active and set 1 inactive, so every
    // case has a set to show and one to hide.
    struct Case {
        int Stored;  // 0: nothing stored
        int Set;
    };
    for (const Case c : {Case{0, 1}, Case{4, 2}, Case{5, 1}, Case{6, 3}, Case{-2, 2}}) {
        if (c.Stored != 0) {
            Preferences().SetInt("CurrentLevel", c.Stored);
        } else {
            // A load with nothing stored writes 1, and the preferences carry over from case to
            // case, so this case would need the deletion if it were moved down the list.
            Preferences().DeleteKey("CurrentLevel");
        }
        Load(Fixtures / "menu");
        EXPECT_THAT(ActivePlatformSets(), ElementsAre(c.Set)) << "stored " << c.Stored;
        EXPECT_EQ(Environment().GetLevelPlatform(), PlatformRoot(c.Set)) << "stored " << c.Stored;
        // Each case needs a fresh load, because the shown set is picked while loading and does not
        // change afterwards.
        runtime.UnloadScene();
    }
}

TEST_F(Menu, ShowsTheStoredLevelBeforeTheRunStarts) {
    for (const int stored : {1, 4, 7}) {
        Preferences().SetInt("CurrentLevel", stored);
        Load(GameTest::ShippedContent);
        runtime.RunFrame();
        const Quellbank::CanvasEnvironment& canvas = Environment().CanvasEnv();
        // The labels show the stored number itself, not the set: 7 picks set 1 but must still read
        // 7.
        EXPECT_EQ(canvas.GameplayScreen()->LevelNumberLabel()->GetText(), std::to_string(stored));
        ASSERT_TRUE(canvas.MenuLevelText());
        EXPECT_EQ(canvas.MenuLevelText()->GetText(), "LEVEL " + std::to_string(stored));
        runtime.UnloadScene();
    }
}

// The hint slides to and fro on its own, is not put off by a tap, and goes at
// the first finger that slides sideways.
TEST_F(Menu, TheDragHintSwingsUntilTheFirstDrag) {
    Load(GameTest::ShippedContent);
    const Engine::Ref<Quellbank::DragHint> hint = Scene().FindObjectOfType<Quellbank::DragHint>();
    ASSERT_TRUE(hint);
    ASSERT_GT(hint->GetTransform().ChildCount(), 1) << "the finger and its caption";
    const Engine::UiRect& rect =
        *hint->GetTransform().GetChild(0).Object().GetComponent<Engine::UiRect>();
    std::vector<float> xs;
    // The position is sampled after each frame with no input queued, so any spread between the
    // lowest and highest x comes from the hint's own motion.
    for (int frame = 0; frame < 60; ++frame) {
        runtime.RunFrame();
        xs.push_back(rect.AnchoredPosition().x);
    }
    const auto [low, high] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_GT(*high - *low, 200.0f);
    // Each touch step gets a frame of its own, so that press, release and move are handled one
    // after another. The second finger moves only in x, from 500 to 530, which is enough to count
    // as a drag.
    input.Queue([](Engine::Input& in) { in.TouchDown(1, {500.0f, 500.0f}); });
    runtime.RunFrame();
    input.Queue([](Engine::Input& in) { in.TouchUp(1); });
    runtime.RunFrame();
    EXPECT_TRUE(hint->Object().ActiveSelf()) << "a tap is not a drag";
    input.Queue([](Engine::Input& in) { in.TouchDown(2, {500.0f, 500.0f}); });
    runtime.RunFrame();
    input.Queue([](Engine::Input& in) { in.TouchMove(2, {530.0f, 500.0f}); });
    runtime.RunFrame();
    EXPECT_FALSE(hint->Object().ActiveSelf());
}

TEST_F(Menu, GetLevelPlatformIsTheActivatedSetAndFollowsTheStoredLevel) {
    Preferences().SetInt("CurrentLevel", 4);
    Load(Fixtures / "menu");
    EXPECT_EQ(Environment().GetLevelPlatform(), Environment().PlatformsLevel2());
    // A level raised during the run changes what the next call returns.
    Preferences().SetInt("CurrentLevel", 6);
    // The set is worked out from the preferences on each call: 4 gave set 2 and 6 now gives set 3,
    // although set 2 is still the one on screen.
    EXPECT_EQ(Environment().GetLevelPlatform(), Environment().PlatformsLevel3());
    EXPECT_THAT(ActivePlatformSets(), ElementsAre(2)) << "the shown set stays until a reload";
}

TEST_F(Menu, FirstLaunchStoresLevelOneOnDisk) {
    Load(Fixtures / "menu");
    EXPECT_EQ(Preferences().GetInt("CurrentLevel", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(PreferencesFile()));
    EXPECT_THAT(ActivePlatformSets(), ElementsAre(1));
}

TEST_F(Menu, TellsThePublisherLevelOneWhateverIsStoredAndHoldsSixtyFrames) {
    Preferences().SetInt("CurrentLevel", 7);
    Load(Fixtures / "menu");
    EXPECT_THAT(publisher.Notifications(), ElementsAre(Started(1)));
    EXPECT_EQ(runtime.GetTime().TargetFrameRate(), 60);

    // Lowering the rate before the first frame tells a second write of 60 from the one made by the
    // load. Lowering it again then shows that later frames leave the rate alone.
    runtime.GetTime().SetTargetFrameRate(30);
    runtime.RunFrame();
    EXPECT_EQ(runtime.GetTime().TargetFrameRate(), 60) << "set again at the first frame";
    runtime.GetTime().SetTargetFrameRate(30);
    runtime.RunFrame();
    EXPECT_EQ(runtime.GetTime().TargetFrameRate(), 30) << "and only then";
    EXPECT_THAT(publisher.Notifications(), ElementsAre(Started(1)));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Menu, BeforeStartNoGameplayWorldExists) {
    Load(Fixtures / "menu");
    // Neither a key press nor passing frames may stand in for the start button.
    input.PressKey(Engine::Key::Tab);
    Frames(10);
    EXPECT_EQ(Gameplay().GetWorld(), nullptr);
    EXPECT_TRUE(StartButton().Object().ActiveInHierarchy());
    EXPECT_FALSE(Scene().FindObject("[PhysicsBridge]"));
    ASSERT_NE(Application().GetWorld(), nullptr);
    EXPECT_EQ(Application().GetWorld()->GetAliveCount(), 0u);

    // Unloading by hand puts the teardown of a menu that was never started ahead of the log check,
    // while log still captures.
    runtime.UnloadScene();
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Menu, StartPressedOnceBuildsTheGameplayWorldOnce) {
    Load(Fixtures / "menu");
    runtime.RunFrame();

    // The checks below run no frame of their own: they rely on the click having been handled, and
    // its request consumed, by the time Click returns.
    Click(StartButton());

    // Only the button hides; the canvas and the rest of the UI stay.
    EXPECT_FALSE(StartButton().Object().ActiveSelf());
    EXPECT_TRUE(Environment().CanvasEnv().Canvas()->Object().ActiveInHierarchy());
    EXPECT_TRUE(RestartButton().Object().ActiveInHierarchy());
    Ecs::World* gameplay = Gameplay().GetWorld();
    ASSERT_NE(gameplay, nullptr) << "built within the frame of the click";
    EXPECT_EQ(CountOf(*Application().GetWorld(), "StartGameRequest"), 0u);
    EXPECT_EQ(Application().GetWorld()->GetAliveCount(), 0u) << "the request's entity went too";
    EXPECT_TRUE(Scene().FindObject("[PhysicsBridge]"));

    // The button is gone, so a second tap where it was starts nothing.
    Click(StartButton());
    Frames(3);
    // Comparing the pointer shows that the world was kept, and the count of bridges below shows
    // that no second one was added beside it.
    EXPECT_EQ(Gameplay().GetWorld(), gameplay);
    EXPECT_EQ(Scene().FindObjectsOfType<Pellorin::SceneBridge::PhysicsBridge>().size(), 1u);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Menu, AStartRequestThatCameAnywayLeavesTheBuiltWorldAsItIs) {
    Load(Fixtures / "menu");
    Click(StartButton());
    Ecs::World* gameplay = Gameplay().GetWorld();
    ASSERT_NE(gameplay, nullptr);

    // The button is inactive by now, so the request is put straight into the application world,
    // where a click would have placed it.
    Pellorin::WorldExtensions::NewEntityWith<Quellbank::StartGameRequest>(
        *Application().GetWorld());
    runtime.RunFrame();

    EXPECT_EQ(Gameplay().GetWorld(), gameplay);
    // A second start would show up as another agent, or as a count request still waiting in the
    // gameplay world.
    EXPECT_EQ(CountOf(*gameplay, "PlayerAgentComponent"), 1u) << "the crowd began once";
    EXPECT_EQ(CountOf(*gameplay, "ChangeAgentsCountRequest"), 0u);
    EXPECT_EQ(CountOf(*Application().GetWorld(), "StartGameRequest"), 0u);
    // This must be an assertion, since the next line indexes the first entry. The repeated request
    // is refused with a single message.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_THAT(log.Lines[0], testing::HasSubstr("built once per scene load"));
}

TEST_F(Menu, RestartReloadsTheSceneAndTheMenuBeginsAgain) {
    Preferences().SetInt("CurrentLevel", 4);
    Load(Fixtures / "menu");
    Click(StartButton());
    // A Ref can still be asked whether its object lives once the scene is gone. A plain C++
    // reference would dangle after the reload.
    const Engine::Ref<Quellbank::ApplicationRoot> before(Application());
    // Raised meanwhile, as the stairs do after a win.
    Preferences().SetInt("CurrentLevel", 6);

    Click(RestartButton());

    EXPECT_FALSE(before.IsAlive()) << "the old scene went at the end of the frame";
    EXPECT_THAT(ActivePlatformSets(), ElementsAre(3));
    EXPECT_EQ(Gameplay().GetWorld(), nullptr);
    EXPECT_TRUE(StartButton().Object().ActiveSelf());
    // One listener each means that the reload neither lost the handlers nor stacked a second set,
    // which would handle every click twice.
    EXPECT_EQ(StartButton().ClickListenerCount(), 1u);
    EXPECT_EQ(RestartButton().ClickListenerCount(), 1u);
    // The publisher outlives the scene, so it holds one notification per load, both for level 1
    // although 4 and then 6 were stored.
    EXPECT_THAT(publisher.Notifications(), ElementsAre(Started(1), Started(1)));

    // The new menu works like the first one did.
    Click(StartButton());
    EXPECT_NE(Gameplay().GetWorld(), nullptr);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Menu, GoingAwayTakesItsButtonListenersAlong) {
    Load(Fixtures / "menu");
    ASSERT_EQ(StartButton().ClickListenerCount(), 1u);
    ASSERT_EQ(RestartButton().ClickListenerCount(), 1u);

    // Only the root is destroyed and the buttons stay, so a listener left behind would call into
    // an object that no longer exists.
    Engine::DestroyImmediate(Application());

    EXPECT_EQ(StartButton().ClickListenerCount(), 0u);
    EXPECT_EQ(RestartButton().ClickListenerCount(), 0u);
    // A click now reaches nobody, and nothing breaks.
    Click(StartButton());
    EXPECT_TRUE(StartButton().Object().ActiveSelf());
    EXPECT_EQ(Gameplay().GetWorld(), nullptr);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(Menu, GoingAwayAfterAButtonWentFirstLeavesTheOtherClean) {
    Load(Fixtures / "menu");
    Engine::Button& restart = RestartButton();
    // With the start button gone first, the root's teardown meets one dead button and must still
    // take its listener off the living one.
    Engine::DestroyImmediate(StartButton().Object());

    Engine::DestroyImmediate(Application());

    EXPECT_EQ(restart.ClickListenerCount(), 0u);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

}  // namespace

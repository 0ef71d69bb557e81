#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameTestSupport.h"

namespace {

using GameTest::CountOf;
using GameTest::GameRun;
using GameTest::ShippedContent;
using testing::ElementsAre;

// The game's own scene, for each platform set: the menu shows it, and the
// start button builds its course.
TEST(ShippedContent, EveryPlatformSetStartsItsCourse) {
    for (const int set : {1, 2, 3}) {
        SCOPED_TRACE("platform set " + std::to_string(set));
        GameRun run;
        GameTest::LogCapture log;
        run.Preferences().SetInt("CurrentLevel", set);
        run.Load(ShippedContent);
        EXPECT_THAT(run.ActivePlatformSets(), ElementsAre(set));
        run.runtime.RunFrame();

        run.Click(run.StartButton());
        run.Frames(60);

        EXPECT_FALSE(run.StartButton().Object().ActiveSelf());
        const Ecs::World* world = run.Gameplay().GetWorld();
        ASSERT_NE(world, nullptr);
        EXPECT_GT(CountOf(*world, "RaftComponent"), 0u);
        EXPECT_EQ(CountOf(*world, "FinishGameRequest"), 0u);
        EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "GameHostSupport.h"

namespace {

using GameTest::ShippedContent;

class AutopilotRun : public GameTest::GameHost, public testing::WithParamInterface<int> {
  protected:
    std::vector<std::string> Pilot(int level) {
        return {"--autopilot",      "--level",  std::to_string(level),
                "--until-finished", "--frames", "20000"};
    }
};

TEST_P(AutopilotRun, WinsTheShippedSetAndReportsItsFinale) {
    ASSERT_EQ(Run(Pilot(GetParam()), ShippedContent), 0) << err.str();
    const nlohmann::json report = Report();
    EXPECT_EQ(report["outcome"], "win");
    EXPECT_EQ(report["frames"], report["finishFrame"].get<int>() + 1);
    const nlohmann::json& finale = report["finale"];
    ASSERT_TRUE(finale.is_object()) << report.dump(2);
    // The whole tower stands before the stairs, and its top row climbs to the
    // step of its own height.
    EXPECT_TRUE(finale["stackedBeforeStairs"]) << finale.dump();
    EXPECT_EQ(finale["highestStep"], finale["rows"].size()) << finale.dump();
}

// What the pilot did, played again from its recording without it, is the
// same run to the last frame: the same report.
TEST_P(AutopilotRun, ItsRecordingReplaysToTheSameReport) {
    const std::string script = (root / "pilot.txt").string();
    std::vector<std::string> recorded = Pilot(GetParam());
    recorded.insert(recorded.end(), {"--record", script});
    ASSERT_EQ(Run(recorded, ShippedContent), 0) << err.str();
    // The wall-clock timings differ from run to run; everything else is the game's.
    nlohmann::json played = Report();
    ASSERT_TRUE(played.contains("timings"));
    played.erase("timings");

    ASSERT_EQ(Run({"--input", script, "--level", std::to_string(GetParam()), "--until-finished",
                   "--frames", "20000"},
                  ShippedContent),
              0)
        << err.str();
    nlohmann::json replayed = Report();
    replayed.erase("timings");
    EXPECT_EQ(replayed, played);
}

INSTANTIATE_TEST_SUITE_P(PlatformSets, AutopilotRun, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace

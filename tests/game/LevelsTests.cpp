/*
 * Checks how a stored level number is turned into one of three platform sets, and what a launch
 * without a usable stored level leaves behind. Each test makes its own preferences, calls the
 * level rule, then reads the stored value back to see whether the call changed it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameTestSupport.h"
#include "engine/prefs/Preferences.h"
#include "game/Levels.h"

namespace {

TEST(LevelRule, RepeatsEverySixLevelsAndTakesNegativeLevelsTheSameWay) {
    struct Case {
        int Stored;
        int Set;
    };
    // The magnitude's remainder by six picks the set: 8 leaves 2 and gives set 2, and -4 gives 2
    // just as 4 does. The last two rows are the ends of int: 2147483647 leaves 1, while the lowest
    // value has no positive counterpart in int, so plain negation would overflow.
    const Case cases[] = {
        {1, 1},  {2, 2},  {3, 3},  {4, 2},          {5, 1},
        {6, 3},  {7, 1},  {8, 2},  {9, 3},          {10, 2},
        {11, 1}, {12, 3}, {-1, 1}, {-2, 2},         {-3, 3},
        {-4, 2}, {-5, 1}, {-6, 3}, {2147483647, 1}, {-2147483647 - 1, 2},
    };
    for (const Case& c : cases) {
        Engine::Preferences preferences{std::filesystem::path()};
        preferences.SetInt("CurrentLevel", c.Stored);
        EXPECT_EQ(Quellbank::Levels::GetLevelNumber(preferences), c.Set) << "stored " << c.Stored;
        EXPECT_EQ(preferences.GetInt("CurrentLevel", 0), c.Stored) << "the rule only reads";
    }
}

TEST(LevelRule, FirstLaunchStoresOneAndSavesItAtOnce) {
    GameTest::TempFolder folder;
    // The test does not create the "prefs" folder itself, so the save has to cope with a nested
    // path.
    const std::filesystem::path file = folder.Root() / "prefs" / "preferences.json";
    Engine::Preferences preferences(file);

    EXPECT_EQ(Quellbank::Levels::GetLevelNumber(preferences), 1);

    EXPECT_EQ(preferences.GetInt("CurrentLevel", 0), 1);
    std::ifstream saved(file);
    ASSERT_TRUE(saved) << "nothing was written to " << file;
    EXPECT_EQ(nlohmann::json::parse(saved).value("CurrentLevel", 0), 1);
}

TEST(LevelRule, StoredZeroCountsAsAFirstLaunch) {
    GameTest::TempFolder folder;
    Engine::Preferences preferences(folder.Root() / "preferences.json");
    preferences.SetInt("CurrentLevel", 0);
    EXPECT_EQ(Quellbank::Levels::GetLevelNumber(preferences), 1);
    EXPECT_EQ(preferences.GetInt("CurrentLevel", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.Root() / "preferences.json"));
}

}  // namespace

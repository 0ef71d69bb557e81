/*
 * Checks which numbers in the settings are refused, that accepted ones reach their getters, and
 * that a copied scene object does not inherit the entity handle of its original. LoadError writes
 * a changed copy of the fixture's settings and a tiny scene into a temporary folder, loads them
 * and returns the error text. An empty result means that the content was accepted, and the loaded
 * settings can then be read through Gameplay().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "engine/files/ContentError.h"
#include "game/Settings.h"
#include "game/ViewScripts.h"

namespace {

using GameTest::Fixtures;
using GameTest::GameRun;
using testing::HasSubstr;

// A content folder with the fixture's settings, changed, and a scene that
// refers to them.
class SettingsContent : public testing::Test, public GameRun {
  protected:
    // The field's name is also the folder's, so a second value for the same field writes over the
    // first. Taking JSON rather than a number lets a test pass a value of the wrong type.
    std::string LoadError(const std::string& field, const nlohmann::json& value) {
        std::ifstream in(Fixtures / "menu" / "settings" / "Settings.json");
        nlohmann::json settings = nlohmann::json::parse(in);
        // Only the numbers are under test: the templates stay behind in the fixture.
        for (const char* reference : {"playerAgentTemplate", "counterLabelTemplate"}) {
            settings["fields"][reference] = nullptr;
        }
        settings["fields"][field] = value;
        const std::filesystem::path content = folder.Root() / field;
        std::filesystem::create_directories(content / "settings");
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // Load reads the file.
        std::ofstream(content / "settings" / "Settings.json") << settings.dump();
        std::ofstream(content / "scene.json") << R"({"objects": [{"components": [{
            "type": "Quellbank.GameplayRoot",
            "fields": {"settings": "settings/Settings.json", "environment": null, "testSettings": null}
        }]}]})";
        try {
            // An exception of another type is not caught here and fails the test.
            Load(content);
        } catch (const Engine::ContentError& error) {
            return error.what();
        }
        return {};
    }
    GameTest::TempFolder folder;
};

TEST_F(SettingsContent, RefusesNumbersTheGameCannotRunWith) {
    struct Case {
        const char* Field;
        double Value;
        const char* Problem;
    };
    // Two kinds of bound: agentsSpeed has a floor above zero, so that even 0 is refused, while the
    // others are tried with negative numbers.
    const Case cases[] = {
        {"agentsSpeed", 0, "agentsSpeed must be at least 0.01"},
        {"agentsSpeed", -8, "agentsSpeed must be at least 0.01"},
        // Would make a jump last for ever.
        {"agentsSpeed", 1e-39, "agentsSpeed must be at least 0.01"},
        {"enterTentAnimationSpeed", -1, "enterTentAnimationSpeed must be 0 or more"},
        {"tentShakeAnimationSpeed", -0.5, "tentShakeAnimationSpeed must be 0 or more"},
        {"delayBetweenConfetti", -0.1, "delayBetweenConfetti must be 0 or more"},
        {"cameraHorizontalConstraint", -6, "cameraHorizontalConstraint must be 0 or more"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadError(c.Field, c.Value);
        // The message has to name the file as well as the problem.
        EXPECT_THAT(error, HasSubstr("settings/Settings.json")) << c.Field;
        EXPECT_THAT(error, HasSubstr(c.Problem)) << c.Field;
    }
    EXPECT_EQ(LoadError("raftsSpeed", -0.35), "") << "a steering direction may be reversed";
    // A wrong type is reported by the path of the field inside the file, not by a range.
    EXPECT_THAT(LoadError("agentsSpeed", "fast"), HasSubstr("/fields/agentsSpeed"));
}

TEST_F(SettingsContent, EveryValueReachesItsProperty) {
    // Only fightSpeed is replaced; the other numbers below are the fixture's own. The assertion
    // stops the test if there are no settings to read.
    ASSERT_EQ(LoadError("fightSpeed", 2.5), "");
    const Quellbank::Settings& settings = *Gameplay().Settings();
    EXPECT_EQ(settings.AgentsSpeed(), 8.0f);
    EXPECT_EQ(settings.RaftsSpeed(), 0.35f);
    EXPECT_EQ(settings.TouchSensitive(), 1.0f);
    EXPECT_EQ(settings.CameraHorizontalConstraint(), 6.0f);
    EXPECT_EQ(settings.EnterTentAnimationSpeed(), 1.0f);
    EXPECT_EQ(settings.TentShakeAnimationSpeed(), 0.5f);
    EXPECT_EQ(settings.FightSpeed(), 2.5f);
    EXPECT_EQ(settings.RaftSwingingAmplitude(), 0.2f);
    EXPECT_EQ(settings.RaftSwingingFrequency(), 2.0f);
    EXPECT_EQ(settings.DelayBetweenConfetti(), 0.3f);
    // Null because LoadError cleared the reference.
    EXPECT_FALSE(settings.PlayerAgentTemplate());
}

TEST(ViewScripts, ACopyStandsForNoEntityYet) {
    GameRun run;
    run.runtime.CreateEmptyScene("copies");
    const auto original = run.Scene().CreateObject("raft");
    // A made-up handle is enough, since no world is asked about it.
    original->AddComponent<Quellbank::Raft>()->Entity = Ecs::Entity{3, 1};

    const auto copy = run.Scene().Instantiate(*original);

    ASSERT_TRUE(copy->GetComponent<Quellbank::Raft>());
    // With the handle copied too, two rafts would stand for one entity.
    EXPECT_TRUE(copy->GetComponent<Quellbank::Raft>()->Entity.IsNull());
    EXPECT_EQ(original->GetComponent<Quellbank::Raft>()->Entity, (Ecs::Entity{3, 1}));
}

}  // namespace

/*
 * Loads the "stairs" scene, presses keys and steps frames, then reads the built hierarchy back
 * through transforms and compares it with worked-out positions and scales. The fixture joins the
 * test framework to a running game, so each test starts from a freshly loaded scene. A last test
 * uses the same scene to check a steady rotation over time.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/input/Key.h"
#include "game/Rotate.h"
#include "game/StairsGenerator.h"

namespace {

using GameTest::Fixtures;
using GameTest::GameRun;

// The "stairs" fixture: a generator of 3 steps at (5, 2, 7) with yOffset 0.5,
// zOffset 1 and scale (4, 0.5); two more of 0 and -2 steps; and a spinner
// turning (0, 90, 0) degrees a second at speed 2.
class StairsBuilding : public testing::Test, public GameRun {
  protected:
    StairsBuilding() { Load(Fixtures / "stairs"); }

    Engine::Transform& Generator(const std::string& name) {
        return Scene().FindObject(name)->GetTransform();
    }
    void Press(Engine::Key key) {
        input.PressKey(key);
        Frames(1);
    }

    // One built block: its holder carries the offset, while the holder's only child carries the
    // scale and is shifted so that the block starts at the holder.
    struct Step {
        glm::vec3 Holder;
        glm::vec3 Scale;
        glm::vec3 Position;
    };
    // Relies on child order being build order, so that index i in a test is the i-th step built.
    std::vector<Step> Steps(const std::string& name) {
        std::vector<Step> steps;
        Engine::Transform& generator = Generator(name);
        for (int i = 0; i < generator.ChildCount(); ++i) {
            const Engine::Transform& holder = generator.GetChild(i);
            EXPECT_EQ(holder.ChildCount(), 1);
            const Engine::Transform& step = holder.GetChild(0);
            steps.push_back({holder.Position(), step.LocalScale(), step.Position()});
        }
        return steps;
    }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(StairsBuilding, APressBuildsStepsFromTheOriginEachReachingToTheBack) {
    Press(Engine::Key::Digit1);
    const std::vector<Step> steps = Steps("Three");
    // Stops the test here on a wrong count, as the loop indexes the vector unchecked.
    ASSERT_EQ(steps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each block ends at z = i + depth = 3: step 0 is 3 deep and centred at 1.5, step 2 is 1
        // deep and centred at 2.5.
        const float depth = 3.0f - static_cast<float>(i);
        const std::string what = "step " + std::to_string(i);
        ExpectNear(steps[i].Holder, {0.0f, 0.5f * i, 1.0f * i}, what + " holder");
        ExpectNear(steps[i].Scale, {4.0f, 0.5f, depth}, what + " scale");
        ExpectNear(steps[i].Position, {0.0f, 0.5f * i, 1.0f * i + depth * 0.5f}, what);
    }
    // These two see the same key press, but a count of zero or less builds nothing.
    EXPECT_EQ(Generator("None").ChildCount(), 0);
    EXPECT_EQ(Generator("Negative").ChildCount(), 0);
}

TEST_F(StairsBuilding, ASecondPressGoesOnWhereTheFirstStoppedWithFlatAndMirroredBlocks) {
    Press(Engine::Key::Digit1);
    // A frame between the presses lets the key go down anew.
    Frames(1);
    Press(Engine::Key::Digit1);
    const std::vector<Step> steps = Steps("Three");
    ASSERT_EQ(steps.size(), 6u);
    for (int i = 3; i < 6; ++i) {
        // Depth runs on past zero: step 3 is flat (0), step 4 has -1 and is centred at 4 - 0.5 =
        // 3.5, step 5 has -2 and is centred at 4.
        const float depth = 3.0f - static_cast<float>(i);
        const std::string what = "step " + std::to_string(i);
        ExpectNear(steps[i].Holder, {0.0f, 0.5f * i, 1.0f * i}, what + " holder");
        ExpectNear(steps[i].Scale, {4.0f, 0.5f, depth}, what + " scale");
        ExpectNear(steps[i].Position, {0.0f, 0.5f * i, 1.0f * i + depth * 0.5f}, what);
    }
}

TEST_F(StairsBuilding, OnlyTheOneOfTheMainRowBuildsAndOnlyOnTheFrameItGoesDown) {
    Press(Engine::Key::Keypad1);
    Press(Engine::Key::Digit2);
    EXPECT_EQ(Generator("Three").ChildCount(), 0);
    Press(Engine::Key::Digit1);
    // Building on every frame would leave more than 3 children by now.
    Frames(3);
    EXPECT_EQ(Generator("Three").ChildCount(), 3);
}

TEST_F(StairsBuilding, RotateTurnsItsObjectAtSpeedTimesItsAnglesPerSecond) {
    Engine::Transform& spinner = Scene().FindObject("Spinner")->GetTransform();
    // 180 degrees a second about its own up axis, a quarter turn in 0.5 s.
    Frames(30);
    ExpectNear(spinner.Forward(), {1.0f, 0.0f, 0.0f}, "after 0.5 s");
    Frames(30);
    ExpectNear(spinner.Forward(), {0.0f, 0.0f, -1.0f}, "after 1 s");
    // Forward alone would not show a roll; an unchanged up axis does.
    ExpectNear(spinner.Up(), {0.0f, 1.0f, 0.0f}, "its up axis");
}

}  // namespace

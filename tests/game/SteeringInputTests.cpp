#include <gtest/gtest.h>

#include <vector>

#include "CrowdSupport.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/HandleInputSystem.h"

namespace {

using Quellbank::ChangeAgentsCountRequest;
using Quellbank::InputComponent;

// The steering system alone on the crowd fixture, with TouchSensitive 2.
class SteeringInput : public CrowdTest::CrowdTestBase {
  protected:
    void SetUp() override {
        LoadCrowd();
        systems.Add<Quellbank::HandleInputSystem>();
        StartSystems();
    }

    float Steering() { return FilterOf<InputComponent>().Get1(0).XAxisDelta; }
    std::size_t Fades() { return Engine::Tweens::Of(runtime).PlayingCount(); }

    void Down(int id, glm::vec2 at) {
        input.Queue([=](Engine::Input& frame) { frame.TouchDown(id, at); });
    }
    void Move(int id, glm::vec2 to) {
        input.Queue([=](Engine::Input& frame) { frame.TouchMove(id, to); });
    }
    void Up(int id) {
        input.Queue([=](Engine::Input& frame) { frame.TouchUp(id); });
    }

    // The value after the frame in which the fade-out began and `frames` - 1
    // frames after it, from 2.0.
    static float Faded(int frames) {
        return 2.0f * (1.0f - Engine::Evaluate(Engine::DefaultEase,
                                               static_cast<float>(frames) / 60.0f / 0.5f));
    }
};

TEST_F(SteeringInput, OneInputEntityThatStaysStillWithoutMovement) {
    EXPECT_EQ(Count<InputComponent>(), 1u);
    Frames(3);
    EXPECT_EQ(Steering(), 0.0f);
    // A finger that goes down and is held still steers nothing.
    Down(0, {300.0f, 500.0f});
    for (int frame = 0; frame < 5; ++frame) {
        runtime.RunFrame();
        EXPECT_EQ(Steering(), 0.0f) << "frame " << frame;
        EXPECT_EQ(Fades(), 0u);
    }
    EXPECT_EQ(Count<InputComponent>(), 1u);
    EXPECT_EQ(Count<ChangeAgentsCountRequest>(), 0u);
}

TEST_F(SteeringInput, TenPixelsRightGiveTwoThatFadeToZeroInHalfASecond) {
    Down(0, {300.0f, 500.0f});
    runtime.RunFrame();
    // Moved and lifted within one frame: the lift keeps the frame's movement.
    Move(0, {310.0f, 520.0f});
    Up(0);
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Steering(), 2.0f);

    // Without a finger the fade begins and eases out with the default ease.
    runtime.RunFrame();
    EXPECT_NEAR(Steering(), Faded(1), 1e-5f);
    EXPECT_EQ(Fades(), 1u);
    Frames(14);
    // Out-quad: halfway through, a quarter of the value is left.
    EXPECT_NEAR(Steering(), 0.5f, 1e-5f);
    Frames(14);
    EXPECT_GT(Steering(), 0.0f);
    runtime.RunFrame();
    EXPECT_EQ(Steering(), 0.0f);
    EXPECT_EQ(Fades(), 0u);
    Frames(5);
    EXPECT_EQ(Steering(), 0.0f);
    EXPECT_EQ(Fades(), 0u);
}

TEST_F(SteeringInput, LeftIsNegativeAndAStillLiftEndsTheDragAtOnce) {
    Down(0, {300.0f, 500.0f});
    runtime.RunFrame();
    Move(0, {295.0f, 500.0f});
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Steering(), -1.0f);
    // The finger stops, then lifts where it is: both frames report no movement.
    runtime.RunFrame();
    EXPECT_EQ(Steering(), 0.0f);
    Up(0);
    runtime.RunFrame();
    EXPECT_EQ(Steering(), 0.0f);
    runtime.RunFrame();
    EXPECT_EQ(Fades(), 0u);
}

TEST_F(SteeringInput, ANewFingerKillsTheFadeAndItsMovementSteers) {
    Down(0, {300.0f, 500.0f});
    runtime.RunFrame();
    Move(0, {310.0f, 500.0f});
    Up(0);
    runtime.RunFrame();
    Frames(5);
    ASSERT_EQ(Fades(), 1u);
    ASSERT_GT(Steering(), 0.0f);

    // A finger that has only gone down has not moved yet.
    Down(1, {700.0f, 900.0f});
    runtime.RunFrame();
    EXPECT_EQ(Steering(), 0.0f);
    EXPECT_EQ(Fades(), 0u);
    Move(1, {705.0f, 880.0f});
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Steering(), 1.0f);
}

struct FingerCase {
    int Fingers;
    std::size_t Requests;
};

TEST_F(SteeringInput, ExactlyTwoFingersAskForFortyAgentsEveryFrame) {
    const FingerCase cases[] = {{1, 0u}, {2, 3u}, {3, 0u}, {4, 0u}};
    int nextId = 0;
    for (const FingerCase& c : cases) {
        SCOPED_TRACE(c.Fingers);
        std::vector<int> ids;
        for (int finger = 0; finger < c.Fingers; ++finger) {
            ids.push_back(nextId);
            Down(nextId++, {100.0f + 100.0f * static_cast<float>(finger), 500.0f});
        }
        runtime.RunFrame();
        // The oldest finger steers, however many there are.
        Move(ids[0], {110.0f, 500.0f});
        runtime.RunFrame();
        EXPECT_FLOAT_EQ(Steering(), 2.0f);
        runtime.RunFrame();

        auto& requests = FilterOf<ChangeAgentsCountRequest>();
        EXPECT_EQ(requests.GetEntitiesCount(), c.Requests);
        for (const std::size_t i : requests) {
            EXPECT_EQ(requests.Get1(i).NewAgentsCount, 40);
        }
        world.DeleteAll<ChangeAgentsCountRequest>();
        for (const int id : ids) {
            Up(id);
        }
        runtime.RunFrame();
        world.DeleteAll<ChangeAgentsCountRequest>();
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrowdSupport.h"
#include "GameTestSupport.h"
#include "engine/input/ScriptedInput.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/HandleInputSystem.h"
#include "game/Settings.h"
#include "game/ViewScripts.h"

namespace {

using Engine::Key;
using Quellbank::InputComponent;

// The steering system alone on the crowd fixture (TouchSensitive 2), on a
// 1080-wide screen at 1/60 s a frame with the default key speed of 720: a held
// key drags 12 pixels a frame, a steering value of 2.4.
class KeySteering : public CrowdTest::CrowdTestBase {
  protected:
    static constexpr float HeldValue = 2.4f;

    void SetUp() override {
        LoadCrowd();
        systems.Add<Quellbank::HandleInputSystem>();
        StartSystems();
    }
    float Steering() { return FilterOf<InputComponent>().Get1(0).XAxisDelta; }
    std::size_t Fades() { return Engine::Tweens::Of(runtime).PlayingCount(); }
    void Hold(Key key) {
        input.Queue([=](Engine::Input& frame) { frame.HoldKey(key); });
    }
    void Release(Key key) {
        input.Queue([=](Engine::Input& frame) { frame.ReleaseKey(key); });
    }
};

TEST_F(KeySteering, HeldKeysSteerLikeASteadyDragAndBothAtOnceHoldStill) {
    struct Case {
        const char* Name;
        std::vector<Key> Held;
        float Value;
    };
    const Case cases[] = {
        {"Right", {Key::Right}, HeldValue},
        {"D", {Key::D}, HeldValue},
        {"Left", {Key::Left}, -HeldValue},
        {"A", {Key::A}, -HeldValue},
        {"Left and Right", {Key::Left, Key::Right}, 0.0f},
        {"A and Right", {Key::A, Key::Right}, 0.0f},
        {"Right and D", {Key::Right, Key::D}, HeldValue},
        {"a key that does not steer", {Key::Up}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const Key key : c.Held) {
            Hold(key);
        }
        for (int frame = 0; frame < 3; ++frame) {
            runtime.RunFrame();
            EXPECT_NEAR(Steering(), c.Value, 1e-5f) << "frame " << frame;
            EXPECT_EQ(Fades(), 0u);
        }
        for (const Key key : c.Held) {
            Release(key);
        }
        // Let go of: whatever was left fades out within half a second.
        Frames(32);
        EXPECT_EQ(Steering(), 0.0f);
        EXPECT_EQ(Fades(), 0u);
    }
}

TEST_F(KeySteering, TheReleaseFadesOutAndAFingerSteersOverTheKeys) {
    Hold(Key::Right);
    Frames(2);
    Release(Key::Right);
    runtime.RunFrame();
    // The frame after the release begins the same fade a lifted finger does.
    EXPECT_NEAR(Steering(),
                HeldValue * (1.0f - Engine::Evaluate(Engine::DefaultEase, 1.0f / 30.0f)), 1e-5f);
    EXPECT_EQ(Fades(), 1u);
    // A key held again kills the fade in its first frame.
    Hold(Key::Left);
    runtime.RunFrame();
    EXPECT_NEAR(Steering(), -HeldValue, 1e-5f);
    EXPECT_EQ(Fades(), 0u);

    input.Queue([](Engine::Input& frame) { frame.TouchDown(0, {300.0f, 500.0f}); });
    runtime.RunFrame();
    EXPECT_EQ(Steering(), 0.0f) << "a finger that has just gone down has not moved";
    input.Queue([](Engine::Input& frame) { frame.TouchMove(0, {305.0f, 500.0f}); });
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Steering(), 1.0f);
}

TEST_F(KeySteering, AWiderScreenDragsMorePixelsForTheSameSpeed) {
    runtime.SetScreenSize({2160.0f, 1080.0f});
    Hold(Key::Right);
    runtime.RunFrame();
    EXPECT_NEAR(Steering(), 2.0f * HeldValue, 1e-5f);
}

// The shipped game played from a script: the start button pressed with a key,
// then the rafts steered by a held key or by the drag it stands for.
class KeyboardGame : public GameTest::GameRun {
  public:
    void Play(const std::string& script, glm::vec2 screen) {
        script_ = Engine::ScriptedInput::Parse(script, "play.txt");
        runtime.SetInputSource(&script_);
        runtime.SetScreenSize(screen);
        Load(QB_SOURCE_CONTENT);
    }
    // Local x of every raft, in the scene's order.
    std::vector<float> Rafts() {
        std::vector<float> x;
        for (const auto& raft : Scene().FindObjectsOfType<Quellbank::Raft>()) {
            x.push_back(raft->GetTransform().LocalPosition().x);
        }
        return x;
    }

    Engine::ScriptedInput script_;
};

// The drag a held key stands for: down a frame before the key, then the
// key's pixels each frame, the last movement in the frame it lifts.
std::string Drag(int from, int frames, float pixels) {
    std::string text = "frame " + std::to_string(from - 1) + " touch-down 0 500 900\n";
    for (int i = 1; i <= frames; ++i) {
        text += "frame " + std::to_string(from - 1 + i) + " touch-move 0 " +
                std::to_string(500.0f + pixels * static_cast<float>(i)) + " 900\n";
    }
    return text + "frame " + std::to_string(from - 1 + frames) + " touch-up 0\n";
}

// The rafts' local x after each frame of a run of the shipped game. One
// game at a time: the engine has one current runtime.
std::vector<std::vector<float>> RaftsOfRun(const std::string& script, glm::vec2 screen,
                                           int frames) {
    KeyboardGame game;
    game.Play(script, screen);
    std::vector<std::vector<float>> rafts;
    for (int frame = 0; frame < frames; ++frame) {
        game.Frames(1);
        if (frame == 1) {
            EXPECT_NE(game.Gameplay().GetWorld(), nullptr) << "the key pressed the start button";
        }
        rafts.push_back(game.Rafts());
    }
    return rafts;
}

TEST(KeyboardPlay, HeldKeysMoveTheRaftsAsTheMatchingDragDoes) {
    struct Case {
        const char* Key;
        glm::vec2 Screen;
        float Pixels;
    };
    // 720 pixels a second of a 1080-wide screen, at 1/60 s a frame.
    const Case cases[] = {{"Right", {1080.0f, 1920.0f}, 12.0f},
                          {"A", {1080.0f, 1920.0f}, -12.0f},
                          {"D", {2160.0f, 1920.0f}, 24.0f}};
    constexpr int Start = 5;
    constexpr int Held = 60;
    // Through the hold and the fade-out after it.
    constexpr int Frames = Start + Held + 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        const auto byKeys =
            RaftsOfRun("frame 1 key Space\nframe " + std::to_string(Start) + " key-down " + c.Key +
                           "\nframe " + std::to_string(Start + Held) + " key-up " + c.Key + "\n",
                       c.Screen, Frames);
        const auto byDrag =
            RaftsOfRun("frame 1 key Return\n" + Drag(Start, Held, c.Pixels), c.Screen, Frames);
        ASSERT_FALSE(byKeys[0].empty());
        float moved = 0.0f;
        for (int frame = 0; frame < Frames; ++frame) {
            const std::vector<float>& keys = byKeys[static_cast<std::size_t>(frame)];
            const std::vector<float>& drag = byDrag[static_cast<std::size_t>(frame)];
            ASSERT_EQ(keys.size(), drag.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                ASSERT_NEAR(keys[i], drag[i], 1e-3f) << "raft " << i << ", frame " << frame;
            }
            if (frame > 0) {
                // A raft that leaves the lane comes back 80 units over on the other side.
                float step = keys[0] - byKeys[static_cast<std::size_t>(frame - 1)][0];
                step += step > 40.0f ? -80.0f : step < -40.0f ? 80.0f : 0.0f;
                moved += step;
            }
        }
        // 0.35 x 0.1 x the pixels, for each of the 60 frames, and more in the fade.
        EXPECT_GT(std::abs(moved), 60.0f * 0.035f * std::abs(c.Pixels) - 1e-3f);
        EXPECT_EQ(moved > 0.0f, c.Pixels > 0.0f);
    }
}

class KeyButtons : public testing::Test, public GameTest::GameRun {
  protected:
    void Press(Key key) {
        input.PressKey(key);
        runtime.RunFrame();
    }
};

TEST_F(KeyButtons, SpaceOrReturnClicksTheOneButtonShown) {
    Load(GameTest::Fixtures / "menu");
    runtime.RunFrame();
    // The menu fixture shows its restart button beside the start button: no
    // one button to press.
    ASSERT_TRUE(RestartButton().Object().ActiveInHierarchy());
    Press(Key::Space);
    EXPECT_TRUE(StartButton().Object().ActiveSelf());
    EXPECT_EQ(Gameplay().GetWorld(), nullptr);

    RestartButton().Object().SetActive(false);
    Press(Key::Tab);
    EXPECT_EQ(Gameplay().GetWorld(), nullptr) << "other keys press nothing";
    Press(Key::Space);
    EXPECT_FALSE(StartButton().Object().ActiveSelf());
    ASSERT_NE(Gameplay().GetWorld(), nullptr) << "built within the frame of the key";

    // During the run no button is shown; then the result screen's is.
    Press(Key::Return);
    const Engine::Ref<Quellbank::ApplicationRoot> before(Application());
    EXPECT_TRUE(before.IsAlive());
    RestartButton().Object().SetActive(true);
    RestartButton().SetInteractable(false);
    Press(Key::Return);
    EXPECT_TRUE(before.IsAlive()) << "a button that takes no clicks takes no key either";
    RestartButton().SetInteractable(true);
    Press(Key::Return);
    EXPECT_FALSE(before.IsAlive()) << "the scene was loaded again";
    EXPECT_EQ(Gameplay().GetWorld(), nullptr);
    EXPECT_EQ(publisher.Notifications().size(), 2u) << "two game-started notifications";
}

}  // namespace

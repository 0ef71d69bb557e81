/*
 * Checks how browser touches, mouse buttons and keys reach the game through CanvasInput and
 * Engine::Input, and which key KeyOfCode gives for a code. The fixture plays the page: a test
 * calls the event methods, then Frame() makes the Input poll the canvas, and the expectations read
 * the state of that frame. Events sent between two Frame() calls wait together and arrive in one
 * poll, so the place of each Frame() is part of what a test checks. HasPendingPress and Touching
 * ask the canvas itself and need no frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "web/CanvasInput.h"
#include "web/KeyCodes.h"

namespace {

using Engine::Key;
using Quellbank::Web::CanvasInput;
using Quellbank::Web::KeyOfCode;

// A 390×844 CSS-pixel canvas drawn at a device pixel ratio of 2.
class CanvasInputTest : public ::testing::Test {
  protected:
    // Both axes scale by 2 (780 / 390 and 1688 / 844), so a CSS point (x, y) is expected at (2x,
    // 1688 - 2y).
    void SetUp() override { canvas.SetScreen({390.0f, 844.0f}, {780, 1688}); }
    // The number rises before each update, so the first frame is 1 and no two updates of a test
    // share one.
    void Frame() { input.Update(++frame, canvas); }

    CanvasInput canvas;
    Engine::Input input;
    std::uint64_t frame = 0;
};

TEST_F(CanvasInputTest, PositionsBecomeDrawablePixelsFromTheBottomLeft) {
    canvas.TouchStart(7, {10.0f, 4.0f});
    Frame();
    ASSERT_EQ(input.GetTouchCount(), 1);
    // 4 CSS pixels below the top edge are 8 drawable pixels, so y is 1680 counted from the bottom.
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(20.0f, 1688.0f - 8.0f));
    // The page was zoomed or resized: the next mapping is the new one.
    canvas.SetScreen({195.0f, 422.0f}, {780, 1688});
    // The same CSS point, but the scale is now 780 / 195 = 4. A move has to be sent for this to
    // show, since SetScreen only stores the sizes and converts no earlier position.
    canvas.TouchMove(7, {10.0f, 4.0f});
    Frame();
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(40.0f, 1688.0f - 16.0f));
}

TEST_F(CanvasInputTest, TheFirstFingerLeadsThePointerAndLaterOnesDoNot) {
    canvas.TouchStart(1, {100.0f, 100.0f});
    // Finger 1 is still down, so this one becomes a touch but leaves the pointer at (200, 1488).
    canvas.TouchStart(2, {300.0f, 100.0f});
    Frame();
    EXPECT_EQ(input.GetTouchCount(), 2);
    EXPECT_TRUE(input.GetPointer().PressedThisFrame);
    EXPECT_EQ(input.GetPointer().Position, glm::vec2(200.0f, 1488.0f));

    canvas.TouchMove(2, {350.0f, 100.0f});
    canvas.TouchEnd(2, {350.0f, 100.0f});
    Frame();
    EXPECT_TRUE(input.GetPointer().Held);
    EXPECT_EQ(input.GetPointer().Position, glm::vec2(200.0f, 1488.0f));

    // The lift carries its own position: x = 120 gives 240 without a move before it.
    canvas.TouchEnd(1, {120.0f, 100.0f});
    Frame();
    EXPECT_TRUE(input.GetPointer().ReleasedThisFrame);
    EXPECT_EQ(input.GetPointer().Position, glm::vec2(240.0f, 1488.0f));
}

TEST_F(CanvasInputTest, AFingerIdTheBrowserReusesIsANewTouch) {
    canvas.TouchStart(0, {10.0f, 10.0f});
    Frame();
    const int first = input.GetTouch(0).Id;
    // Lifted and down again before the game saw a frame in between.
    canvas.TouchEnd(0, {10.0f, 10.0f});
    // The lift removed identifier 0 from the finger map, so this start counts as a new finger;
    // without the lift it would be ignored.
    canvas.TouchStart(0, {50.0f, 10.0f});
    Frame();
    // The ended touch and the new one share this frame, the ended one first.
    ASSERT_EQ(input.GetTouchCount(), 2);
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    EXPECT_EQ(input.GetTouch(0).Id, first);
    EXPECT_TRUE(input.GetTouch(1).BeganThisFrame);
    EXPECT_NE(input.GetTouch(1).Id, first);
}

TEST_F(CanvasInputTest, TheLeftMouseButtonIsOneFingerAndTheOthersOnlyPoint) {
    // Button 2 moves the pointer to (100, 1688 - 100) but starts no touch.
    canvas.MouseDown(2, {50.0f, 50.0f});
    Frame();
    EXPECT_EQ(input.GetTouchCount(), 0);
    EXPECT_FALSE(input.GetPointer().Held);
    EXPECT_EQ(input.GetPointer().Position, glm::vec2(100.0f, 1588.0f));

    canvas.MouseDown(0, {50.0f, 50.0f});
    // The press and the move reach the same frame, so the touch shows its latest place, 80 * 2 =
    // 160.
    canvas.MouseMove({80.0f, 50.0f});
    Frame();
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(160.0f, 1588.0f));
    EXPECT_TRUE(input.GetPointer().Held);

    canvas.MouseUp(0, {90.0f, 50.0f});
    Frame();
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(180.0f, 1588.0f));
    EXPECT_TRUE(input.GetPointer().ReleasedThisFrame);
    // An ended touch is reported for one frame and is gone in the next.
    Frame();
    EXPECT_EQ(input.GetTouchCount(), 0);
}

TEST_F(CanvasInputTest, LosingTheFocusLiftsEveryTouchAndThePointer) {
    canvas.TouchStart(1, {10.0f, 10.0f});
    canvas.MouseDown(0, {20.0f, 20.0f});
    Frame();
    ASSERT_EQ(input.GetTouchCount(), 2);
    canvas.LiftEverything();
    // Releases that arrive after the page had lost them change nothing.
    canvas.TouchEnd(1, {10.0f, 10.0f});
    // The mouse touch was already cleared, so this release returns early and queues nothing.
    canvas.MouseUp(0, {20.0f, 20.0f});
    Frame();
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    EXPECT_TRUE(input.GetTouch(1).EndedThisFrame);
    EXPECT_TRUE(input.GetPointer().ReleasedThisFrame);
    Frame();
    EXPECT_EQ(input.GetTouchCount(), 0);
    EXPECT_FALSE(input.GetPointer().Held);
}

TEST_F(CanvasInputTest, APersonPlaysWhenSomethingWentDownNotWhenItOnlyMoved) {
    canvas.MouseMove({10.0f, 10.0f});
    // A repeat and a code without a key are both dropped before the queue, so neither counts as a
    // press.
    canvas.KeyDown("KeyA", true);
    canvas.KeyDown("F13", false);
    EXPECT_FALSE(canvas.HasPendingPress());
    canvas.KeyDown("Tab", false);
    // The press is still waiting in the queue; the frame below delivers it, and then nothing is
    // pending.
    EXPECT_TRUE(canvas.HasPendingPress());
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Tab));
    EXPECT_FALSE(input.GetKeyDown(Key::A));
    EXPECT_FALSE(canvas.HasPendingPress());
}

// The fixed-step page waits for a tap to be over: until every finger and the
// main mouse button are up again.
TEST_F(CanvasInputTest, TouchingLastsUntilTheLastFingerAndTheMainButtonAreUp) {
    EXPECT_FALSE(canvas.Touching());
    canvas.TouchStart(1, {10.0f, 10.0f});
    canvas.TouchStart(2, {20.0f, 10.0f});
    canvas.TouchEnd(1, {10.0f, 10.0f});
    EXPECT_TRUE(canvas.Touching());
    canvas.TouchEnd(2, {20.0f, 10.0f});
    EXPECT_FALSE(canvas.Touching());
    canvas.MouseDown(2, {10.0f, 10.0f});
    EXPECT_FALSE(canvas.Touching());
    canvas.MouseDown(0, {10.0f, 10.0f});
    canvas.TouchStart(3, {10.0f, 10.0f});
    // The finger has come and gone, but the main button's own touch remains.
    canvas.TouchEnd(3, {10.0f, 10.0f});
    EXPECT_TRUE(canvas.Touching());
    canvas.MouseUp(2, {10.0f, 10.0f});
    EXPECT_TRUE(canvas.Touching());
    canvas.MouseUp(0, {10.0f, 10.0f});
    EXPECT_FALSE(canvas.Touching());
    // A lost focus ends every touch.
    canvas.TouchStart(4, {10.0f, 10.0f});
    canvas.MouseDown(0, {10.0f, 10.0f});
    canvas.LiftEverything();
    EXPECT_FALSE(canvas.Touching());
}

TEST_F(CanvasInputTest, AKeyIsHeldFromItsKeydownToItsKeyupAsOnTheDesktop) {
    canvas.KeyDown("ArrowLeft", false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Left));
    EXPECT_TRUE(input.IsKeyHeld(Key::Left));
    // The browser repeats a held key; the game sees it held, not pressed again.
    for (int i = 0; i < 3; ++i) {
        canvas.KeyDown("ArrowLeft", true);
        Frame();
        EXPECT_FALSE(input.GetKeyDown(Key::Left));
        EXPECT_TRUE(input.IsKeyHeld(Key::Left));
    }
    // D goes down in the same frame in which the arrow comes up; the two keys must not affect each
    // other.
    canvas.KeyDown("KeyD", false);
    canvas.KeyUp("ArrowLeft");
    // Releases of keys not held, or not the game's, change nothing.
    canvas.KeyUp("ArrowRight");
    canvas.KeyUp("F13");
    Frame();
    EXPECT_FALSE(input.IsKeyHeld(Key::Left));
    EXPECT_TRUE(input.IsKeyHeld(Key::D));
    // Losing the focus lets go of it; its keyup may never come.
    canvas.LiftEverything();
    Frame();
    EXPECT_FALSE(input.IsKeyHeld(Key::D));
    canvas.KeyUp("KeyD");
    // The old hold has ended, so this is a fresh press.
    canvas.KeyDown("KeyD", false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::D));
    EXPECT_TRUE(input.IsKeyHeld(Key::D));
}

TEST(KeyOfCode, NamesKeysByTheirPlaceAsTheBrowserSpellsThem) {
    const std::pair<std::string, std::optional<Key>> cases[] = {
        {"KeyA", Key::A},
        {"KeyZ", Key::Z},
        {"Digit1", Key::Digit1},
        {"Digit0", Key::Digit0},
        {"Numpad7", Key::Keypad7},
        {"ArrowLeft", Key::Left},
        {"ArrowUp", Key::Up},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Tab", Key::Tab},
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"Backspace", Key::Backspace},
        // Not the browser's spellings, or keys the game does not know.
        {"A", std::nullopt},
        {"Up", std::nullopt},
        {"keya", std::nullopt},
        {"tab", std::nullopt},
        {"NumpadAdd", std::nullopt},
        {"ShiftLeft", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, key] : cases) {
        // The quotes make the empty code visible in a failure message.
        EXPECT_EQ(KeyOfCode(code), key) << '"' << code << '"';
    }
}

}  // namespace

/*
 * Feeds hand-made SDL events to a WindowInput and checks what the game then reads from Input, with
 * no window open. In the fixture, events pass through Take in order, and a single Update turns
 * them into one frame of touches, pointer and keys. Pause, Escape and taps leave by another way,
 * TakeRequests, while quitting and resizing are asked of the source directly. SDL gives the mouse
 * in points and fingers as fractions of the window, both from the top left; the expected positions
 * are pixels from the bottom left. State carries over between frames, so the order of the steps in
 * a test matters.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/WindowInput.h"

namespace {

using Engine::Input;
using Engine::Key;
using Engine::Render::WindowInput;

// Motion and button data lie in different members of SDL's event union, so only the one that fits
// the type is filled. Passing SDL_TOUCH_MOUSEID as which marks the event as one SDL made from a
// finger.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.which = which;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.button.which = which;
    }
    return event;
}

// x and y run from 0 to 1 across the window, with y downwards. The touch device is the same for
// every finger, so only the finger id tells them apart.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Only the scancode, the key's place on the keyboard, is set; the symbol the layout gives it stays
// 0, so the mapping has to work by place.
SDL_Event KeyDown(SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event KeyUp(SDL_Scancode scancode) {
    SDL_Event event = KeyDown(scancode);
    event.type = SDL_KEYUP;
    return event;
}

// Joins a WindowInput to an Input the way a game loop would. GoogleTest builds a new fixture for
// each test, so nothing held in one test is still down in the next.
class WindowInputTest : public ::testing::Test {
  protected:
    // A high-DPI window: 270 x 480 points, 540 x 960 pixels.
    void SetUp() override { source.SetScreen({270, 480}, {540, 960}); }
    // All the events given are taken before the one Update, so they fall in the same frame. An
    // empty list still moves on a frame, which is how the tests see ended touches disappear.
    void Frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) {
            source.Take(event);
        }
        input.Update(++frame, source);
    }

    WindowInput source;
    Input input;
    // Raised before use, so the first frame is number 1 and each Update gets a new number.
    std::uint64_t frame = 0;
};

TEST_F(WindowInputTest, LeftMouseButtonHeldAndMovedIsOneTouchInPixelsFromTheBottomLeft) {
    Frame({Mouse(SDL_MOUSEMOTION, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 100, 400)});
    ASSERT_EQ(input.GetTouchCount(), 1);
    // Two pixels to a point and y turned over: 100 * 2 = 200, and (480 - 400) * 2 = 160.
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(200.0f, 160.0f));
    EXPECT_TRUE(input.GetTouch(0).BeganThisFrame);
    EXPECT_TRUE(input.GetPointer().Held);
    EXPECT_TRUE(input.GetPointer().PressedThisFrame);

    Frame({Mouse(SDL_MOUSEMOTION, 110, 395)});
    ASSERT_EQ(input.GetTouchCount(), 1);
    // 10 points right and 5 up, since SDL's y fell from 400 to 395, doubled to pixels.
    EXPECT_EQ(input.GetTouch(0).DeltaPosition, glm::vec2(20.0f, 10.0f));

    Frame({Mouse(SDL_MOUSEBUTTONUP, 120, 395)});
    // A touch is still listed in the frame it ends, so the game can see the end; it is gone in the
    // next.
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    // Movement within this frame only: from where the last frame left it.
    EXPECT_EQ(input.GetTouch(0).DeltaPosition, glm::vec2(20.0f, 0.0f));
    EXPECT_TRUE(input.GetPointer().ReleasedThisFrame);
    Frame({});
    EXPECT_EQ(input.GetTouchCount(), 0);

    // Moving without the button moves the pointer only.
    Frame({Mouse(SDL_MOUSEMOTION, 5, 0)});
    EXPECT_EQ(input.GetTouchCount(), 0);
    // SDL's y of 0 is the top edge, which is the full 960 pixels up from the bottom.
    EXPECT_EQ(input.GetPointer().Position, glm::vec2(10.0f, 960.0f));
}

TEST_F(WindowInputTest, FingersAreTouchesEachWithAFreshIdAndTheMouseSdlMakesOfThemIsPointerOnly) {
    Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f),
           Mouse(SDL_MOUSEBUTTONDOWN, 67, 360, SDL_TOUCH_MOUSEID)});
    // Two, not three: the mouse press SDL made from the first finger adds no touch, yet it does
    // hold the pointer down.
    ASSERT_EQ(input.GetTouchCount(), 2);
    // 0.25 * 540 = 135 and (1 - 0.75) * 960 = 240.
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(135.0f, 240.0f));
    EXPECT_EQ(input.GetTouch(1).Position, glm::vec2(270.0f, 480.0f));
    EXPECT_TRUE(input.GetPointer().Held);
    const int first = input.GetTouch(0).Id;

    // The same finger lifted and put down again within a frame is a new touch.
    Frame({Finger(SDL_FINGERMOTION, 7, 0.30f, 0.75f), Finger(SDL_FINGERUP, 7, 0.30f, 0.75f),
           Finger(SDL_FINGERDOWN, 7, 0.9f, 0.1f)});
    // The ended touch of finger 7, finger 8 still down, and the new touch of finger 7, in that
    // order.
    ASSERT_EQ(input.GetTouchCount(), 3);
    EXPECT_EQ(input.GetTouch(0).Id, first);
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    // The finger moved by 0.30 - 0.25 of 540 pixels, which is 27; the tolerance allows for float
    // rounding.
    EXPECT_NEAR(input.GetTouch(0).DeltaPosition.x, 27.0f, 1e-3f);
    EXPECT_NE(input.GetTouch(2).Id, first);
    EXPECT_NE(input.GetTouch(2).Id, input.GetTouch(1).Id);

    // Events of fingers that are not down change nothing.
    Frame({Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f), Finger(SDL_FINGERUP, 99, 0.5f, 0.5f)});
    // Finger 8 and the second touch of finger 7 remain; the ended one has dropped out.
    EXPECT_EQ(input.GetTouchCount(), 2);
}

TEST_F(WindowInputTest, LosingFocusLiftsEveryTouchAndReleasesThePointer) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Frame({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
    // A real mouse button counts as a touch beside the finger, unlike one made from a finger.
    ASSERT_EQ(input.GetTouchCount(), 2);
    Frame({focus});
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    EXPECT_TRUE(input.GetTouch(1).EndedThisFrame);
    EXPECT_FALSE(input.GetPointer().Held);
    Frame({});
    EXPECT_EQ(input.GetTouchCount(), 0);
    // The releases that come later are for touches that are gone.
    Frame({Mouse(SDL_MOUSEBUTTONUP, 10, 10), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
    EXPECT_EQ(input.GetTouchCount(), 0);
}

TEST_F(WindowInputTest, KeysByPlaceHeldUntilReleasedWithoutRepeat) {
    // The 1 of the top row and the 1 of the keypad are separate keys and are both down at once.
    Frame({KeyDown(SDL_SCANCODE_TAB), KeyDown(SDL_SCANCODE_1), KeyDown(SDL_SCANCODE_KP_1)});
    EXPECT_TRUE(input.GetKeyDown(Key::Tab));
    EXPECT_TRUE(input.GetKeyDown(Key::Digit1));
    EXPECT_TRUE(input.GetKeyDown(Key::Keypad1));
    EXPECT_TRUE(input.IsKeyHeld(Key::Tab));
    Frame({KeyDown(SDL_SCANCODE_TAB, true)});
    // A repeat is not a new press, so the key reads as held but not as going down.
    EXPECT_FALSE(input.GetKeyDown(Key::Tab));
    EXPECT_TRUE(input.IsKeyHeld(Key::Tab));
    Frame({KeyUp(SDL_SCANCODE_TAB)});
    EXPECT_FALSE(input.IsKeyHeld(Key::Tab));
    EXPECT_TRUE(input.IsKeyHeld(Key::Digit1));
    // Down and up between two frames: seen going down, never held.
    Frame({KeyDown(SDL_SCANCODE_SPACE), KeyUp(SDL_SCANCODE_SPACE)});
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_FALSE(input.IsKeyHeld(Key::Space));

    // Losing the focus lets go of the keys still held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Frame({focus});
    EXPECT_FALSE(input.IsKeyHeld(Key::Digit1));
    EXPECT_FALSE(input.IsKeyHeld(Key::Keypad1));
}

TEST_F(WindowInputTest, PAndEscapeAreRequestsOnlyAndClosingQuits) {
    // The repeated P must not ask for a second pause.
    Frame({KeyDown(SDL_SCANCODE_P), KeyDown(SDL_SCANCODE_ESCAPE), KeyDown(SDL_SCANCODE_P, true)});
    EXPECT_FALSE(input.GetKeyDown(Key::P));
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_FALSE(source.HasPendingPress());
    // Requests come out in the order the keys went down, and taking them empties the list.
    EXPECT_THAT(source.TakeRequests(), testing::ElementsAre(WindowInput::Request::PauseKey,
                                                            WindowInput::Request::EscapeKey));
    EXPECT_TRUE(source.TakeRequests().empty());
    EXPECT_FALSE(source.QuitRequested());

    // A new source with no screen set and no Update: Take alone records the wish to quit.
    WindowInput closed;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    closed.Take(close);
    EXPECT_TRUE(closed.QuitRequested());
}

TEST_F(WindowInputTest, HeldInputLetsGoOfEverythingAndTurnsPressesIntoTaps) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
           KeyDown(SDL_SCANCODE_RIGHT)});
    ASSERT_EQ(input.GetTouchCount(), 2);
    // Switched on while a mouse button, a finger and the Right key are down, so the next frame has
    // to end all three without their release events.
    source.SetHeld(true);
    // Nothing of the hold reaches the game; a click and a finger are taps,
    // the mouse a finger makes up is not a second one.
    Frame({Mouse(SDL_MOUSEMOTION, 50, 50), Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
           Mouse(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_TOUCH_MOUSEID), KeyDown(SDL_SCANCODE_LEFT),
           Mouse(SDL_MOUSEBUTTONUP, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 30, 30)});
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    EXPECT_TRUE(input.GetTouch(1).EndedThisFrame);
    EXPECT_FALSE(input.GetPointer().Held);
    EXPECT_FALSE(input.GetPointer().PressedThisFrame);
    EXPECT_FALSE(input.IsKeyHeld(Key::Right));
    EXPECT_FALSE(input.GetKeyDown(Key::Left));
    // The two taps come from finger 2 and from the real mouse press at 30, 30. The press made from
    // a finger and the button release add none.
    EXPECT_THAT(source.TakeRequests(),
                testing::ElementsAre(WindowInput::Request::Tap, WindowInput::Request::Tap));

    source.SetHeld(false);
    // What went down during the hold stays the hold's: its release and moves are ignored.
    Frame({Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), Finger(SDL_FINGERUP, 2, 0.2f, 0.2f),
           KeyUp(SDL_SCANCODE_LEFT), KeyUp(SDL_SCANCODE_RIGHT), Mouse(SDL_MOUSEBUTTONUP, 30, 30)});
    EXPECT_EQ(input.GetTouchCount(), 0);
    EXPECT_FALSE(input.GetPointer().ReleasedThisFrame);
    // Ignoring the late release must not leave the key stuck: Left went down during the hold, and
    // a fresh press now counts.
    Frame({KeyDown(SDL_SCANCODE_LEFT)});
    EXPECT_TRUE(input.IsKeyHeld(Key::Left));
}

TEST(WindowInputKeys, MapsTheRowsOfDigitsLettersAndKeypad) {
    // Tests the ends of each row, where an offset would go wrong. SDL numbers the digits 1 to 9
    // and then 0, on the keypad too, so zero does not come just before one. Both Enter keys give
    // Return.
    const std::pair<SDL_Scancode, Key> cases[] = {
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_9, Key::Digit9},
        {SDL_SCANCODE_KP_0, Key::Keypad0},
        {SDL_SCANCODE_KP_9, Key::Keypad9},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_RETURN, Key::Return},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_KP_ENTER, Key::Return},
    };
    for (const auto& [scancode, key] : cases) {
        EXPECT_EQ(WindowInput::KeyOf(scancode), key) << SDL_GetScancodeName(scancode);
    }
    // A key the game has no name for gives an empty optional, not some default key.
    EXPECT_EQ(WindowInput::KeyOf(SDL_SCANCODE_F1), std::nullopt);
}

TEST(WindowInputResize, ReportsAChangeOfPixelsOnce) {
    WindowInput source;
    source.SetScreen({540, 960}, {540, 960});
    // The first size set counts as a change, and taking the report clears it.
    EXPECT_TRUE(source.TakeResize());
    EXPECT_FALSE(source.TakeResize());
    source.SetScreen({540, 960}, {540, 960});
    // Setting the same size again is not a change, so repeated calls cause no needless resize.
    EXPECT_FALSE(source.TakeResize());
    source.SetScreen({600, 960}, {1200, 1920});
    EXPECT_TRUE(source.TakeResize());
}

}  // namespace

/*
 * Checks that a key stays held from its down to its up on three routes into Input: a parsed
 * script, a recording that is replayed, and the event queue a window fills. On each route
 * Input::Update polls an InputSource for one frame, and Keys then turns the frame into a string to
 * compare. State carries over from frame to frame, so the polls in a test build on each other and
 * can't be reordered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputQueue.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"

namespace {

using Engine::Input;
using Engine::Key;
using Engine::ScriptedInput;

// The keys of a frame as the game reads them: "Right held", "Space down", both.
std::string Keys(const Input& input) {
    std::string seen;
    // Keys are listed in the order of the Key enum, not of their events, so the expected strings
    // put Space before Left, Left before Right, and Right before A.
    for (std::size_t k = 0; k < Engine::KeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const bool down = input.GetKeyDown(key);
        const bool held = input.IsKeyHeld(key);
        if (down || held) {
            // The two flags are independent: a key that goes down and stays gives "down held",
            // later frames give "held", and a press that ends within its frame gives "down" alone.
            seen += (seen.empty() ? "" : "; ") + std::string(Engine::KeyName(key)) +
                    (down ? " down" : "") + (held ? " held" : "");
        }
    }
    return seen;
}

TEST(HeldKeys, AScriptHoldsAKeyFromItsKeyDownToItsKeyUp) {
    ScriptedInput script = ScriptedInput::Parse(
        "frame 1 key-down Right\n"
        "frame 3 key-down a\n"
        "frame 3 key Space\n"
        "frame 4 key-up RIGHT\n"
        "frame 5 key-up A\n"
        "frame 5 key-down A\n"
        "frame 6 key-up A\n"
        "frame 6 key A\n",
        "held.txt");
    // The index is the frame number. In frame 5 A comes up and goes down again, so it reads "down
    // held" although frame 4 already held it. In frame 6 it comes up and is then tapped with a
    // plain key action, which leaves "down" without "held". The last entry is one frame past the
    // script and must be empty.
    const std::vector<std::string> frames = {
        "",       "Right down held", "Right held", "Space down; Right held; A down held",
        "A held", "A down held",     "A down",     "",
    };
    Input input;
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        input.Update(frame, script);
        EXPECT_EQ(Keys(input), frames[frame]) << "frame " << frame;
    }
}

TEST(HeldKeys, AKeyCannotGoDownTwiceNorUpUnheld) {
    const std::pair<const char*, const char*> cases[] = {
        {"frame 1 key-up Right", "held.txt:1: key Right is not held"},
        {"frame 1 key-down Right\nframe 2 key-down right",
         "held.txt:2: key Right is already held (since line 1)"},
        {"frame 1 key-down Right\nframe 2 key Right",
         "held.txt:2: key Right is already held (since line 1)"},
        {"frame 1 key-down Right\nframe 2 key-up Right\nframe 2 key-up Right",
         "held.txt:3: key Right is not held"},
        {"frame 1 key-down Rite",
         "held.txt:1: expected a key name such as Tab, Digit1, Keypad1 or Escape, got 'Rite'"},
        {"frame 1 key-down Right Left", "held.txt:1: unexpected 'Left' after key-down Right"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)ScriptedInput::Parse(text, "held.txt");
            ADD_FAILURE() << "parsed without an error";
        } catch (const Engine::ScriptedInputError& error) {
            // The std::string makes this compare text; two char pointers would compare addresses.
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// What a window does with keys, frame by frame.
class KeySource final : public Engine::InputSource {
  public:
    using Frame = std::function<void(Input&)>;
    explicit KeySource(std::vector<Frame> frames) : frames_(std::move(frames)) {}
    void Poll(std::uint64_t frame, Input& input) override {
        // A frame past the list or a nullptr entry reports nothing, which is how the test lets a
        // key stay held without any event.
        if (frame < frames_.size() && frames_[frame]) {
            frames_[frame](input);
        }
    }

  private:
    std::vector<Frame> frames_;
};

TEST(HeldKeys, ARecordingReplaysHoldsReleasesAndQuickPresses) {
    KeySource window({
        nullptr,
        [](Input& in) { in.HoldKey(Key::Right); },
        nullptr,
        // Let go of and pressed again between two frames.
        [](Input& in) {
            in.ReleaseKey(Key::Right);
            in.HoldKey(Key::Right);
            in.HoldKey(Key::Left);
        },
        // Down and up between two frames, twice over for Left.
        [](Input& in) {
            in.ReleaseKey(Key::Right);
            in.HoldKey(Key::Space);
            in.ReleaseKey(Key::Space);
            in.ReleaseKey(Key::Left);
            in.HoldKey(Key::Left);
            in.ReleaseKey(Key::Left);
        },
        [](Input& in) { in.PressKey(Key::Tab); },
        nullptr,
    });
    // The recorder sits between the window and the input: Update polls the recorder, which polls
    // the window, so one run both feeds live and writes the script.
    Engine::InputRecorder recorder(&window);
    Input live;
    std::vector<std::string> seen;
    for (std::uint64_t frame = 0; frame < 7; ++frame) {
        live.Update(frame, recorder);
        seen.push_back(Keys(live));
    }
    // These two frames are pinned to literals, because a mistake shared by the live run and its
    // replay would pass the comparison below.
    ASSERT_EQ(seen[3], "Left down held; Right down held");
    ASSERT_EQ(seen[4], "Space down; Left down");

    ScriptedInput replay = ScriptedInput::Parse(recorder.Text(), "recorded.txt");
    Input replayed;
    for (std::uint64_t frame = 0; frame < seen.size(); ++frame) {
        replayed.Update(frame, replay);
        EXPECT_EQ(Keys(replayed), seen[frame]) << "frame " << frame << "\n" << recorder.Text();
    }
    EXPECT_TRUE(replay.IsFinished());
}

// The queue both windows (the desktop's and the browser's canvas) fill: a
// key is held across frames from its down to its up, whatever came between.
TEST(HeldKeys, TheWindowsQueueHoldsAKeyUntilItComesUpOrTheFocusGoes) {
    Engine::InputQueue queue;
    Input input;
    std::uint64_t frame = 0;
    struct Source final : Engine::InputSource {
        Engine::InputQueue* Queue = nullptr;
        void Poll(std::uint64_t, Input& in) override { Queue->Deliver(in); }
    } source;
    // Poll uses the pointer without a check, so it has to be set before the first step.
    source.Queue = &queue;
    const auto step = [&] {
        input.Update(++frame, source);
        return Keys(input);
    };

    EXPECT_TRUE(queue.KeyDown(Key::Right));
    // A press is pending only until it is delivered: the refused repeat below doesn't raise it
    // again, and neither does a key coming up.
    EXPECT_TRUE(queue.HasPendingPress());
    EXPECT_EQ(step(), "Right down held");
    // A second down without an up is a repeat: nothing goes down again.
    EXPECT_FALSE(queue.KeyDown(Key::Right));
    EXPECT_FALSE(queue.HasPendingPress());
    EXPECT_EQ(step(), "Right held");
    EXPECT_EQ(step(), "Right held");
    EXPECT_TRUE(queue.KeyUp(Key::Right));
    // An up counts once, and only for a key that is down.
    EXPECT_FALSE(queue.KeyUp(Key::Right));
    EXPECT_FALSE(queue.KeyUp(Key::Left));
    EXPECT_FALSE(queue.HasPendingPress());
    EXPECT_EQ(step(), "");
    // Down and up between two frames: seen going down, never held.
    queue.KeyDown(Key::Space);
    queue.KeyUp(Key::Space);
    EXPECT_EQ(step(), "Space down");

    // Losing the focus lets go of the keys, the touches and the pointer.
    queue.KeyDown(Key::Left);
    queue.KeyDown(Key::A);
    const int touch = queue.TouchDown({5.0f, 5.0f});
    queue.PressPointer({5.0f, 5.0f});
    EXPECT_EQ(step(), "Left down held; A down held");
    queue.LiftEverything();
    // The queue forgets what is held at once, while the input hears of the releases at the next
    // step.
    EXPECT_FALSE(queue.KeyHeld(Key::Left));
    EXPECT_FALSE(queue.PointerHeld());
    EXPECT_EQ(step(), "");
    // A lifted touch is still listed in the frame it ends, and is gone in the one after.
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_TRUE(input.GetTouch(0).EndedThisFrame);
    EXPECT_TRUE(input.GetPointer().ReleasedThisFrame);
    // The lost releases arriving later change nothing.
    EXPECT_FALSE(queue.TouchUp(touch, {5.0f, 5.0f}));
    EXPECT_FALSE(queue.KeyUp(Key::A));
    EXPECT_FALSE(queue.ReleasePointer({5.0f, 5.0f}));
    EXPECT_EQ(step(), "");
    EXPECT_EQ(input.GetTouchCount(), 0);
    EXPECT_FALSE(input.GetPointer().ReleasedThisFrame);
}

}  // namespace

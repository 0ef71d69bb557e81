/*
 * Checks that what InputRecorder writes down can be parsed by ScriptedInput and played back as the
 * same frames. The usual path is a source polled through the recorder into a live Input, then the
 * recorder's text parsed into a script that feeds a second Input, with both sides compared as
 * strings. Other tests compare the written lines themselves, feed the recorder values or frame
 * numbers a script would refuse, and save to disk over old files and into places that fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"

namespace {

using Engine::Input;
using Engine::InputRecorder;
using Engine::Key;
using Engine::ScriptedInput;
using Engine::ScriptedInputError;

// Without a precision, to_chars writes the shortest text that reads back as the same number, so
// two different floats never give the same string. That form fits well within 64 characters, so
// the error code isn't looked at.
template <typename Number>
std::string Exact(Number value) {
    std::array<char, 64> buffer{};
    return std::string(buffer.data(),
                       std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

std::string Exact(glm::vec2 v) {
    return "(" + Exact(v.x) + "," + Exact(v.y) + ")";
}

// Everything the game can read of a frame, numbers to the last bit, touch ids
// left out: a replay numbers its fingers its own way.
std::string Observe(const Input& input) {
    std::string seen;
    // Touches are written in index order, so a replay has to list its fingers in the same order as
    // the live run, not just hold the same ones.
    for (int i = 0; i < input.GetTouchCount(); ++i) {
        const Engine::Touch& touch = input.GetTouch(i);
        seen += "touch " + Exact(touch.Position) + " +" + Exact(touch.DeltaPosition) +
                (touch.BeganThisFrame ? " began" : "") + (touch.EndedThisFrame ? " ended" : "") +
                "; ";
    }
    // Only keys going down are read here, which is enough for RandomSource: it taps keys with
    // PressKey and never holds one.
    for (std::size_t k = 0; k < Engine::KeyCount; ++k) {
        if (input.GetKeyDown(static_cast<Key>(k))) {
            seen += "key " + std::string(Engine::KeyName(static_cast<Key>(k))) + "; ";
        }
    }
    // The pointer is written even when idle, so a plain move without a press is compared too.
    const Engine::PointerState& pointer = input.GetPointer();
    seen += "pointer " + Exact(pointer.Position) + (pointer.Held ? " held" : "") +
            (pointer.PressedThisFrame ? " pressed" : "") +
            (pointer.ReleasedThisFrame ? " released" : "");
    return seen;
}

// The recorder's lines, without its header comment.
std::string Lines(const InputRecorder& recorder) {
    std::istringstream text(recorder.Text());
    std::string lines;
    for (std::string line; std::getline(text, line);) {
        // Drops every line that starts with '#', wherever it stands, and puts back the newline
        // that getline took off the others.
        if (!line.starts_with('#')) {
            lines += line + "\n";
        }
    }
    return lines;
}

// A window's worth of untidy input: fingers with ever-growing ids that go down,
// move (several times, back where they were, or not at all) and lift, taps
// inside one frame, keys, and the pointer pressed and released in either order.
class RandomSource final : public Engine::InputSource {
  public:
    // One seed gives one sequence of events, so a failing seed can be run again with the same
    // standard library.
    explicit RandomSource(unsigned seed) : random_(seed) {}

    void Poll(std::uint64_t, Input& input) override {
        // The ids are copied out so that they can be shuffled: the fingers then report in an order
        // that differs from the one Input lists them in.
        std::vector<int> live;
        for (int i = 0; i < input.GetTouchCount(); ++i) {
            live.push_back(input.GetTouch(i).Id);
        }
        std::shuffle(live.begin(), live.end(), random_);
        for (const int id : live) {
            // Out of ten, 0 to 2 make one move, 3 makes two, 4 goes and returns, 5 moves and
            // lifts, 6 only lifts, and 7 to 9 leave the finger still.
            const int what = Pick(10);
            if (what < 3) {
                input.TouchMove(id, Position());
            } else if (what == 3) {
                input.TouchMove(id, Position());
                input.TouchMove(id, Position());
            } else if (what == 4) {
                // Away and back again: the frame shows no movement.
                const glm::vec2 here = input.FindTouch(id)->Position;
                input.TouchMove(id, Position());
                input.TouchMove(id, here);
            } else if (what == 5) {
                input.TouchMove(id, Position());
                input.TouchUp(id);
            } else if (what == 6) {
                input.TouchUp(id);
            }
        }
        // Adds up to two fingers. Those lifted in this poll still count towards the limit of six,
        // since Input lists them until the next frame.
        for (int count = Pick(3); count > 0 && input.GetTouchCount() < 6; --count) {
            const int id = nextId_++;
            input.TouchDown(id, Position());
            // One new finger in four lifts again at once and one in four moves in the frame it
            // began; the others stay where they went down.
            const int what = Pick(4);
            if (what == 0) {
                input.TouchUp(id);
            } else if (what == 1) {
                input.TouchMove(id, Position());
            }
        }
        // Two polls in three skip keys altogether, and the rest press none, one or two. The same
        // key may come up twice in a frame.
        for (int count = Pick(3) == 0 ? Pick(3) : 0; count > 0; --count) {
            input.PressKey(static_cast<Key>(Pick(static_cast<int>(Engine::KeyCount))));
        }
        // Three picks in eight leave the pointer alone. The source doesn't track whether it is
        // held, so some presses and releases are refused by Input, and those must not reach the
        // recording either.
        switch (Pick(8)) {
            case 0:
                input.MovePointer(Position());
                break;
            case 1:
                input.MovePointer(Position());
                input.PressPointer();
                break;
            case 2:
                input.ReleasePointer();
                break;
            // If the pointer was held, this frame shows it released, pressed and held at once; if
            // not, it is a plain press followed by a move.
            case 3:
                input.MovePointer(Position());
                input.ReleasePointer();
                input.PressPointer();
                input.MovePointer(Position());
                break;
            // If the pointer was up, this is a whole click inside one frame, with the release away
            // from where the press was.
            case 4:
                input.PressPointer();
                input.MovePointer(Position());
                input.ReleasePointer();
                break;
            default:
                break;
        }
    }

  private:
    // Both ends are included, so the result runs from 0 to count - 1; count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    glm::vec2 Position() {
        std::uniform_real_distribution<float> x(-40.0f, 1120.0f);
        std::uniform_real_distribution<float> y(-40.0f, 1960.0f);
        // A braced list is evaluated from left to right, so x is drawn before y and a seed keeps
        // giving the same positions.
        return {x(random_), y(random_)};
    }

    std::mt19937 random_;
    // Starts far above 9999, the highest touch id a script accepts, so a recorder that copied ids
    // through would write a script that fails to parse.
    int nextId_ = 1'000'000;
};

// Each seed records 400 frames, keeping what the live input showed in each, and then polls the
// parsed script with the same frame numbers.
TEST(InputRecorder, ReplayShowsEveryFrameAsRecorded) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomSource source(seed);
        InputRecorder recorder(&source);
        // Frame steps, frame times and screen sizes have a generator of their own, so changing
        // them doesn't shift the events that the source draws.
        std::mt19937 random(seed + 100);
        // The lower bound stays above 0, because a script refuses a frame time of zero.
        std::uniform_real_distribution<double> seconds(1e-6, 0.25);

        struct Frame {
            std::uint64_t Number;
            std::string Seen;
            std::vector<int> Ids;
            double Delta;
        };
        std::vector<Frame> frames;
        // The sizes expected in the script: one entry for each change, keyed by the frame it came
        // in.
        std::map<std::uint64_t, glm::ivec2> screens;
        Input live;
        std::uint64_t number = 0;
        for (int i = 0; i < 400; ++i) {
            // The loop may skip frames; the replay is polled with the same numbers.
            number += random() % 8 == 0 ? 3 : 1;
            const double delta = seconds(random);
            recorder.RecordDelta(number, delta);
            live.Update(number, recorder);
            if (random() % 20 == 0) {
                // With only three possible widths the same size often comes twice in a row, and
                // the recorder has to leave the repeat out.
                const glm::ivec2 size(720 + static_cast<int>(random() % 3), 1280);
                recorder.RecordScreen(number, size);
                // The map is ordered by frame, so its last entry is the current size. The check
                // for empty must come first, as std::prev has nothing to step back to in an empty
                // map.
                if (screens.empty() || std::prev(screens.end())->second != size) {
                    screens[number] = size;
                }
            }
            std::vector<int> ids;
            for (int t = 0; t < live.GetTouchCount(); ++t) {
                ids.push_back(live.GetTouch(t).Id);
            }
            frames.push_back({number, Observe(live), ids, delta});
        }

        ScriptedInput script = ScriptedInput::Parse(recorder.Text(), "recorded.txt");
        // Every frame has a frame time, so the script reaches the last frame even if nothing was
        // touched in it.
        EXPECT_EQ(script.GetLastFrame(), number);
        // Each finger keeps one replayed id for as long as it is down.
        std::map<int, int> replayedId;
        Input replay;
        for (const Frame& frame : frames) {
            replay.Update(frame.Number, script);
            ASSERT_EQ(Observe(replay), frame.Seen) << "frame " << frame.Number;
            // The comparison above has shown that both sides list the same touches in the same
            // order, so index t means the same finger in both and GetTouch can't run past the end.
            for (std::size_t t = 0; t < frame.Ids.size(); ++t) {
                const Engine::Touch& touch = replay.GetTouch(static_cast<int>(t));
                if (touch.BeganThisFrame) {
                    replayedId[frame.Ids[t]] = touch.Id;
                }
                // at() throws for a finger that was never seen to begin, where operator[] would
                // quietly add it with id 0.
                ASSERT_EQ(replayedId.at(frame.Ids[t]), touch.Id) << "frame " << frame.Number;
            }
            // Exact equality of doubles is meant: the text has to give back the very same number.
            EXPECT_EQ(script.DeltaOf(frame.Number), frame.Delta) << "frame " << frame.Number;
            const auto screen = screens.find(frame.Number);
            EXPECT_EQ(script.ScreenAt(frame.Number),
                      screen == screens.end() ? std::nullopt : std::optional(screen->second))
                << "frame " << frame.Number;
        }
        EXPECT_TRUE(script.IsFinished());
    }
}

TEST(InputRecorder, WritesTheLinesThatReplayAFrame) {
    struct Case {
        const char* name;
        const char* played;
        const char* recorded;
    };
    // In the first case 7 becomes 0 and 9000 becomes 1. In frame 1 finger 7 lifts, so 0 is taken
    // until the frame ends and finger 8 becomes 2; in frame 2 the 0 is free again. In the second
    // case the move in frame 0 is folded into the touch-down at 3.5 -4, and frame 1, which goes to
    // 6 0 and back, gets no line at all.
    const std::vector<Case> cases = {
        {"each finger gets the smallest id that is neither down nor lifted in that frame",
         "frame 0 touch-down 7 10 10\n"
         "frame 0 touch-down 9000 20 20\n"
         "frame 1 touch-up 7\n"
         "frame 1 touch-down 8 30 30\n"
         "frame 2 touch-down 7 40 40\n",
         "frame 0 touch-down 0 10 10\n"
         "frame 0 touch-down 1 20 20\n"
         "frame 1 touch-up 0\n"
         "frame 1 touch-down 2 30 30\n"
         "frame 2 touch-down 0 40 40\n"},
        {"down where the first frame left it; the last move before the lift; a tap",
         "frame 0 touch-down 1 0 0\n"
         "frame 0 touch-move 1 3.5 -4\n"
         "frame 1 touch-move 1 6 0\n"
         "frame 1 touch-move 1 3.5 -4\n"
         "frame 2 touch-move 1 0.1 0\n"
         "frame 2 touch-up 1\n"
         "frame 3 touch-down 1 5 5\n"
         "frame 3 touch-up 1\n",
         "frame 0 touch-down 0 3.5 -4\n"
         "frame 2 touch-move 0 0.1 0\n"
         "frame 2 touch-up 0\n"
         "frame 3 touch-down 0 5 5\n"
         "frame 3 touch-up 0\n"},
        {"a press and a release in one frame, in either order",
         "frame 0 pointer-down 1 2\n"
         "frame 0 pointer-up\n"
         "frame 1 pointer-down 3 4\n"
         "frame 2 pointer-up\n"
         "frame 2 pointer-down 5 6\n"
         "frame 3 pointer-move 7 8\n"
         "frame 3 pointer-up\n",
         "frame 0 pointer-down 1 2\n"
         "frame 0 pointer-up\n"
         "frame 1 pointer-down 3 4\n"
         "frame 2 pointer-up\n"
         "frame 2 pointer-down 5 6\n"
         "frame 3 pointer-move 7 8\n"
         "frame 3 pointer-up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A script serves as the live source here, so what goes in and what comes out can be read
        // side by side.
        ScriptedInput played = ScriptedInput::Parse(c.played, "played.txt");
        InputRecorder recorder(&played);
        Input input;
        // Runs one frame past the last action, which must not add a line.
        for (std::uint64_t frame = 0; frame <= played.GetLastFrame() + 1; ++frame) {
            input.Update(frame, recorder);
        }
        EXPECT_EQ(Lines(recorder), c.recorded);
    }
}

TEST(InputRecorder, FrameTimesAndScreenLeadTheirFrameAndStayReadable) {
    ScriptedInput played = ScriptedInput::Parse("frame 0 key Tab\nframe 1 key A\n", "keys.txt");
    InputRecorder recorder(&played);
    Input input;
    recorder.RecordDelta(0, 0.25);
    input.Update(0, recorder);
    recorder.RecordScreen(0, {1080, 1920});  // the host learns the size after the input
    // A third is written with as many digits as it takes to read back the same double. The frame
    // times and sizes that follow are recorded without a poll of their own.
    recorder.RecordDelta(1, 1.0 / 3.0);
    // The size hasn't changed since frame 0, so frame 1 gets no screen line.
    recorder.RecordScreen(1, {1080, 1920});
    input.Update(1, recorder);
    // Zero and NaN are dropped, since no line could hold them, while 1e9 is cut to the limit of 10
    // seconds.
    recorder.RecordDelta(2, 0.0);
    recorder.RecordDelta(3, std::nan(""));
    recorder.RecordDelta(4, 1e9);
    // A size of 0 by 0, or one above 100000, is left out rather than clamped. Frame 3 is recorded
    // after frame 4 already has a frame time, and still comes out before it.
    recorder.RecordScreen(2, {0, 0});
    recorder.RecordScreen(3, {1920, 1080});
    recorder.RecordScreen(4, {1080, 100'001});
    // One past the highest frame number a script accepts, so nothing is written for it.
    recorder.RecordDelta(ScriptedInput::MaximumFrame + 1, 0.5);
    EXPECT_EQ(Lines(recorder),
              "frame 0 delta 0.25\n"
              "frame 0 screen 1080 1920\n"
              "frame 0 key Tab\n"
              "frame 1 delta 0.3333333333333333\n"
              "frame 1 key A\n"
              "frame 3 screen 1920 1080\n"
              "frame 4 delta 10\n");
    // The header is a comment to the parser, so the text parses as it stands.
    EXPECT_TRUE(recorder.Text().starts_with("# "));
    EXPECT_NO_THROW((void)ScriptedInput::Parse(recorder.Text(), "recorded.txt"));

    // Nothing to wrap: only the frame times are recorded.
    InputRecorder quiet(nullptr);
    quiet.RecordDelta(0, 0.5);
    input.Update(0, quiet);
    EXPECT_EQ(Lines(quiet), "frame 0 delta 0.5\n");
}

// Positions a script cannot hold are written at its limits, not as a script
// that no longer reads back.
TEST(InputRecorder, ClampsWhatTheScriptCannotHold) {
    class Wild final : public Engine::InputSource {
      public:
        void Poll(std::uint64_t, Input& input) override {
            input.TouchDown(1, {1e30f, -1e30f});
            input.TouchDown(2, {std::nanf(""), 5.0f});
        }
    };
    Wild wild;
    InputRecorder recorder(&wild);
    Input input;
    input.Update(0, recorder);
    ScriptedInput script = ScriptedInput::Parse(recorder.Text(), "recorded.txt");
    Input replay;
    replay.Update(0, script);
    ASSERT_EQ(replay.GetTouchCount(), 2);
    // Each coordinate is treated on its own: 1e30 and -1e30 end at the two limits, and NaN becomes
    // 0 while the 5 next to it is kept.
    EXPECT_EQ(replay.GetTouch(0).Position, glm::vec2(100'000.0f, -100'000.0f));
    EXPECT_EQ(replay.GetTouch(1).Position, glm::vec2(0.0f, 5.0f));
}

// A loop that polls a frame twice, or goes back, still gets a script that
// reads: the lines go to the latest frame, and an id lifted in it stays taken.
TEST(InputRecorder, StaysReadableWhenPolledOutOfStep) {
    class Steps final : public Engine::InputSource {
      public:
        void Poll(std::uint64_t, Input& input) override {
            // Acts by the count of calls and not by the frame number, so the same four steps
            // happen whatever frames the loop asks for.
            switch (call_++) {
                case 0:
                    input.TouchDown(5, {1.0f, 1.0f});
                    break;
                case 1:
                    input.TouchUp(5);
                    break;
                case 2:
                    input.TouchDown(6, {2.0f, 2.0f});
                    break;
                default:
                    input.PressKey(Key::Tab);
                    break;
            }
        }

      private:
        int call_ = 0;
    };
    Steps steps;
    InputRecorder recorder(&steps);
    Input input;
    // The third poll repeats frame 1, in which the finger written as 0 has lifted, so the new one
    // has to be 1: the parser refuses an id that goes down in the frame it went up. The last poll
    // asks for frame 0, but its Tab is written in frame 1, as a script must list its frames in
    // order.
    for (const std::uint64_t frame : {0u, 1u, 1u, 0u}) {
        input.Update(frame, recorder);
    }
    EXPECT_EQ(Lines(recorder),
              "frame 0 touch-down 0 1 1\n"
              "frame 1 touch-up 0\n"
              "frame 1 touch-down 1 2 2\n"
              "frame 1 key Tab\n");
    EXPECT_NO_THROW((void)ScriptedInput::Parse(recorder.Text(), "recorded.txt"));
}

TEST(InputRecorder, SavesBesideAndRenamesIntoPlace) {
    EngineTest::TempFolder folder;
    const std::filesystem::path file = folder.Root() / "run.txt";
    std::filesystem::path leftover = file;
    leftover += ".tmp";
    // Each of these streams is a temporary, closed at the end of its statement, so both files are
    // complete before Save runs.
    std::ofstream(leftover) << "left by a crash";
    std::ofstream(file) << "an older recording";
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives no particular order.
        std::sort(names.begin(), names.end());
        return names;
    };

    ScriptedInput played = ScriptedInput::Parse("frame 2 touch-down 4 1.5 2\n", "played.txt");
    InputRecorder recorder(&played);
    Input input;
    for (std::uint64_t frame = 0; frame < 3; ++frame) {
        recorder.RecordDelta(frame, 0.02);
        input.Update(frame, recorder);
    }
    recorder.Save(file);
    std::ifstream in(file);
    // The file equals the whole text, so nothing of the older recording is left in it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), recorder.Text());
    // No temporary file of its own stays; an old leftover is none of its business.
    EXPECT_EQ(entries(), (std::vector<std::string>{"content", "run.txt", "run.txt.tmp"}));
    EXPECT_EQ(ScriptedInput::Load(file).DeltaOf(2), 0.02);

    const std::filesystem::path missing = folder.Root() / "no-such-folder" / "run.txt";
    const std::filesystem::path taken = folder.Root() / "taken";
    // The temporary file can be created beside this folder, so here it is the rename that fails;
    // with the missing parent above, creating the file already does.
    std::filesystem::create_directories(taken / "inside");
    // The message names the temporary file, whose name ends in a part of its own.
    struct Failure {
        std::filesystem::path Path;
        std::string Start;
        std::string End;
    };
    const std::vector<Failure> failures = {
        {missing,
         missing.string() + ": cannot save the input recording (creating " + missing.string() + ".",
         ".tmp failed: No such file or directory)"},
        {taken,
         taken.string() + ": cannot save the input recording (renaming " + taken.string() + ".",
         ".tmp failed: Is a directory)"},
    };
    for (const auto& [path, start, end] : failures) {
        try {
            recorder.Save(path);
            ADD_FAILURE() << path << " saved without an error";
        } catch (const ScriptedInputError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(start) && message.ends_with(end)) << message;
        }
        // Both failures must leave the folder as it was, without the temporary file of the failed
        // save.
        EXPECT_EQ(entries(),
                  (std::vector<std::string>{"content", "run.txt", "run.txt.tmp", "taken"}));
    }
}

}  // namespace

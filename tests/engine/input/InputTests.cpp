/*
 * Checks the script parser, the frame state that Input builds from a script, and the table of key
 * names. Most tests parse a text, poll it into an Input one frame at a time and compare the frame,
 * often as the single line that Describe makes of it. The tables of bad scripts and bad files pin
 * each error message word for word, with the file and, where there is one, the line. The last two
 * tests use Input and the key functions directly, without a script.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"

namespace {

using Engine::Input;
using Engine::Key;
using Engine::ScriptedInput;
using Engine::ScriptedInputError;

// The whole state of a frame in one line, so a table row shows it at a glance:
// "1 (560,1490) +(20,-10) began; key Tab; pointer (3,4) held".
std::string Describe(const Input& input) {
    std::vector<std::string> parts;
    for (int i = 0; i < input.GetTouchCount(); ++i) {
        const Engine::Touch& touch = input.GetTouch(i);
        std::ostringstream part;
        part << touch.Id << " (" << touch.Position.x << "," << touch.Position.y << ") +("
             << touch.DeltaPosition.x << "," << touch.DeltaPosition.y << ")"
             << (touch.BeganThisFrame ? " began" : "") << (touch.EndedThisFrame ? " ended" : "");
        parts.push_back(part.str());
    }
    // Keys come out in enum order whatever order they were pressed in: the script that lists
    // Keypad1 before ESCAPE still gives "key Escape; key Keypad1".
    for (std::size_t k = 0; k < Engine::KeyCount; ++k) {
        if (input.GetKeyDown(static_cast<Key>(k))) {
            parts.push_back("key " + std::string(Engine::KeyName(static_cast<Key>(k))));
        }
    }
    const Engine::PointerState& pointer = input.GetPointer();
    // An idle pointer at the origin is left out, so rows that don't use it needn't mention it.
    // After a click at (1,2) it keeps its place, and later frames still show "pointer (1,2)".
    if (pointer.Position != glm::vec2(0.0f) || pointer.Held || pointer.PressedThisFrame ||
        pointer.ReleasedThisFrame) {
        std::ostringstream part;
        part << "pointer (" << pointer.Position.x << "," << pointer.Position.y << ")"
             << (pointer.Held ? " held" : "") << (pointer.PressedThisFrame ? " pressed" : "")
             << (pointer.ReleasedThisFrame ? " released" : "");
        parts.push_back(part.str());
    }
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : "; ") + part;
    }
    return line;
}

// The length of frames also decides how many frames are polled, so a closing "" checks that
// nothing lingers after the last action.
struct ScriptCase {
    const char* name;
    const char* script;
    std::vector<std::string> frames;  // the state seen in frame 0, 1, 2, ...
};

TEST(ScriptedInput, PlaysBackFrameByFrame) {
    // A touch's movement is its position less the one the previous frame ended with. In the drag,
    // 540,1500 to 560,1490 gives +(20,-10), and the next frame, without a move, gives +(0,0). In
    // the second row two moves in one frame add up: 100,100 to 125,90 is +(25,-10), shown together
    // with the lift. In the frame a touch began the movement stays zero, and only the position
    // follows the moves.
    const std::vector<ScriptCase> cases = {
        {"a drag: down, move, still, up",
         "frame 1 touch-down 1 540 1500\n"
         "frame 2 touch-move 1 560 1490\n"
         "frame 4 touch-up 1\n",
         {"", "1 (540,1500) +(0,0) began", "1 (560,1490) +(20,-10)", "1 (560,1490) +(0,0)",
          "1 (560,1490) +(0,0) ended", ""}},
        {"the frame of a lift still shows that frame's movement",
         "frame 0 touch-down 3 100 100\n"
         "frame 1 touch-move 3 110 100\n"
         "frame 1 touch-move 3 125 90\n"
         "frame 1 touch-up 3\n",
         {"3 (100,100) +(0,0) began", "3 (125,90) +(25,-10) ended", ""}},
        {"moves in the frame a touch began give no movement",
         "frame 0 touch-down 1 0 0\n"
         "frame 0 touch-move 1 30 0\n"
         "frame 1 touch-move 1 40 0\n",
         {"1 (30,0) +(0,0) began", "1 (40,0) +(10,0)", "1 (40,0) +(0,0)"}},
        {"a tap inside one frame is seen once",
         "frame 2 touch-down 5 10 20\n"
         "frame 2 touch-up 5\n",
         {"", "", "5 (10,20) +(0,0) began ended", ""}},
        {"two fingers; the first lifted, its id used again later",
         "frame 0 touch-down 1 100 200\n"
         "frame 0 touch-down 2 300 400\n"
         "frame 1 touch-move 2 310 400\n"
         "frame 2 touch-up 1\n"
         "frame 4 touch-down 1 50 50\n",
         {"1 (100,200) +(0,0) began; 2 (300,400) +(0,0) began",
          "1 (100,200) +(0,0); 2 (310,400) +(10,0)", "1 (100,200) +(0,0) ended; 2 (310,400) +(0,0)",
          "2 (310,400) +(0,0)", "2 (310,400) +(0,0); 1 (50,50) +(0,0) began"}},
        {"keys are down for exactly one frame; the keypad 1 is not the digit 1",
         "frame 1 key Tab\n"
         "frame 1 key digit1\n"
         "frame 3 key Keypad1\n"
         "frame 3 key ESCAPE\n",
         {"", "key Tab; key Digit1", "", "key Escape; key Keypad1", ""}},
        {"the pointer",
         "frame 1 pointer-move 10 20\n"
         "frame 2 pointer-down 30 40\n"
         "frame 3 pointer-move 35 45\n"
         "frame 4 pointer-up\n"
         "frame 5 pointer-down 1 2\n"
         "frame 5 pointer-up\n",
         {"", "pointer (10,20)", "pointer (30,40) held pressed", "pointer (35,45) held",
          "pointer (35,45) released", "pointer (1,2) pressed released", "pointer (1,2)"}},
        {"comments, blank lines, tabs, CRLF and fractions",
         "# warm-up\n\nframe 1 touch-down 1 10.5 -3 # below the screen\r\n   \t\n"
         "frame\t2  key TAB\r\n",
         {"", "1 (10.5,-3) +(0,0) began", "1 (10.5,-3) +(0,0); key Tab"}},
    };
    // Touches are listed in the order they went down, not by id: in the row with two fingers, the
    // 1 that goes down again in frame 4 stands after the 2 that stayed.
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInput script = ScriptedInput::Parse(c.script, "case.txt");
        Input input;
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            // The script keeps its place between polls and Input keeps its state, so each row
            // needs a fresh pair, polled from frame 0 upwards.
            input.Update(frame, script);
            EXPECT_EQ(Describe(input), c.frames[frame]) << "frame " << frame;
        }
        EXPECT_TRUE(script.IsFinished());
    }
}

TEST(ScriptedInput, ErrorsNameTheFileAndLine) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"\n# two fingers\nframe 1 touch-down x 10 10",
         "input.txt:3: expected a touch id, got 'x'"},
        {"touch-down 1 1 1", "input.txt:1: expected 'frame', got 'touch-down'"},
        {"frame", "input.txt:1: expected a frame number, got the end of the line"},
        {"frame ten key Tab", "input.txt:1: expected a frame number, got 'ten'"},
        {"frame 1.5 key Tab", "input.txt:1: expected a frame number, got '1.5'"},
        {"frame -1 key Tab", "input.txt:1: frame number '-1' is out of range (0 to 10000000)"},
        {"frame 10000001 key Tab",
         "input.txt:1: frame number '10000001' is out of range (0 to 10000000)"},
        {"frame 99999999999999999999999 key Tab",
         "input.txt:1: frame number '99999999999999999999999' is out of range (0 to 10000000)"},
        {"frame 5 key Tab\nframe 4 key Tab",
         "input.txt:2: frame 4 comes after frame 5 (line 1); list the actions in frame order"},
        {"frame 1", "input.txt:1: expected an action, got the end of the line"},
        {"frame 1 tap 1",
         "input.txt:1: expected an action (touch-down, touch-move, touch-up, key, key-down, "
         "key-up, pointer-down, pointer-move, pointer-up, delta, screen), got 'tap'"},
        {"frame 1 touch-down 1 nan 5", "input.txt:1: expected an x position in pixels, got 'nan'"},
        {"frame 1 touch-down 1 5 1e300",
         "input.txt:1: y position '1e300' is out of range (-100000 to 100000 pixels)"},
        {"frame 1 touch-down 1 5 -inf",
         "input.txt:1: y position '-inf' is out of range (-100000 to 100000 pixels)"},
        {"frame 1 touch-down 1 5 1e999",
         "input.txt:1: y position '1e999' is out of range (-100000 to 100000 pixels)"},
        {"frame 1 touch-down 1 5",
         "input.txt:1: expected a y position in pixels, got the end of the line"},
        {"frame 1 touch-down 1 5 5px", "input.txt:1: expected a y position in pixels, got '5px'"},
        {"frame 1 touch-down 10000 5 5",
         "input.txt:1: touch id '10000' is out of range (0 to 9999)"},
        {"frame 1 touch-move 1 5 5", "input.txt:1: touch 1 is not down"},
        {"frame 1 touch-down 1 5 5\nframe 2 touch-down 1 6 6",
         "input.txt:2: touch 1 is already down (since line 1)"},
        {"frame 1 touch-down 1 5 5\nframe 2 touch-up 1\nframe 2 touch-down 1 5 5",
         "input.txt:3: touch 1 went up in frame 2; it can go down again from frame 3"},
        {"frame 1 touch-down 1 5 5\nframe 2 touch-up 1\nframe 2 touch-move 1 5 5",
         "input.txt:3: touch 1 is not down"},
        {"frame 1 touch-down 1 5 5\nframe 2 touch-up 1 5 5",
         "input.txt:2: unexpected '5' after touch-up 1"},
        {"frame 1 key Tabb",
         "input.txt:1: expected a key name such as Tab, Digit1, Keypad1 or Escape, got 'Tabb'"},
        {"frame 1 key \x01\x02",
         "input.txt:1: expected a key name such as Tab, Digit1, Keypad1 or "
         "Escape, got '\?\?'"},
        {"frame 1 key Tab Escape", "input.txt:1: unexpected 'Escape' after key Tab"},
        {"frame 1 pointer-up", "input.txt:1: the pointer is not down"},
        {"frame 1 pointer-down 1 1\nframe 2 pointer-down 1 1",
         "input.txt:2: the pointer is already down"},
        {"frame 1 delta", "input.txt:1: expected a delta time in seconds, got the end of the line"},
        {"frame 1 delta 16ms", "input.txt:1: expected a delta time in seconds, got '16ms'"},
        {"frame 1 delta nan", "input.txt:1: expected a delta time in seconds, got 'nan'"},
        {"frame 1 delta 0",
         "input.txt:1: delta time '0' is out of range (more than 0, up to 10 seconds)"},
        {"frame 1 delta -0.016",
         "input.txt:1: delta time '-0.016' is out of range (more than 0, up to 10 seconds)"},
        {"frame 1 delta 10.000001",
         "input.txt:1: delta time '10.000001' is out of range (more than 0, up to 10 seconds)"},
        {"frame 1 delta inf",
         "input.txt:1: delta time 'inf' is out of range (more than 0, up to 10 seconds)"},
        {"frame 1 delta 1e-400",
         "input.txt:1: delta time '1e-400' is out of range (more than 0, up to 10 seconds)"},
        {"frame 1 delta 0.1 0.2", "input.txt:1: unexpected '0.2' after the delta time"},
        {"frame 1 delta 0.1\nframe 1 key Tab\nframe 1 delta 0.1",
         "input.txt:3: frame 1 already has a delta time (line 1)"},
        {"frame 1 screen 1080", "input.txt:1: expected a screen height, got the end of the line"},
        {"frame 1 screen 1080.5 1920", "input.txt:1: expected a screen width, got '1080.5'"},
        {"frame 1 screen 0 1920", "input.txt:1: screen width '0' is out of range (1 to 100000)"},
        {"frame 1 screen 1080 100001",
         "input.txt:1: screen height '100001' is out of range (1 to 100000)"},
        {"frame 1 screen 1080 -1920",
         "input.txt:1: screen height '-1920' is out of range (1 to 100000)"},
        {"frame 1 screen 1 1 1", "input.txt:1: unexpected '1' after the screen size"},
        {"frame 1 screen 1 1\nframe 1 screen 2 2",
         "input.txt:2: frame 1 already has a screen size (line 1)"},
        {"frame 2 delta 0.1\nframe 1 key Tab",
         "input.txt:2: frame 1 comes after frame 2 (line 1); list the actions in frame order"},
    };
    // Unprintable bytes are shown as question marks. They are escaped in the table because two
    // question marks before a quote once formed a trigraph.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)ScriptedInput::Parse(text, "input.txt");
            // Reached only if Parse returns; without it, a bad script that is accepted would pass
            // unnoticed.
            ADD_FAILURE() << "parsed without an error";
        } catch (const ScriptedInputError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// Polling jumps from frame 0 to 5, so the actions of frames 2 and 3 are all due at once and land
// in one frame.
TEST(ScriptedInput, SkippedFramesArePlayedLateNeverTwice) {
    ScriptedInput script = ScriptedInput::Parse(
        "frame 2 key Tab\nframe 3 touch-down 1 0 0\nframe 3 touch-move 1 5 0\n", "late.txt");
    EXPECT_EQ(script.GetLastFrame(), 3u);
    Input input;
    input.Update(0, script);
    EXPECT_EQ(Describe(input), "");
    input.Update(5, script);
    // The move to x 5 came in the same poll as the touch-down, so it counts as part of the frame
    // the touch began in and shows no movement.
    EXPECT_EQ(Describe(input), "1 (5,0) +(0,0) began; key Tab");
    EXPECT_TRUE(script.IsFinished());
    // Going back to an earlier frame plays nothing again. The touch is still there because the
    // script never lifts it, but it no longer counts as begun.
    input.Update(1, script);
    EXPECT_EQ(Describe(input), "1 (5,0) +(0,0)");

    const ScriptedInput empty;
    // A script without lines is finished from the start, so a caller who waits for the end doesn't
    // wait for a first poll.
    EXPECT_TRUE(empty.IsFinished());
    EXPECT_EQ(empty.GetLastFrame(), 0u);
}

TEST(ScriptedInput, FrameTimesAndScreenSizesAreReadButNotPlayed) {
    ScriptedInput script = ScriptedInput::Parse(
        "frame 0 screen 1080 1920\n"
        "frame 0 delta 0.25\n"
        "frame 1 key Tab\n"
        "frame 1 delta 10\n"
        "frame 3 screen 1920 1080\n"
        "frame 3 delta 1e-9\n"
        "frame 5 screen 100000 1\n",
        "run.txt");
    EXPECT_TRUE(script.HasDeltas());
    // One entry for each frame from 0 to 5. A value belongs to the frame that names it and isn't
    // carried on: frame 2 has no frame time although frame 1 has one. The 10 seconds and the width
    // of 100000 are the highest values accepted.
    const std::vector<std::optional<double>> deltas = {0.25, 10.0,         std::nullopt,
                                                       1e-9, std::nullopt, std::nullopt};
    const std::vector<std::optional<glm::ivec2>> screens = {
        glm::ivec2(1080, 1920), std::nullopt, std::nullopt,
        glm::ivec2(1920, 1080), std::nullopt, glm::ivec2(100000, 1)};
    for (std::uint64_t frame = 0; frame < deltas.size(); ++frame) {
        EXPECT_EQ(script.DeltaOf(frame), deltas[frame]) << "frame " << frame;
        EXPECT_EQ(script.ScreenAt(frame), screens[frame]) << "frame " << frame;
    }
    // Asking far past the last line is allowed and gives nothing.
    EXPECT_EQ(script.DeltaOf(1'000'000), std::nullopt);
    // The size of the earliest screen line, whichever frame that is in; a script without one gives
    // nullopt, as checked further down.
    EXPECT_EQ(script.FirstScreen(), glm::ivec2(1080, 1920));
    // A replay runs to the end of the recording, past the last input.
    EXPECT_EQ(script.GetLastFrame(), 5u);

    Input input;
    std::vector<std::string> seen;
    for (std::uint64_t frame = 0; frame < 3; ++frame) {
        input.Update(frame, script);
        seen.push_back(Describe(input));
    }
    // The screen and delta lines leave no trace in the input: only the key shows, in its own
    // frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "key Tab", ""}));
    // Only input actions count for being finished. The last one is in frame 1, so the script is
    // done after three polls although screen and delta lines go on to frame 5.
    EXPECT_TRUE(script.IsFinished());

    const ScriptedInput timesOnly = ScriptedInput::Parse("frame 4 delta 0.5\n", "times.txt");
    // Finished before any poll, yet its last frame is 4: whoever replays a recording to its end
    // has to go by GetLastFrame, not by IsFinished.
    EXPECT_TRUE(timesOnly.IsFinished());
    EXPECT_EQ(timesOnly.GetLastFrame(), 4u);
    EXPECT_EQ(timesOnly.FirstScreen(), std::nullopt);
    EXPECT_FALSE(ScriptedInput().HasDeltas());
}

// A recording writes numbers in their shortest form; they have to read back as
// the very same bits, over a script as long as a recorded run.
TEST(ScriptedInput, NumbersReadBackBitForBit) {
    // The seed is fixed, so each run checks the same numbers.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> seconds(1e-6, 10.0);
    // Default bounds cover the whole range of the type, so any bit pattern of a float can come up.
    std::uniform_int_distribution<std::uint32_t> bits;
    // Writes a value in its own type: a float turned into a double first would get more digits
    // than it needs, and the test would no longer see the short form a recording holds.
    const auto written = [](auto value) {
        std::array<char, 64> buffer{};
        return std::string(buffer.data(),
                           std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
    };
    const auto coordinate = [&] {
        for (;;) {
            // Drawing bits rather than a value from a range reaches every exponent, down to the
            // smallest denormal numbers, where rounding goes wrong most easily.
            const float value = std::bit_cast<float>(bits(random));
            // Patterns outside the script's limits are drawn again. NaN fails this comparison as
            // well, so it needs no check of its own. More than half of all patterns pass, so the
            // loop ends quickly.
            if (std::fabs(value) <= ScriptedInput::MaximumCoordinate) {
                return value;
            }
        }
    };

    constexpr std::uint64_t frames = 100'000;
    std::vector<double> deltas;
    // Read as a double and then rounded, this one comes out a float away.
    std::vector<glm::vec2> positions = {{7.038531e-26f, -0.0f}, {10.5f, 0.1f}};
    std::string text;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        // The distribution leaves out its upper bound, so the highest frame time allowed is put in
        // by hand as the first.
        deltas.push_back(frame == 0 ? 10.0 : seconds(random));
        // The first two frames use the positions given above; from frame 2 on, one is drawn for
        // each frame.
        if (positions.size() <= frame) {
            positions.push_back({coordinate(), coordinate()});
        }
        // Two lines a frame, one read as a double and one as two floats, so both ways of reading a
        // number are checked.
        text += "frame " + std::to_string(frame) + " delta " + written(deltas[frame]) + "\nframe " +
                std::to_string(frame) + " pointer-move " + written(positions[frame].x) + " " +
                written(positions[frame].y) + "\n";
    }
    ScriptedInput script = ScriptedInput::Parse(text, "long.txt");
    Input input;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        input.Update(frame, script);
        const glm::vec2 read = input.GetPointer().Position;
        // Comparing bits tells -0.0 from 0.0, which == would call equal. A frame time is always
        // above 0, so the -1 that stands for a missing one can't match by chance.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(script.DeltaOf(frame).value_or(-1.0)),
                  std::bit_cast<std::uint64_t>(deltas[frame]))
            << "frame " << frame;
        // The failure message gives the number as it was written, ready to be put into a small
        // script.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.x),
                  std::bit_cast<std::uint32_t>(positions[frame].x))
            << written(positions[frame].x);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.y),
                  std::bit_cast<std::uint32_t>(positions[frame].y))
            << written(positions[frame].y);
    }
}

TEST(ScriptedInput, LoadNamesTheFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quellbank-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path good = folder / "good.txt";
    const std::filesystem::path bad = folder / "bad.txt";
    // Both streams close at the end of their statement, so Load finds the whole text.
    std::ofstream(good) << "frame 0 key Tab\n";
    std::ofstream(bad) << "frame 0 key Tab\nframe 1 key Nope\n";

    ScriptedInput script = ScriptedInput::Load(good);
    Input input;
    input.Update(0, script);
    EXPECT_TRUE(input.GetKeyDown(Key::Tab));

    // The pipe and the huge file are only named here and made below, before the loop opens any of
    // them. missing.txt is never made. Each message starts with the path as it was passed to Load.
    const std::vector<std::pair<std::filesystem::path, std::string>> failures = {
        {bad, bad.string() + ":2: expected a key name such as Tab, Digit1, Keypad1 or Escape, "
                             "got 'Nope'"},
        {folder / "missing.txt",
         (folder / "missing.txt").string() + ": cannot read the input script (no such file)"},
        {folder, folder.string() + ": cannot read the input script (it is a folder)"},
        // Neither may hang the run or fill its memory.
        {folder / "pipe", (folder / "pipe").string() +
                              ": cannot read the input script (it is not a plain file (a pipe, a "
                              "device or a socket))"},
        {"/dev/zero",
         "/dev/zero: cannot read the input script (it is not a plain file (a pipe, a device or a "
         "socket))"},
        {folder / "huge.txt", (folder / "huge.txt").string() +
                                  ": cannot read the input script (it is larger than 256 MiB)"},
    };
    // Opening a pipe to read normally waits until someone opens it to write, which nobody does
    // here: a Load that didn't look at the kind of file first would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // Starts with a good line and is then grown to one byte above the limit, so its size is the
    // reason it is refused.
    std::ofstream(folder / "huge.txt") << "frame 0 key Tab\n";
    // Sparse: nothing is written to disk for its size.
    std::filesystem::resize_file(folder / "huge.txt", ScriptedInput::MaximumFileBytes + 1);
    for (const auto& [file, message] : failures) {
        try {
            (void)ScriptedInput::Load(file);
            ADD_FAILURE() << file << " loaded without an error";
        } catch (const ScriptedInputError& error) {
            // Load reports a file it can't read and a line it can't parse with the same type of
            // exception; only the second has a line number.
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(Input, RefusesImpossibleReportsFromASource) {
    Input input;
    EXPECT_TRUE(input.TouchDown(7, {1.0f, 2.0f}));
    // A refused report changes nothing: the touch keeps the position of its first down, as checked
    // below.
    EXPECT_FALSE(input.TouchDown(7, {9.0f, 9.0f}));
    EXPECT_FALSE(input.TouchMove(8, {1.0f, 1.0f}));
    EXPECT_FALSE(input.TouchUp(8));
    EXPECT_TRUE(input.TouchUp(7));
    // Once lifted, a finger takes no more reports in this frame, not even a new down under the
    // same id, so the lift can't be overwritten before the game has read it.
    EXPECT_FALSE(input.TouchMove(7, {3.0f, 3.0f}));
    EXPECT_FALSE(input.TouchDown(7, {3.0f, 3.0f}));
    EXPECT_EQ(input.GetTouch(0).Position, glm::vec2(1.0f, 2.0f));
    // The lifted touch can still be found and read until the next frame begins.
    ASSERT_NE(input.FindTouch(7), nullptr);
    EXPECT_EQ(input.FindTouch(8), nullptr);
    // One touch is listed, so index 1 is the first past the end; both it and a negative index
    // throw.
    EXPECT_THROW((void)input.GetTouch(1), std::out_of_range);
    EXPECT_THROW((void)input.GetTouch(-1), std::out_of_range);

    // A new frame drops the touches that ended in the one before.
    input.BeginFrame();
    EXPECT_EQ(input.GetTouchCount(), 0);
    // Like a touch, the pointer can't be released while it is up, nor pressed while it is down.
    EXPECT_FALSE(input.ReleasePointer());
    EXPECT_TRUE(input.PressPointer());
    EXPECT_FALSE(input.PressPointer());
    // The press was news for one frame only, while being held lasts until a release.
    input.BeginFrame();
    EXPECT_TRUE(input.GetPointer().Held);
    EXPECT_FALSE(input.GetPointer().PressedThisFrame);
}

TEST(Key, EveryKeyHasItsOwnNameAndIsFoundByIt) {
    std::set<std::string, std::less<>> names;
    for (std::size_t k = 0; k < Engine::KeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const std::string_view name = Engine::KeyName(key);
        // emplace reports false if the name was already there, so two keys with the same name fail
        // here.
        EXPECT_TRUE(names.emplace(name).second) << name;
        // The lookup ignores case and the set doesn't: two names that differ only in case would
        // pass the check above, but one of them would come back as the other key here.
        EXPECT_EQ(Engine::KeyFromName(name), key) << name;
    }
    EXPECT_EQ(Engine::KeyName(Key::Digit1), "Digit1");
    EXPECT_EQ(Engine::KeyName(Key::Keypad1), "Keypad1");
    EXPECT_EQ(Engine::KeyName(Key::Z), "Z");
    EXPECT_EQ(Engine::KeyFromName("kEyPaD1"), Key::Keypad1);
    // A bare 1 is not a key name: it could mean Digit1 or Keypad1, and a script has to say which.
    EXPECT_EQ(Engine::KeyFromName("1"), std::nullopt);
    EXPECT_EQ(Engine::KeyFromName(""), std::nullopt);
}

}  // namespace

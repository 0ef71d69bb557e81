/*
 * Turns the text of an input script into sorted lists of actions, delta times and screen sizes,
 * then feeds the actions to an Input as frames are polled. Load reads a regular file of limited
 * size and hands its text to Parse, which takes each line apart with a LineReader and throws
 * ScriptedInputError at the first line it cannot accept. Since Parse refuses a falling frame
 * number, DeltaOf and ScreenAt can use a binary search and Poll can walk forward with a single
 * cursor. That cursor does not go back, so a parsed script plays through once.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

namespace Engine {
namespace {

// A word as it may appear in a message: bounded in length, and with control
// bytes of a binary file made visible instead of garbling the terminal.
std::string Shown(std::string_view word) {
    constexpr std::size_t limit = 40;
    std::string shown;
    // substr clamps its count, so a short word is taken whole; a word of 50 bytes shows its first
    // 40 and then "...".
    for (const char c : word.substr(0, limit)) {
        // Compared as unsigned: where char is signed, bytes from 0x80 up, such as those of UTF-8
        // text, would be negative and count as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (word.size() > limit) {
        shown += "...";
    }
    return "'" + shown + "'";
}

// The carriage return is a blank, so a line ending in CRLF reads like one ending in LF. The
// newline is absent because Parse has already cut the text there.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One line of a script, read word by word; every complaint names the line.
class LineReader {
  public:
    // Drops everything from the first '#', even in the middle of a word; without one, find gives
    // npos and the whole line is kept. The line and the file name are held as views, so both must
    // outlive the reader.
    LineReader(std::string_view line, std::string_view fileName, int number)
        : rest_(line.substr(0, line.find('#'))), fileName_(fileName), number_(number) {}

    // Being noreturn lets callers go straight on to use what they have just checked, as Expect
    // does when it dereferences its word.
    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptedInputError(std::string(fileName_) + ":" + std::to_string(number_) + ": " +
                                 message);
    }

    // Takes the next word off the front of the line, as a view into the script's text. At the end
    // it returns nullopt, and does so again on further calls.
    std::optional<std::string_view> Next() {
        std::size_t start = 0;
        while (start < rest_.size() && IsBlank(rest_[start])) {
            ++start;
        }
        if (start == rest_.size()) {
            rest_ = {};
            return std::nullopt;
        }
        std::size_t end = start;
        while (end < rest_.size() && !IsBlank(rest_[end])) {
            ++end;
        }
        const std::string_view word = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return word;
    }

    std::string_view Expect(std::string_view what) {
        const std::optional<std::string_view> word = Next();
        if (!word) {
            Fail("expected " + std::string(what) + ", got the end of the line");
        }
        return *word;
    }

    // Called after a line's last operand, so that extra words are refused rather than ignored:
    // "touch-up 3 4" fails on '4'.
    void ExpectEnd(std::string_view after) {
        if (const std::optional<std::string_view> word = Next()) {
            Fail("unexpected " + Shown(*word) + " after " + std::string(after));
        }
    }

    // Both bounds are inclusive. The name in what starts with an article, which the first message
    // needs and the second cuts off.
    long long Integer(std::string_view what, long long low, long long high) {
        const std::string_view word = Expect(what);
        long long value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars stops at the first character that does not belong to the number, so the whole
        // word must have been used: "12abc" is refused here. An overflowing number does use the
        // whole word and goes on to the range message.
        if (end != word.data() + word.size() ||
            (error != std::errc() && error != std::errc::result_out_of_range)) {
            Fail("expected " + std::string(what) + ", got " + Shown(word));
        }
        // On overflow value keeps its initial 0, which may lie within the bounds, so the error
        // code has to be tested beside the limits.
        if (error == std::errc::result_out_of_range || value < low || value > high) {
            // Cuts after the first space, turning "a touch id" into "touch id" for the start of
            // the message.
            Fail(std::string(what.substr(what.find(' ') + 1)) + " " + Shown(word) +
                 " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
        }
        return value;
    }

    float Coordinate(std::string_view axis) {
        std::string what(axis == "x" ? "an " : "a ");
        what.append(axis).append(" position in pixels");
        const std::string_view word = Expect(what);
        double value = 0.0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // A number too large or too small for a double still counts as a number, so that it is
        // reported as out of range and not as a wrong word. from_chars also reads "nan" and "inf";
        // the first is refused just below, the second by the limit.
        const bool number = end == word.data() + word.size() &&
                            (error == std::errc() || error == std::errc::result_out_of_range);
        if (!number || std::isnan(value)) {
            Fail("expected " + what + ", got " + Shown(word));
        }
        const double limit = ScriptedInput::MaximumCoordinate;
        if (error == std::errc::result_out_of_range || !(std::fabs(value) <= limit)) {
            Fail(std::string(axis) + " position " + Shown(word) +
                 " is out of range (-100000 to 100000 pixels)");
        }
        // Rounding the text to a double and then to a float can land one float
        // off the nearest, and a recorded position has to read back as the
        // very float that was written. Only a position too small for a float
        // (which rounds to 0 either way) is left to the double.
        float nearest = 0.0f;
        if (std::from_chars(word.data(), word.data() + word.size(), nearest).ec == std::errc()) {
            return nearest;
        }
        return static_cast<float>(value);
    }

    // Checks the form first and the range second, as Coordinate does. InputRecorder leaves out
    // deltas that are not positive and caps the others at MaximumDelta, so what it writes passes
    // here and reads back as the same double.
    double Delta() {
        const std::string_view word = Expect("a delta time in seconds");
        double value = 0.0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        const bool number = end == word.data() + word.size() &&
                            (error == std::errc() || error == std::errc::result_out_of_range);
        if (!number || std::isnan(value)) {
            Fail("expected a delta time in seconds, got " + Shown(word));
        }
        if (error == std::errc::result_out_of_range || !(value > 0.0) ||
            !(value <= ScriptedInput::MaximumDelta)) {
            Fail("delta time " + Shown(word) + " is out of range (more than 0, up to 10 seconds)");
        }
        return value;
    }

    // Both sides must be at least 1, so a size of 0 x 0 is refused. The range is checked before
    // the value is narrowed to int.
    glm::ivec2 Screen() {
        const auto side = [&](std::string_view what) {
            return static_cast<int>(Integer(what, 1, ScriptedInput::MaximumScreenSide));
        };
        const int width = side("a screen width");
        const int height = side("a screen height");
        return {width, height};
    }

    // Each call consumes a word, so x has to be read before y.
    glm::vec2 Position() {
        const float x = Coordinate("x");
        const float y = Coordinate("y");
        return {x, y};
    }

    int TouchId() {
        return static_cast<int>(Integer("a touch id", 0, ScriptedInput::MaximumTouchId));
    }

  private:
    // What is left of the line; Next shortens it from the front.
    std::string_view rest_;
    std::string_view fileName_;
    int number_;
};

// What the script has done with a touch id so far, to refuse impossible orders
// at parse time rather than play them back wrongly.
struct TouchHistory {
    bool Down = false;
    int DownLine = 0;
    // A flag of its own, because frame 0 is a valid frame: an UpFrame of 0 alone could not tell a
    // lift in frame 0 from no lift at all.
    bool WentUp = false;
    std::uint64_t UpFrame = 0;
};

}  // namespace

// Reads the text in one pass and throws at the first bad line, so a half-read script is not
// returned. Delta and screen lines go to lists of their own; the other lines join the action list
// in the order written. fileName serves only the messages.
ScriptedInput ScriptedInput::Parse(std::string_view text, std::string_view fileName) {
    ScriptedInput script;
    std::map<int, TouchHistory> touches;
    bool pointerHeld = false;
    // For each key, the line that holds it down, or 0.
    std::array<int, KeyCount> heldKeys{};
    std::uint64_t lastFrame = 0;
    int lastFrameLine = 0;
    int lastDeltaLine = 0;
    int lastScreenLine = 0;

    int number = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // Removes the newline along with the line. A last line without one takes all the remaining
        // text, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

        LineReader reader(line, fileName, number);
        const std::optional<std::string_view> first = reader.Next();
        if (!first) {
            continue;
        }
        if (*first != "frame") {
            reader.Fail("expected 'frame', got " + Shown(*first));
        }
        Action action;
        action.Frame =
            static_cast<std::uint64_t>(reader.Integer("a frame number", 0, MaximumFrame));
        // Only a falling number is refused. Several lines may share a frame, and their actions
        // play in the order written.
        if (action.Frame < lastFrame) {
            reader.Fail("frame " + std::to_string(action.Frame) + " comes after frame " +
                        std::to_string(lastFrame) + " (line " + std::to_string(lastFrameLine) +
                        "); list the actions in frame order");
        }
        lastFrame = action.Frame;
        lastFrameLine = number;
        // Set for delta and screen lines too, so a script that ends in them still counts their
        // frames.
        script.lastFrame_ = action.Frame;

        const std::string_view verb = reader.Expect("an action");
        const std::string frameText = "frame " + std::to_string(action.Frame);
        // Lines come in frame order, so a frame's earlier delta or screen line
        // can only be the last one read.
        if (verb == "delta") {
            // With this check and the frame order above, frames strictly rise in the list, so
            // DeltaOf finds at most one entry for a frame.
            if (!script.deltas_.empty() && script.deltas_.back().Frame == action.Frame) {
                reader.Fail(frameText + " already has a delta time (line " +
                            std::to_string(lastDeltaLine) + ")");
            }
            script.deltas_.push_back({action.Frame, reader.Delta()});
            lastDeltaLine = number;
            reader.ExpectEnd("the delta time");
            continue;
        }
        if (verb == "screen") {
            // The same rule as for deltas, kept for ScreenAt's search.
            if (!script.screens_.empty() && script.screens_.back().Frame == action.Frame) {
                reader.Fail(frameText + " already has a screen size (line " +
                            std::to_string(lastScreenLine) + ")");
            }
            script.screens_.push_back({action.Frame, reader.Screen()});
            lastScreenLine = number;
            reader.ExpectEnd("the screen size");
            continue;
        }
        if (verb == "touch-down" || verb == "touch-move" || verb == "touch-up") {
            action.TouchId = reader.TouchId();
            // An id not seen before gets a fresh history here, neither down nor lifted. This is a
            // reference, so the assignments below update the map.
            TouchHistory& history = touches[action.TouchId];
            const std::string touch = "touch " + std::to_string(action.TouchId);
            if (verb == "touch-down") {
                if (history.Down) {
                    reader.Fail(touch + " is already down (since line " +
                                std::to_string(history.DownLine) + ")");
                }
                // The input still reports the lifted touch in the frame of its
                // lift, so its id is not free again before the next frame.
                if (history.WentUp && history.UpFrame == action.Frame) {
                    reader.Fail(touch + " went up in " + frameText +
                                "; it can go down again from frame " +
                                std::to_string(action.Frame + 1));
                }
                action.What = Verb::TouchDown;
                action.Position = reader.Position();
                // Starts the history afresh, forgetting any earlier lift and keeping this line's
                // number for a later "already down" message.
                history = {true, number, false, 0};
            } else {
                // Covers an id that has not gone down yet as well as one already lifted.
                if (!history.Down) {
                    reader.Fail(touch + " is not down");
                }
                if (verb == "touch-move") {
                    action.What = Verb::TouchMove;
                    action.Position = reader.Position();
                } else {
                    action.What = Verb::TouchUp;
                    // After a lift in frame 7 the history holds 7 as UpFrame: a touch-down of this
                    // id in frame 7 is refused, one in frame 8 is accepted.
                    history = {false, 0, true, action.Frame};
                }
            }
            reader.ExpectEnd(std::string(verb) + " " + std::to_string(action.TouchId));
        } else if (verb == "key" || verb == "key-down" || verb == "key-up") {
            const std::string_view name = reader.Expect("a key name");
            const std::optional<Key> key = KeyFromName(name);
            if (!key) {
                reader.Fail("expected a key name such as Tab, Digit1, Keypad1 or Escape, got " +
                            Shown(name));
            }
            // Uses the table's spelling, so "tab" in a script is reported as "key Tab".
            const std::string keyText = "key " + std::string(KeyName(*key));
            // Line numbers start at 1, which leaves 0 free to mean not held.
            int& heldSince = heldKeys[static_cast<std::size_t>(*key)];
            if (verb == "key-up") {
                if (heldSince == 0) {
                    reader.Fail(keyText + " is not held");
                }
                action.What = Verb::ReleaseKey;
                heldSince = 0;
            } else {
                // A held key cannot go down again, nor be tapped, before it is up.
                if (heldSince != 0) {
                    reader.Fail(keyText + " is already held (since line " +
                                std::to_string(heldSince) + ")");
                }
                action.What = verb == "key" ? Verb::PressKey : Verb::HoldKey;
                // A tap leaves the key up: "key Tab" may be repeated within a frame, but a "key-up
                // Tab" after it is refused.
                heldSince = action.What == Verb::HoldKey ? number : 0;
            }
            action.PressedKey = *key;
            reader.ExpectEnd(std::string(verb) + " " + std::string(KeyName(*key)));
        } else if (verb == "pointer-move" || verb == "pointer-down") {
            if (verb == "pointer-down" && pointerHeld) {
                reader.Fail("the pointer is already down");
            }
            action.What = verb == "pointer-down" ? Verb::PointerDown : Verb::PointerMove;
            action.Position = reader.Position();
            // A move is allowed whether or not the pointer is held, and must leave that state
            // alone; only pointer-down sets it.
            pointerHeld = pointerHeld || action.What == Verb::PointerDown;
            reader.ExpectEnd(std::string(verb) + " and its position");
        } else if (verb == "pointer-up") {
            if (!pointerHeld) {
                reader.Fail("the pointer is not down");
            }
            action.What = Verb::PointerUp;
            pointerHeld = false;
            reader.ExpectEnd("pointer-up");
        } else {
            reader.Fail(
                "expected an action (touch-down, touch-move, touch-up, key, key-down, key-up, "
                "pointer-down, pointer-move, pointer-up, delta, screen), got " +
                Shown(verb));
        }
        // Reached only by lines that have passed every check; delta and screen lines have left the
        // loop body before this.
        script.actions_.push_back(action);
    }
    // Touches, keys or a pointer still down at the end are accepted; Poll then has no action that
    // lifts them.
    return script;
}

// The kind of file is checked before it is opened, since opening a pipe can itself block.
ScriptedInput ScriptedInput::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    const auto fail = [&](const std::string& reason) {
        return ScriptedInputError(name + ": cannot read the input script (" + reason + ")");
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // Tested before the error code, because a missing path sets that too and would otherwise get
    // the system's wording instead of this one.
    if (status.type() == std::filesystem::file_type::not_found) {
        throw fail("no such file");
    }
    if (error) {
        throw fail(error.message());
    }
    if (status.type() == std::filesystem::file_type::directory) {
        throw fail("it is a folder");
    }
    // A pipe with no writer would wait for ever, a device could give bytes
    // without end: a script is a file.
    if (status.type() != std::filesystem::file_type::regular) {
        throw fail("it is not a plain file (a pipe, a device or a socket)");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw fail(std::strerror(errno));
    }
    // Read in pieces and counted, so a file that grows while it is read is
    // refused as well.
    std::string text;
    char piece[64 * 1024];
    // The last read usually comes up short and puts the stream in a failed state although it
    // delivered bytes; gcount keeps them. A file of 100 KiB gives a full piece of 64 KiB, then 36
    // KiB from a failed read, then 0, which ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        // Checked after every piece, so the text can pass the limit by at most one piece before
        // the file is refused.
        if (text.size() > MaximumFileBytes) {
            throw fail("it is larger than " + std::to_string(MaximumFileBytes / (1024 * 1024)) +
                       " MiB");
        }
    }
    // The end of the file and a read error both end the loop. Without this test, a text cut short
    // by an error would be parsed as if it were whole.
    if (in.bad()) {
        throw fail("read error");
    }
    return Parse(text, name);
}

// Gives only a delta written for exactly this frame; ScriptedClock falls back to its fixed step
// when there is none.
std::optional<double> ScriptedInput::DeltaOf(std::uint64_t frame) const {
    const auto found = std::lower_bound(
        deltas_.begin(), deltas_.end(), frame,
        [](const FrameValue<double>& line, std::uint64_t f) { return line.Frame < f; });
    if (found == deltas_.end() || found->Frame != frame) {
        return std::nullopt;
    }
    return found->Of;
}

// Answers only for a frame with a screen line of its own. With sizes at frames 0 and 10, frame 5
// gives nullopt and not the size from frame 0, so carrying a size forward is up to the caller.
std::optional<glm::ivec2> ScriptedInput::ScreenAt(std::uint64_t frame) const {
    const auto found = std::lower_bound(
        screens_.begin(), screens_.end(), frame,
        [](const FrameValue<glm::ivec2>& line, std::uint64_t f) { return line.Frame < f; });
    if (found == screens_.end() || found->Frame != frame) {
        return std::nullopt;
    }
    return found->Of;
}

// The size on the first screen line, whatever frame that line names.
std::optional<glm::ivec2> ScriptedInput::FirstScreen() const {
    if (screens_.empty()) {
        return std::nullopt;
    }
    return screens_.front().Of;
}

// Plays every action not yet played up to and including frame. If frames are skipped, their
// actions arrive together: with actions at 3 and 5, a first poll of frame 5 plays both, in script
// order. Polling the same or an earlier frame again adds nothing.
void ScriptedInput::Poll(std::uint64_t frame, Input& input) {
    // Parse has checked the order of every touch and press, so on an input
    // that only this script writes none of these calls can be refused.
    while (next_ < actions_.size() && actions_[next_].Frame <= frame) {
        // The cursor moves on before the action is played, so an action is not repeated even if
        // its call throws.
        const Action& action = actions_[next_++];
        switch (action.What) {
            case Verb::TouchDown:
                input.TouchDown(action.TouchId, action.Position);
                break;
            case Verb::TouchMove:
                input.TouchMove(action.TouchId, action.Position);
                break;
            case Verb::TouchUp:
                input.TouchUp(action.TouchId);
                break;
            case Verb::PressKey:
                input.PressKey(action.PressedKey);
                break;
            case Verb::HoldKey:
                input.HoldKey(action.PressedKey);
                break;
            case Verb::ReleaseKey:
                input.ReleaseKey(action.PressedKey);
                break;
            case Verb::PointerMove:
                input.MovePointer(action.Position);
                break;
            case Verb::PointerDown:
                // Moved first, so that the press happens at the position given on its own line.
                input.MovePointer(action.Position);
                input.PressPointer();
                break;
            case Verb::PointerUp:
                input.ReleasePointer();
                break;
        }
    }
}

}  // namespace Engine

/*
 * Turns command-line words into a HostOptions value or throws UsageError. A loop reads the
 * arguments left to right, looks each name up in a table of flags or of valued options and stores
 * the converted value. Only then are combinations checked, so those checks do not depend on the
 * order of the options. The helpers refuse bad text while converting, and the later checks rely on
 * that, for instance on a frame list that is sorted and not empty. The help text is a fixed
 * string, separate from the tables.
 */
#include "app/HostOptions.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <map>

namespace Quellbank::Host {
namespace {

// from_chars takes no sign for an unsigned value and skips no spaces, and stop != end refuses
// leftovers, so -1, +5 and 12x all fail. A number too large for 64 bits comes back as an error
// code; a smaller one is held against maximum, which is itself allowed.
std::uint64_t WholeNumber(const std::string& option, const std::string& text,
                          std::uint64_t maximum) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value > maximum) {
        throw UsageError(option + " expects a whole number from 0 to " + std::to_string(maximum) +
                         ", not \"" + text + "\"");
    }
    return value;
}

// Unlike WholeNumber this accepts a leading minus, so -3 passes; a plus sign is still refused. The
// range needs no test of its own because from_chars reports a value that does not fit an int as an
// error.
int Integer(const std::string& option, const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        throw UsageError(option + " expects a whole number from " +
                         std::to_string(std::numeric_limits<int>::min()) + " to " +
                         std::to_string(std::numeric_limits<int>::max()) + ", not \"" + text +
                         "\"");
    }
    return value;
}

// "1,60,600": frames from 1 up, in any order; repeats count once.
std::vector<std::uint64_t> FrameList(const std::string& option, const std::string& text) {
    std::vector<std::uint64_t> frames;
    std::size_t start = 0;
    // The <= gives one more round when start equals the size, so an empty text or a trailing comma
    // yields an empty item, which WholeNumber refuses. A returned list therefore has at least one
    // frame, which ParseHostOptions needs for back().
    while (start <= text.size()) {
        // Without a further comma find gives npos, which min turns into the end of the text; start
        // then lands one past the size and ends the loop. For "1,60" the items begin at 0 and 2,
        // and start finishes at 5.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const std::uint64_t frame = WholeNumber(option, item, HostOptions::MaximumFrames);
        if (frame == 0) {
            throw UsageError(option +
                             " lists frames from 1 on (a picture shows a frame that has run), "
                             "not 0");
        }
        frames.push_back(frame);
        start = comma + 1;
    }
    std::sort(frames.begin(), frames.end());
    // unique drops only equal neighbours, so the sort must come first: 60,1,60 becomes 1,60,60 and
    // then 1,60.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// Both name one file, however they spell it (links and ".." included, as far
// as the folders exist).
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Filesystem errors come back as codes here, and a path that cannot be resolved falls back to
    // a plainer form instead of ending the parse. weakly_canonical resolves the part of the path
    // that exists and keeps the rest, so a file still to be written can be compared too.
    const auto resolved = [](const std::filesystem::path& path) {
        std::error_code error;
        std::filesystem::path full = std::filesystem::absolute(path, error);
        if (error) {
            return path.lexically_normal();
        }
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(full, error);
        return (error ? full : canonical).lexically_normal();
    };
    return resolved(a) == resolved(b);
}

// An empty text can come from "--report=" or an empty argument. Refusing it here means that a path
// option which is set never holds an empty path.
std::filesystem::path NonEmptyPath(const std::string& option, const std::string& text) {
    if (text.empty()) {
        throw UsageError(option + " needs a path, not an empty one");
    }
    return text;
}

}  // namespace

HostOptions ParseHostOptions(std::span<const std::string> arguments) {
    HostOptions options;
    using Setter = std::function<void(const std::string& option, const std::string& value)>;
    // The setters write into the local options by reference, so they must not outlive this call.
    // They assign rather than add, so a repeated option keeps its last value: --at 5 --at 9 leaves
    // only frame 9.
    const std::map<std::string, Setter> valued = {
        {"--content", [&](auto& o, auto& v) { options.Content = NonEmptyPath(o, v); }},
        {"--input", [&](auto& o, auto& v) { options.Input = NonEmptyPath(o, v); }},
        {"--report", [&](auto& o, auto& v) { options.Report = NonEmptyPath(o, v); }},
        {"--prefs", [&](auto& o, auto& v) { options.Preferences = NonEmptyPath(o, v); }},
        {"--screenshot", [&](auto& o, auto& v) { options.Screenshot = NonEmptyPath(o, v); }},
        {"--at", [&](auto& o, auto& v) { options.ShotFrames = FrameList(o, v); }},
        {"--record", [&](auto& o, auto& v) { options.Record = NonEmptyPath(o, v); }},
        {"--seed",
         [&](auto& o, auto& v) {
             // The maximum passed to WholeNumber keeps the value within 32 bits, so the cast loses
             // nothing.
             options.Seed = static_cast<std::uint32_t>(
                 WholeNumber(o, v, std::numeric_limits<std::uint32_t>::max()));
         }},
        {"--frames",
         [&](auto& o, auto& v) { options.Frames = WholeNumber(o, v, HostOptions::MaximumFrames); }},
        {"--level", [&](auto& o, auto& v) { options.Level = Integer(o, v); }},
    };
    const std::map<std::string, bool*> flags = {
        {"--help", &options.Help},
        {"--version", &options.Version},
        {"--headless", &options.Headless},
        {"--until-finished", &options.UntilFinished},
        {"--press-start", &options.PressStart},
        {"--check-content", &options.CheckContent},
        {"--autopilot", &options.Autopilot},
        {"--mute", &options.Mute},
        {"--inspector", &options.Inspector},
    };
    bool listedShots = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only the first = splits, so --report=a=b has the value a=b, and --report= has an empty
        // value rather than none. A word without two leading dashes stays whole and appears
        // complete in the error message.
        if (const auto equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (const auto flag = flags.find(name); flag != flags.end()) {
            if (value) {
                throw UsageError(name + " takes no value");
            }
            *flag->second = true;
        } else if (const auto setter = valued.find(name); setter != valued.end()) {
            if (!value) {
                if (i + 1 == arguments.size()) {
                    throw UsageError(name + " needs a value");
                }
                // The next argument is taken whatever it looks like, which lets --level -3 work
                // but also makes --content --mute read --mute as the folder. Advancing i keeps the
                // value from being read as an option.
                value = arguments[++i];
            }
            setter->second(name, *value);
            listedShots = listedShots || name == "--at";
        } else if (name.starts_with("-")) {
            throw UsageError("unknown option \"" + name + "\" (see --help)");
        } else {
            throw UsageError("unexpected argument \"" + name + "\" (see --help)");
        }
    }
    // Help and version skip the combination checks, so --help --headless returns without --frames.
    // Values are already converted by now, so a malformed one throws even beside --help.
    if (options.Help || options.Version) {
        return options;
    }
    // Optional members are tested for presence, not value, so --frames 0 and --level 0 count as
    // given.
    if (options.CheckContent &&
        (options.Headless || options.Screenshot || options.Frames || options.Input ||
         options.Report || options.Preferences || options.Level || options.PressStart ||
         options.UntilFinished || options.Autopilot || options.Record || options.Mute ||
         options.Inspector || listedShots)) {
        throw UsageError("--check-content runs no game; it takes no option but --content");
    }
    // Only a missing --frames is an error; --frames 0 passes.
    if (options.Headless && !options.Frames) {
        throw UsageError("--headless needs --frames N, the most frames to run");
    }
    // The screenshot rules below are skipped when no screenshot path is set, so a lone --at has to
    // be caught here.
    if (listedShots && !options.Screenshot) {
        throw UsageError("--at lists the frames of --screenshot DIR; give the folder too");
    }
    if (options.Inspector && options.Headless) {
        throw UsageError(
            "--inspector shows a panel over the picture, which a --headless run does not draw; "
            "its times are in the report's \"timings\"");
    }
    if (options.Screenshot) {
        if (options.Headless) {
            throw UsageError("--screenshot draws a picture, which a --headless run does not");
        }
        if (listedShots) {
            // The list is sorted, so back() is the last picture. With --at 1,60 a run of --frames
            // 50 is refused, while --frames 100 is accepted and goes on for 40 frames after that
            // picture.
            if (options.Frames && *options.Frames < options.ShotFrames.back()) {
                throw UsageError("--at lists frame " + std::to_string(options.ShotFrames.back()) +
                                 ", after the last frame the run has (--frames " +
                                 std::to_string(*options.Frames) + ")");
            }
            // The list sets the length of the run when nothing else does: --at 1,60,600 gives 600
            // frames.
            if (!options.Frames) {
                options.Frames = options.ShotFrames.back();
            }
        } else if (!options.Frames || *options.Frames == 0) {
            throw UsageError(
                "--screenshot needs --frames N (1 or more), the frame to draw, or --at with the "
                "frames to draw");
        }
    }
    if (options.Autopilot && options.Input) {
        throw UsageError(
            "--autopilot plays the game itself and --input replays a script; use one of them");
    }
    // The paths are compared after resolving, so run.json and ./run.json count as one file.
    if (options.Record && options.Input && SamePath(*options.Record, *options.Input)) {
        throw UsageError("--record would write over the script that --input plays");
    }
    if (options.PressStart && !options.Headless && !options.Screenshot) {
        throw UsageError(
            "--press-start taps the start button in --headless runs and in --screenshot "
            "pictures; in a window the tap is yours");
    }
    return options;
}

// The numbers in this text are written by hand: the frame limit repeats
// HostOptions::MaximumFrames, and the seed's range and default repeat the member's type and
// initial value. Changing those, or adding an option to the tables, does not change what is
// printed, so edit both together.
std::string HelpText() {
    return "usage: quellbank [options]\n"
           "       quellbank --headless --frames N [options]\n"
           "       quellbank --screenshot FILE --frames N [options]\n"
           "       quellbank --screenshot DIR --at F1,F2,... [options]\n"
           "\n"
           "Runs Quellbank in a window: drag with a finger or the mouse, or hold Left/Right\n"
           "(or A/D); Space or Enter presses the button on screen. P, Escape or leaving the\n"
           "window pauses; P or a tap resumes, Escape while paused or closing the window quits.\n"
           "\n"
           "  --headless         run without a window, on a fixed 1/60 s clock\n"
           "  --screenshot FILE  draw frame N without a display (SDL's offscreen driver) into the\n"
           "                     PNG FILE and stop; on the headless clock, with the seed and the\n"
           "                     input script, so the same options give the same picture\n"
           "  --screenshot DIR --at F1,F2,...\n"
           "                     draw each listed frame (whole numbers from 1, comma-separated)\n"
           "                     into DIR/frame-NNNNN.png, named by the frame; only those frames\n"
           "                     are drawn, the others run as in a headless run. The run lasts\n"
           "                     to the last listed frame unless --frames says otherwise\n"
           "  --frames N         stop after N frames (0 to 10000000); needed with --headless and\n"
           "                     with a single --screenshot\n"
           "  --until-finished   stop as soon as the game-finished notification was sent\n"
           "  --level N          store level N (a whole number) as the current level before the\n"
           "                     scene loads, so the run starts there\n"
           "  --press-start      tap the start button in the first frame (a pointer press and\n"
           "                     release on it); headless and screenshots only\n"
           "  --autopilot        the game plays itself: the pilot taps the start button and\n"
           "                     slides the rafts under the crowd with one finger, as a player\n"
           "                     would. In a window it is a demo: your first touch, click or key\n"
           "                     takes over for the rest of the run\n"
           "  --seed S           seed of the random source (0 to 4294967295; 1 by default)\n"
           "  --input FILE       play touches, pointer and keys from a scripted input file\n"
           "                     (docs/scripted-input.md), with its frame times and screen size\n"
           "                     if it has them; in a window too, replaying a recorded game\n"
           "  --record FILE      write every input of the run to FILE as a scripted input file;\n"
           "                     a window run also writes each frame's time and the screen size,\n"
           "                     so --input FILE with the same options replays the same run\n"
           "  --content DIR      read content from DIR instead of the installed or built-in\n"
           "                     content folder\n"
           "  --prefs PATH       keep preferences in PATH; without it a window run keeps them in\n"
           "                     the user's data folder, and headless and screenshot runs start\n"
           "                     fresh and keep them in memory only\n"
           "  --report FILE      write a JSON report of the run to FILE (with --screenshot, also\n"
           "                     the widgets drawn in each picture)\n"
           "  --mute             start a window run without sound; M switches it on and off\n"
           "                     (headless runs and pictures are always silent)\n"
           "  --inspector        show the inspector from the start (F1 shows and hides it in a\n"
           "                     window): frame rate and frame times, the time of each frame\n"
           "                     phase and gameplay system, the entities of each world\n"
           "  --check-content    check the content against the rules of the levels instead of\n"
           "                     running the game: one line per finding, exit status 1 if any\n"
           "  --help             show this text\n"
           "  --version          show the version of the game\n"
           "\n"
           "Exit status: 0 when the run went as asked; 1 when it could not be made, or when a\n"
           "--headless or --screenshot run logged an error (a scene script, a system or the\n"
           "content loader failed), after its report and pictures are written; 2 for a command\n"
           "line that cannot be followed. A run in a window exits 0 whatever it logged.\n";
}

}  // namespace Quellbank::Host

#include "app/HostOptions.h"

#include <charconv>
#include <functional>
#include <limits>
#include <map>

namespace Quellbank::Host {
namespace {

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
    const std::map<std::string, Setter> valued = {
        {"--content", [&](auto& o, auto& v) { options.Content = NonEmptyPath(o, v); }},
        {"--input", [&](auto& o, auto& v) { options.Input = NonEmptyPath(o, v); }},
        {"--report", [&](auto& o, auto& v) { options.Report = NonEmptyPath(o, v); }},
        {"--prefs", [&](auto& o, auto& v) { options.Preferences = NonEmptyPath(o, v); }},
        {"--screenshot", [&](auto& o, auto& v) { options.Screenshot = NonEmptyPath(o, v); }},
        {"--seed",
         [&](auto& o, auto& v) {
             options.Seed = static_cast<std::uint32_t>(
                 WholeNumber(o, v, std::numeric_limits<std::uint32_t>::max()));
         }},
        {"--frames",
         [&](auto& o, auto& v) { options.Frames = WholeNumber(o, v, HostOptions::MaximumFrames); }},
        {"--level", [&](auto& o, auto& v) { options.Level = Integer(o, v); }},
    };
    const std::map<std::string, bool*> flags = {
        {"--help", &options.Help},
        {"--headless", &options.Headless},
        {"--until-finished", &options.UntilFinished},
        {"--press-start", &options.PressStart},
        {"--check-content", &options.CheckContent},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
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
                value = arguments[++i];
            }
            setter->second(name, *value);
        } else if (name.starts_with("-")) {
            throw UsageError("unknown option \"" + name + "\" (see --help)");
        } else {
            throw UsageError("unexpected argument \"" + name + "\" (see --help)");
        }
    }
    if (options.Help) {
        return options;
    }
    if (options.CheckContent &&
        (options.Headless || options.Screenshot || options.Frames || options.Input ||
         options.Report || options.Preferences || options.Level || options.PressStart ||
         options.UntilFinished)) {
        throw UsageError("--check-content runs no game; it takes no option but --content");
    }
    if (options.Headless && !options.Frames) {
        throw UsageError("--headless needs --frames N, the most frames to run");
    }
    if (options.Screenshot) {
        if (options.Headless) {
            throw UsageError("--screenshot draws a picture, which a --headless run does not");
        }
        if (!options.Frames || *options.Frames == 0) {
            throw UsageError("--screenshot needs --frames N (1 or more), the frame to draw");
        }
    } else if (!options.Headless && options.Input) {
        throw UsageError(
            "--input plays a script in --headless runs and in --screenshot pictures; in a window "
            "the input is yours");
    }
    if (options.PressStart && !options.Headless && !options.Screenshot) {
        throw UsageError(
            "--press-start taps the start button in --headless runs and in --screenshot "
            "pictures; in a window the tap is yours");
    }
    return options;
}

std::string HelpText() {
    return "usage: quellbank [options]\n"
           "       quellbank --headless --frames N [options]\n"
           "       quellbank --screenshot FILE --frames N [options]\n"
           "\n"
           "Runs Quellbank in a window: drag with a finger or the mouse; Escape or closing the\n"
           "window quits.\n"
           "\n"
           "  --headless         run without a window, on a fixed 1/60 s clock\n"
           "  --screenshot FILE  draw frame N without a display (SDL's offscreen driver) into the\n"
           "                     PNG FILE and stop; on the headless clock, with the seed and the\n"
           "                     input script, and with fresh preferences unless --prefs is "
           "given,\n"
           "                     so the same options give the same picture\n"
           "  --frames N         stop after N frames (0 to 10000000); needed with --headless and\n"
           "                     --screenshot\n"
           "  --until-finished   stop as soon as the game-finished notification was sent\n"
           "  --level N          store level N (a whole number) as the current level before the\n"
           "                     scene loads, so the run starts there\n"
           "  --press-start      tap the start button in the first frame (a pointer press and\n"
           "                     release on it); headless and screenshots only\n"
           "  --seed S           seed of the random source (0 to 4294967295; 1 by default)\n"
           "  --input FILE       play touches, pointer and keys from a scripted input file\n"
           "                     (docs/scripted-input.md); headless and screenshots only\n"
           "  --content DIR      read content from DIR instead of the installed or built-in\n"
           "                     content folder\n"
           "  --prefs PATH       keep preferences in PATH instead of the user's data folder\n"
           "  --report FILE      write a JSON report of the run to FILE (with --screenshot, also\n"
           "                     the widgets drawn in the picture)\n"
           "  --check-content    check the content against the rules of the levels instead of\n"
           "                     running the game: one line per finding, exit status 1 if any\n"
           "  --help             show this text\n";
}

}  // namespace Quellbank::Host

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quellbank::Host {

// A command line that cannot be followed; the message says why.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct HostOptions {
    static constexpr std::uint64_t MaximumFrames = 10'000'000;

    bool Help = false;
    bool Version = false;
    bool Headless = false;
    std::optional<std::filesystem::path> Content;
    std::optional<std::filesystem::path> Input;
    std::optional<std::filesystem::path> Report;
    std::optional<std::filesystem::path> Preferences;
    std::optional<std::filesystem::path> Screenshot;
    // With --screenshot DIR: the frames to draw, one picture each, in
    // ascending order without repeats. Empty for the single picture of
    // --screenshot FILE --frames N.
    std::vector<std::uint64_t> ShotFrames;
    // Every input of the run, written as a script with frame numbers.
    std::optional<std::filesystem::path> Record;
    std::uint32_t Seed = 1;
    std::optional<std::uint64_t> Frames;
    bool UntilFinished = false;
    // The game's own: the level stored before the scene loads, and a tap on
    // the start button in the first frame.
    std::optional<int> Level;
    bool PressStart = false;
    // The game plays itself: the pilot taps start and steers. In a window the
    // first touch, click or key of a person takes over.
    bool Autopilot = false;
    // Check the content against the levels' rules instead of running the game.
    bool CheckContent = false;
    // A window run starts with its sound off (M switches it on and off).
    bool Mute = false;
    // The inspector's panel (frame timings, systems, entities) is shown from
    // the first frame: in a window (F1 shows and hides it) and in pictures.
    bool Inspector = false;
};

// Options come as "--name value" or "--name=value". Throws UsageError for an
// unknown option, a missing or malformed value, or options that do not fit
// together.
HostOptions ParseHostOptions(std::span<const std::string> arguments);

std::string HelpText();

}  // namespace Quellbank::Host

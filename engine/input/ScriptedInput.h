#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Engine {

// A parse or load error; the message starts with "file:line: ".
class ScriptedInputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Input played back from a timeline of touch, pointer and key actions by frame
// number, for tests and headless runs. The text format is described in
// docs/scripted-input.md. A script is checked in full when it is parsed, so
// playing it back cannot go wrong: a touch that moves or goes up is down, a
// pointer that is released is held.
//
// A recorded run also carries each frame's delta time and the screen size;
// those are not input, so Poll leaves them to the clock and the host to read.
class ScriptedInput final : public InputSource {
  public:
    static constexpr std::uint64_t MaximumFrame = 10'000'000;
    static constexpr int MaximumTouchId = 9999;
    static constexpr float MaximumCoordinate = 100'000.0f;
    // Far beyond the longest recording (a line a frame for 46 hours).
    static constexpr std::size_t MaximumFileBytes = 256u * 1024u * 1024u;
    // Longer than any frame a window run lets through, short enough to catch a
    // delta written in milliseconds.
    static constexpr double MaximumDelta = 10.0;
    static constexpr int MaximumScreenSide = 100'000;

    // A script without actions: no input at all.
    ScriptedInput() = default;

    // Both throw ScriptedInputError naming the file (and the line, for what is
    // wrong inside the file).
    static ScriptedInput Parse(std::string_view text, std::string_view fileName);
    static ScriptedInput Load(const std::filesystem::path& file);

    // Plays every action up to and including this frame that has not been
    // played yet. Frames the loop skipped are played late rather than lost; a
    // frame earlier than the last one polled plays nothing.
    void Poll(std::uint64_t frame, Input& input) override;

    // Every action has been played; delta and screen lines are not actions.
    bool IsFinished() const { return next_ == actions_.size(); }
    // The frame of the last line, delta and screen lines included, so that a
    // replay runs every frame of the recording; 0 for an empty script.
    std::uint64_t GetLastFrame() const { return lastFrame_; }

    // The delta time the script gives this frame, in seconds; none for a frame
    // that runs on the clock's own step.
    std::optional<double> DeltaOf(std::uint64_t frame) const;
    bool HasDeltas() const { return !deltas_.empty(); }
    // The screen size the script sets in exactly this frame; none when it
    // leaves the size as it was.
    std::optional<glm::ivec2> ScreenAt(std::uint64_t frame) const;
    // The first screen size of the script, for a window opened before frame 0.
    std::optional<glm::ivec2> FirstScreen() const;

  private:
    enum class Verb {
        TouchDown,
        TouchMove,
        TouchUp,
        PressKey,
        HoldKey,
        ReleaseKey,
        PointerMove,
        PointerDown,
        PointerUp
    };
    struct Action {
        std::uint64_t Frame = 0;
        Verb What = Verb::TouchDown;
        int TouchId = 0;
        glm::vec2 Position{0.0f};
        Key PressedKey = Key::Tab;
    };

    template <typename Value>
    struct FrameValue {
        std::uint64_t Frame = 0;
        Value Of{};
    };

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    // In frame order, at most one per frame: looked up by binary search.
    std::vector<FrameValue<double>> deltas_;
    std::vector<FrameValue<glm::ivec2>> screens_;
    std::uint64_t lastFrame_ = 0;
};

}  // namespace Engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Key.h"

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
class ScriptedInput final : public InputSource {
  public:
    static constexpr std::uint64_t MaximumFrame = 10'000'000;
    static constexpr int MaximumTouchId = 9999;
    static constexpr float MaximumCoordinate = 100'000.0f;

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

    // Every action has been played.
    bool IsFinished() const { return next_ == actions_.size(); }
    // The frame of the last action; 0 for an empty script.
    std::uint64_t GetLastFrame() const { return actions_.empty() ? 0 : actions_.back().Frame; }

  private:
    enum class Verb {
        TouchDown,
        TouchMove,
        TouchUp,
        PressKey,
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

    std::vector<Action> actions_;
    std::size_t next_ = 0;
};

}  // namespace Engine

#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Engine {

// Writes down a run as an input script (docs/scripted-input.md) that
// ScriptedInput plays back to the same input, frame by frame: it stands
// between the frame loop and the real source and, after each poll, writes the
// lines that turn the last frame's input into this one's. With the frame times
// and the screen size beside them, a window run can be replayed headless.
//
// Replayed touches keep their order, positions, movements and flags, but get
// ids of the recorder's own: the smallest the script can use (from 0), since a
// window numbers its fingers without end. Positions a script cannot hold (not
// a number, beyond ±100000 pixels) are written clamped, and frames beyond
// ScriptedInput::MaximumFrame are not recorded, so the text always reads back.
class InputRecorder final : public InputSource {
  public:
    // source is not owned and must outlive the recorder; null records a run
    // without input (its frame times and screen still count).
    explicit InputRecorder(InputSource* source);

    // Lets the source poll, then records what changed. A frame earlier than
    // one already polled is recorded as the latest, since a script cannot go back.
    void Poll(std::uint64_t frame, Input& input) override;

    // The delta time frame runs with. A second one for the same frame replaces
    // the first; more than ScriptedInput::MaximumDelta is written as that, and
    // a delta that is not positive is left out (the replay uses its fixed step).
    void RecordDelta(std::uint64_t frame, double seconds);
    // The drawable size from frame on; written only when it differs from the
    // last one. A size the format cannot hold (a minimised window's 0 x 0) is
    // skipped, as is a frame before the last recorded size.
    void RecordScreen(std::uint64_t frame, glm::ivec2 pixels);

    // A comment saying what wrote it, then every line in frame order; within
    // a frame, its delta and screen lines first.
    std::string Text() const;
    // Writes Text() beside path and renames it into place, so a crash never
    // leaves half a recording under the name. Throws ScriptedInputError naming
    // the file and the reason.
    void Save(const std::filesystem::path& path) const;

  private:
    struct Finger {
        int SourceId = 0;
        int ScriptId = 0;
        glm::vec2 Position{0.0f};
        bool SeenThisFrame = false;
    };
    struct Line {
        std::uint64_t Frame = 0;
        std::string Text;
    };
    struct Delta {
        std::uint64_t Frame = 0;
        double Seconds = 0.0;
    };
    struct Screen {
        std::uint64_t Frame = 0;
        glm::ivec2 Pixels{0};
    };

    void RecordTouches(const Input& input);
    void RecordKeys(const Input& input);
    void RecordPointer(const Input& input);
    void Add(std::string text);

    InputSource* source_;
    bool polled_ = false;
    std::uint64_t frame_ = 0;

    // The input as the script replays it at the end of the last poll.
    std::vector<Finger> fingers_;
    // Ids lifted in the frame being recorded: the script may not put a new
    // finger down under them before the next frame.
    std::vector<int> liftedThisFrame_;
    glm::vec2 pointerPosition_{0.0f};
    bool pointerHeld_ = false;
    std::bitset<KeyCount> keysHeld_;

    // Each in frame order.
    std::vector<Line> actions_;
    std::vector<Delta> deltas_;
    std::vector<Screen> screens_;
};

}  // namespace Engine

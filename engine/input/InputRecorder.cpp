#include "engine/input/InputRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "engine/base/FileSync.h"
#include "engine/base/Log.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"

namespace Engine {
namespace {

// The shortest text that reads back as exactly this number.
template <typename Number>
std::string Written(Number value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string Written(glm::vec2 position) {
    return Written(position.x) + " " + Written(position.y);
}

float Storable(float coordinate) {
    if (std::isnan(coordinate)) {
        return 0.0f;
    }
    return std::clamp(coordinate, -ScriptedInput::MaximumCoordinate,
                      ScriptedInput::MaximumCoordinate);
}

glm::vec2 Storable(glm::vec2 position) {
    return {Storable(position.x), Storable(position.y)};
}

// Bit for bit, so that even -0 replays as -0.
bool Same(glm::vec2 a, glm::vec2 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The smallest id the script can give a new finger, or -1 when all are taken.
int FreeId(const std::vector<int>& taken) {
    for (int id = 0; id <= ScriptedInput::MaximumTouchId; ++id) {
        if (!Contains(taken, id)) {
            return id;
        }
    }
    return -1;
}

std::string ErrorText(int error) {
    return std::system_category().message(error);
}

}  // namespace

InputRecorder::InputRecorder(InputSource* source) : source_(source) {}

void InputRecorder::Poll(std::uint64_t frame, Input& input) {
    if (source_ != nullptr) {
        source_->Poll(frame, input);
    }
    if (frame > ScriptedInput::MaximumFrame) {
        return;
    }
    const std::uint64_t recorded = polled_ ? std::max(frame, frame_) : frame;
    // An id lifted in a frame is free again in the next; a second poll of the
    // same frame must still keep off it.
    if (!polled_ || recorded != frame_) {
        liftedThisFrame_.clear();
    }
    polled_ = true;
    frame_ = recorded;
    RecordTouches(input);
    RecordKeys(input);
    RecordPointer(input);
}

void InputRecorder::RecordTouches(const Input& input) {
    std::vector<int> taken;
    for (Finger& finger : fingers_) {
        finger.SeenThisFrame = false;
        taken.push_back(finger.ScriptId);
    }
    taken.insert(taken.end(), liftedThisFrame_.begin(), liftedThisFrame_.end());

    // Built in the input's order, which the replay keeps only if every
    // touch-down is written in it too.
    std::vector<Finger> stillDown;
    const auto lift = [&](int scriptId) {
        Add("touch-up " + std::to_string(scriptId));
        liftedThisFrame_.push_back(scriptId);
    };
    for (int i = 0; i < input.GetTouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        const glm::vec2 position = Storable(touch.Position);
        Finger* known = nullptr;
        if (!touch.BeganThisFrame) {
            for (Finger& finger : fingers_) {
                if (finger.SourceId == touch.Id && !finger.SeenThisFrame) {
                    known = &finger;
                    break;
                }
            }
        }
        if (known != nullptr) {
            known->SeenThisFrame = true;
            if (!Same(position, known->Position)) {
                Add("touch-move " + std::to_string(known->ScriptId) + " " + Written(position));
                known->Position = position;
            }
            if (touch.EndedThisFrame) {
                lift(known->ScriptId);
            } else {
                stillDown.push_back(*known);
            }
            continue;
        }
        // A new finger, or one that was down before the recording began: the
        // replay can only see it go down now, where it is at the end of the frame.
        const int scriptId = FreeId(taken);
        if (scriptId < 0) {
            continue;
        }
        taken.push_back(scriptId);
        Add("touch-down " + std::to_string(scriptId) + " " + Written(position));
        if (touch.EndedThisFrame) {
            lift(scriptId);
        } else {
            stillDown.push_back({touch.Id, scriptId, position, true});
        }
    }
    // The input lost these without a lift (a frame that was not recorded);
    // lifting them keeps the script from holding them forever.
    for (const Finger& finger : fingers_) {
        if (!finger.SeenThisFrame) {
            lift(finger.ScriptId);
        }
    }
    fingers_ = std::move(stillDown);
}

void InputRecorder::RecordKeys(const Input& input) {
    for (std::size_t k = 0; k < KeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const std::string name(KeyName(key));
        const bool wasHeld = keysHeld_.test(k);
        const bool held = input.IsKeyHeld(key);
        const bool down = input.GetKeyDown(key);
        // A held key is let go of before it goes down again in the same frame,
        // as the script allows nothing else.
        if (wasHeld && (!held || down)) {
            Add("key-up " + name);
        }
        if (held && (!wasHeld || down)) {
            Add("key-down " + name);
        } else if (!held && down) {
            Add("key " + name);
        }
        keysHeld_.set(k, held);
    }
}

void InputRecorder::RecordPointer(const Input& input) {
    const PointerState& pointer = input.GetPointer();
    const glm::vec2 position = Storable(pointer.Position);

    // With both flags set, Held tells which of the two came last.
    std::vector<bool> presses;  // true for a press, false for a release
    if (pointer.PressedThisFrame && pointer.ReleasedThisFrame) {
        presses = pointer.Held ? std::vector<bool>{false, true} : std::vector<bool>{true, false};
    } else if (pointer.PressedThisFrame) {
        presses = {true};
    } else if (pointer.ReleasedThisFrame) {
        presses = {false};
    }
    // The script refuses a press while held and a release while not; should
    // the input disagree with what was recorded (a frame that was not), the
    // script still has to end up holding the button as the input does.
    std::vector<bool> written;
    bool held = pointerHeld_;
    for (const bool press : presses) {
        if (press != held) {
            written.push_back(press);
            held = press;
        }
    }
    if (held != pointer.Held) {
        written.push_back(pointer.Held);
    }

    const bool pressed = std::find(written.begin(), written.end(), true) != written.end();
    if (!pressed && !Same(position, pointerPosition_)) {
        Add("pointer-move " + Written(position));
    }
    for (const bool press : written) {
        Add(press ? "pointer-down " + Written(position) : std::string("pointer-up"));
    }
    pointerPosition_ = position;
    pointerHeld_ = pointer.Held;
}

void InputRecorder::Add(std::string text) {
    actions_.push_back({frame_, std::move(text)});
}

void InputRecorder::RecordDelta(std::uint64_t frame, double seconds) {
    if (frame > ScriptedInput::MaximumFrame || !(seconds > 0.0)) {
        return;
    }
    const Delta delta{frame, std::min(seconds, ScriptedInput::MaximumDelta)};
    if (deltas_.empty() || deltas_.back().Frame < frame) {
        deltas_.push_back(delta);
        return;
    }
    const auto at =
        std::lower_bound(deltas_.begin(), deltas_.end(), frame,
                         [](const Delta& line, std::uint64_t f) { return line.Frame < f; });
    if (at != deltas_.end() && at->Frame == frame) {
        *at = delta;
    } else {
        deltas_.insert(at, delta);
    }
}

void InputRecorder::RecordScreen(std::uint64_t frame, glm::ivec2 pixels) {
    const auto fits = [](int side) {
        return side >= 1 && side <= ScriptedInput::MaximumScreenSide;
    };
    if (frame > ScriptedInput::MaximumFrame || !fits(pixels.x) || !fits(pixels.y)) {
        return;
    }
    if (!screens_.empty() && frame < screens_.back().Frame) {
        return;
    }
    if (!screens_.empty() && frame == screens_.back().Frame) {
        screens_.pop_back();
    }
    if (screens_.empty() || screens_.back().Pixels != pixels) {
        screens_.push_back({frame, pixels});
    }
}

std::string InputRecorder::Text() const {
    std::string text =
        "# Recorded by Engine::InputRecorder: a run's input, frame times and screen size.\n";
    auto delta = deltas_.begin();
    auto screen = screens_.begin();
    auto action = actions_.begin();
    const auto prefix = [](std::uint64_t frame) { return "frame " + std::to_string(frame) + " "; };
    while (delta != deltas_.end() || screen != screens_.end() || action != actions_.end()) {
        std::uint64_t frame = UINT64_MAX;
        if (delta != deltas_.end()) {
            frame = std::min(frame, delta->Frame);
        }
        if (screen != screens_.end()) {
            frame = std::min(frame, screen->Frame);
        }
        if (action != actions_.end()) {
            frame = std::min(frame, action->Frame);
        }
        if (delta != deltas_.end() && delta->Frame == frame) {
            text += prefix(frame) + "delta " + Written(delta->Seconds) + "\n";
            ++delta;
        }
        if (screen != screens_.end() && screen->Frame == frame) {
            text += prefix(frame) + "screen " + std::to_string(screen->Pixels.x) + " " +
                    std::to_string(screen->Pixels.y) + "\n";
            ++screen;
        }
        for (; action != actions_.end() && action->Frame == frame; ++action) {
            text += prefix(frame) + action->Text + "\n";
        }
    }
    return text;
}

void InputRecorder::Save(const std::filesystem::path& path) const {
    const std::string text = Text();
    FileSync::TemporaryFile temporary(path, text);
    const auto fail = [&](const FileSync::Failure& failed) {
        return ScriptedInputError(path.string() + ": cannot save the input recording (" +
                                  failed.Step + " " + temporary.Path().string() +
                                  " failed: " + ErrorText(failed.Error) + ")");
    };
    if (const std::optional<FileSync::Failure> failed = temporary.MoveOverTarget()) {
        throw fail(*failed);
    }
    if (!FileSync::SyncFolder(path.parent_path())) {
        Log::Warning("saved the input recording " + path.string() +
                     ", but its folder could not be flushed (" + ErrorText(errno) +
                     "); a power cut now could still lose it");
    }
}

}  // namespace Engine

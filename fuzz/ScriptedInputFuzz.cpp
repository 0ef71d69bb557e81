// An input script's text, parsed and then played to its end. A
// ScriptedInputError is the expected answer to a bad script; a script that
// parses must play without throwing and be finished by its last frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace {

// Frames played one by one before the jump to the last; a script may name
// frame 10,000,000.
constexpr std::uint64_t FramesStepped = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::ScriptedInput script;
    try {
        script = Engine::ScriptedInput::Parse(text, "fuzz.txt");
    } catch (const Engine::ScriptedInputError&) {
        return 0;
    }
    Engine::Input input;
    const std::uint64_t last = script.GetLastFrame();
    (void)script.FirstScreen();
    for (std::uint64_t frame = 0; frame <= std::min(last, FramesStepped); ++frame) {
        input.Update(frame, script);
        (void)script.DeltaOf(frame);
        (void)script.ScreenAt(frame);
        for (int i = 0; i < input.GetTouchCount(); ++i) {
            (void)input.GetTouch(i);
        }
    }
    input.Update(last, script);
    if (!script.IsFinished()) {
        std::fprintf(stderr, "a script that parsed is not finished after its last frame\n");
        std::abort();
    }
    return 0;
}

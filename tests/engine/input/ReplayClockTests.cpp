/*
 * Checks that the frame deltas written down in one run drive a second run with exactly the same
 * bits. A clock over a fixed list is wrapped by the recording clock, the recorder's text is parsed
 * into a script, and a scripted clock built on that script feeds a fresh runtime. Deltas are
 * caught in a frame hook and compared as 64-bit patterns, so any rounding on the way through the
 * text would show.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Error.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/RecordingClock.h"
#include "engine/input/ScriptedClock.h"
#include "engine/input/ScriptedInput.h"

namespace {

// Deltas as a window might measure them, none of them short in decimal.
class ListedClock final : public Engine::Clock {
  public:
    explicit ListedClock(std::vector<double> deltas) : deltas_(std::move(deltas)) {}
    // at() throws once the list is used up, so a run may ask for no more deltas than were listed.
    double NextDelta(const Engine::Time&) override { return deltas_.at(next_++); }

  private:
    std::vector<double> deltas_;
    std::size_t next_ = 0;
};

// The delta every frame ran with, as the frame hooks were given it.
std::vector<std::uint64_t> RunFrames(Engine::Runtime& runtime, int count) {
    std::vector<std::uint64_t> deltas;
    // The lambda writes to the local vector by reference, so the hook must not outlive this call.
    auto hook = runtime.Hooks().Add(Engine::FramePoint::AfterInput, [&](double delta) {
        deltas.push_back(std::bit_cast<std::uint64_t>(delta));
    });
    for (int i = 0; i < count; ++i) {
        runtime.RunFrame();
    }
    return deltas;
}

TEST(ReplayClock, ARecordedRunReplaysItsDeltasBitForBit) {
    const std::vector<double> measured = {1.0 / 60.0, 0.1 + 0.2, 1e-6, 0.25, 1.0 / 7.0, 0.0171};
    Engine::InputRecorder recorder(nullptr);
    std::vector<std::uint64_t> recorded;
    {
        Engine::Runtime runtime;
        runtime.CreateEmptyScene("recorded");
        runtime.SetInputSource(&recorder);
        auto clock = std::make_unique<Engine::RecordingClock>(
            std::make_unique<ListedClock>(measured), recorder);
        // Taken before the move below: the runtime then owns the clock, but the object stays at
        // the same address.
        Engine::RecordingClock& recording = *clock;
        runtime.SetClock(std::move(clock));
        recorded = RunFrames(runtime, static_cast<int>(measured.size()));
        EXPECT_NE(dynamic_cast<ListedClock*>(&recording.Inner()), nullptr);
    }
    const Engine::ScriptedInput script = Engine::ScriptedInput::Parse(recorder.Text(), "run.txt");
    // Each delta is written for the frame that ran with it.
    EXPECT_EQ(script.DeltaOf(0), measured.front());
    // Frames count from zero, so six deltas fill frames 0 to 5.
    EXPECT_EQ(script.DeltaOf(measured.size() - 1), measured.back());
    EXPECT_EQ(script.GetLastFrame(), measured.size() - 1);

    Engine::Runtime replay;
    replay.CreateEmptyScene("replayed");
    replay.SetClock(std::make_unique<Engine::ScriptedClock>(script));
    // One frame more than was recorded, to see what follows the last scripted delta.
    std::vector<std::uint64_t> replayed = RunFrames(replay, static_cast<int>(measured.size()) + 1);
    EXPECT_EQ(replayed.back(), std::bit_cast<std::uint64_t>(Engine::FixedStepClock::HeadlessStep))
        << "a frame past the recording runs on the headless step";
    replayed.pop_back();
    EXPECT_EQ(replayed, recorded);
}

TEST(ReplayClock, FramesWithoutADeltaRunOnTheHeadlessStep) {
    const Engine::ScriptedInput script =
        Engine::ScriptedInput::Parse("frame 1 delta 0.5\nframe 3 delta 10\n", "times.txt");
    Engine::Runtime runtime;
    runtime.CreateEmptyScene("replayed");
    runtime.SetClock(std::make_unique<Engine::ScriptedClock>(script));
    const double step = Engine::FixedStepClock::HeadlessStep;
    std::vector<std::uint64_t> expected;
    // Frames 0, 2 and 4 have no line in the script; 1 and 3 take theirs, even one as long as ten
    // seconds.
    for (const double delta : {step, 0.5, step, 10.0, step}) {
        expected.push_back(std::bit_cast<std::uint64_t>(delta));
    }
    EXPECT_EQ(RunFrames(runtime, 5), expected);

    Engine::InputRecorder recorder(nullptr);
    EXPECT_THROW(Engine::RecordingClock(nullptr, recorder), Engine::EngineError);
}

}  // namespace

/*
 * Checks pausing first on the bare state and then in a running game. A table of signal sequences
 * drives a PauseState and compares its paused and quit flags after each signal. The game test then
 * plays the shipped content through a RunSession whose clock reads a tick counter that keeps
 * counting during a pause. PauseState holds a pointer to the ResumableClock wrapped around that
 * clock, and a run paused midway has to reach the same state text as an unpaused run of equal
 * frame count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HostOptions.h"
#include "app/PauseState.h"
#include "app/RunSession.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/ScriptedInput.h"
#include "game/Environment.h"
#include "game/GameTypes.h"
#include "game/ViewScripts.h"

namespace {

using Quellbank::Host::PauseState;
using Quellbank::Host::ResumableClock;
using Signal = PauseState::Signal;

// Signals build on each other within a case, and the two flags give the state after that signal.
// In the Escape case the first one gives paused without quit, and the second leaves the pause on
// and adds quit. Each case starts from a new PauseState, so no flag carries over.
TEST(PauseState, PauseResumeAndQuitFollowWhatThePersonDoes) {
    struct Step {
        Signal Given;
        bool Paused;
        bool Quit;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    };
    const Case cases[] = {
        {"P pauses and P resumes",
         {{Signal::PauseKey, true, false}, {Signal::PauseKey, false, false}}},
        {"a tap resumes but does not pause",
         {{Signal::Tap, false, false},
          {Signal::PauseKey, true, false},
          {Signal::Tap, false, false}}},
        {"Escape pauses first and quits the pause screen",
         {{Signal::EscapeKey, true, false}, {Signal::EscapeKey, true, true}}},
        {"leaving the window pauses and stays paused",
         {{Signal::FocusLost, true, false},
          {Signal::FocusLost, true, false},
          {Signal::Tap, false, false}}},
        {"nothing comes back from quitting",
         {{Signal::PauseKey, true, false},
          {Signal::EscapeKey, true, true},
          {Signal::PauseKey, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PauseState pause;
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            pause.Take(c.Steps[i].Given);
            EXPECT_EQ(pause.IsPaused(), c.Steps[i].Paused) << "step " << i;
            EXPECT_EQ(pause.QuitRequested(), c.Steps[i].Quit) << "step " << i;
        }
    }
}

// Real time as a test lets it pass, in sixtieths of a second: each frame
// measures the time since the last.
class WallClock final : public Engine::Clock {
  public:
    // Keeps a reference, not a copy, so the counter must outlive the clock.
    explicit WallClock(const long& ticks) : ticks_(ticks) {}
    double NextDelta(const Engine::Time&) override {
        // The first call has no earlier reading and reports one tick, 1/60 s. Later calls report
        // all ticks since the last reading: read at tick 39 and next at tick 340, it gives 301
        // ticks, about 5 s. That is the jump a pause would put into game time if this clock were
        // used unwrapped.
        const long passed = started_ ? ticks_ - last_ : 1;
        started_ = true;
        last_ = ticks_;
        return static_cast<double>(passed) / 60.0;
    }

  private:
    const long& ticks_;
    long last_ = 0;
    bool started_ = false;
};

// The shipped game in a session like a window's, on a clock of real time: the
// start button pressed by key, then the rafts steered by a held key.
class PausedGame {
  public:
    PausedGame() {
        Engine::Log::SetStandardError(false);
        options_.Content = QB_SOURCE_CONTENT;
        setup_.SourceContent = QB_SOURCE_CONTENT;
        setup_.Prepare = [](Engine::Runtime& runtime) {
            Quellbank::RegisterGameTypes(runtime.Types());
        };
        script_ = Engine::ScriptedInput::Parse(
            "frame 1 key Space\nframe 10 key-down Right\nframe 70 key-up Right\n", "play.txt");
        // The raw pointer has to be taken before the clock is moved into the session's input.
        // Moving the unique_ptr leaves the clock object where it is, so the pointer stays good
        // while the session keeps the clock.
        auto clock = std::make_unique<ResumableClock>(std::make_unique<WallClock>(ticks_));
        pause_ = std::make_unique<PauseState>(clock.get());
        Quellbank::Host::LiveInput live;
        live.Person = &script_;
        live.Clock = std::move(clock);
        session_ = std::make_unique<Quellbank::Host::RunSession>(
            options_, setup_, Quellbank::Host::RunSession::PreferenceStore::Fresh, std::move(live));
    }
    ~PausedGame() {
        // The session is torn down here, while standard error is still off, so that anything it
        // logs on the way out stays quiet. It also goes before the script, the counter and the
        // pause state it was set up with.
        session_.reset();
        Engine::Log::SetStandardError(true);
    }

    // What the window loop does for one turn: a frame unless paused, and
    // a sixtieth of a second of real time passes either way.
    void Turn() {
        if (!pause_->IsPaused()) {
            session_->RunFrame();
        }
        // Counts paused turns too, so the clock sees a gap after a pause although the session's
        // frame count stood still.
        ++ticks_;
    }
    PauseState& Pause() { return *pause_; }

    // Everything that moves with game time, as text.
    std::string State() {
        Engine::Runtime& runtime = session_->Runtime();
        // std::to_string writes six decimals, so two equal texts mean agreement to that precision,
        // not bit for bit.
        std::string state = "frames " + std::to_string(session_->Frames()) + ", time " +
                            std::to_string(runtime.GetTime().GameTime()) + ", rafts";
        for (const auto& raft : runtime.ActiveScene().FindObjectsOfType<Quellbank::Raft>()) {
            const glm::vec3 at = raft->GetTransform().Position();
            state += " " + std::to_string(at.x) + "/" + std::to_string(at.y);
        }
        const auto environment =
            runtime.ActiveScene().FindObjectOfType<Quellbank::Environment>(true);
        const glm::vec3 crowd = environment->AgentsContainer()->GetTransform().Position();
        return state + ", crowd " + std::to_string(crowd.x) + " " + std::to_string(crowd.z) +
               " of " + std::to_string(environment->AgentsContainer()->GetTransform().ChildCount());
    }

  private:
    long ticks_ = 0;
    Quellbank::Host::HostOptions options_;
    Quellbank::Host::HeadlessSetup setup_;
    Engine::ScriptedInput script_;
    std::unique_ptr<PauseState> pause_;
    std::unique_ptr<Quellbank::Host::RunSession> session_;
};

// The paused run has 40 turns before the pause and 80 after it, which makes the same 120 frames as
// the steady one. The 300 turns between add ticks but no frames. The pause falls inside the hold
// of Right, scripted from frame 10 to 70, so a lost key or a long first delta would shift the
// rafts.
TEST(Pause, APausedRunEndsAsTheUnpausedOneAfterAsManyFrames) {
    PausedGame steady;
    for (int turn = 0; turn < 120; ++turn) {
        steady.Turn();
    }

    PausedGame paused;
    for (int turn = 0; turn < 40; ++turn) {
        paused.Turn();
    }
    // Paused while the key steers, for five seconds of real time.
    paused.Pause().Take(Signal::PauseKey);
    const std::string before = paused.State();
    for (int turn = 0; turn < 300; ++turn) {
        paused.Turn();
    }
    EXPECT_EQ(paused.State(), before) << "nothing moves while paused";
    paused.Pause().Take(Signal::Tap);
    for (int turn = 0; turn < 80; ++turn) {
        paused.Turn();
    }
    EXPECT_EQ(paused.State(), steady.State());
}

}  // namespace

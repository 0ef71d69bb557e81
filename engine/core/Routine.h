#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"

namespace Engine {

// Suspends a routine until this much game time has passed. A wait never ends
// in the frame in which it began, so a wait of zero (or less) resumes at the
// next frame's routine step.
struct WaitForSeconds {
    double Seconds = 0.0;
};

// Suspends a routine until the next frame's routine step.
struct WaitForNextFrame {};

// A timed routine: a coroutine that the engine steps on the main thread.
//
//   Engine::Routine Blink(Engine::SceneObject& lamp) {
//       lamp.SetActive(false);
//       co_await Engine::WaitForSeconds{0.5};
//       lamp.SetActive(true);
//   }
//   object.StartRoutine(Blink(lamp));
//
// Calling the function only makes the routine; starting it runs its first step
// at once, inside the start call. Each later step runs in the frame's routine
// step (after Update) once its wait is over. A routine belongs to the object or
// behaviour that started it and ends with it: its coroutine is then destroyed
// without being resumed. An exception thrown by a step is logged and ends the
// routine. Only the waits above can be awaited.
class Routine {
  public:
    struct promise_type {
        double waitSeconds = 0.0;
        std::exception_ptr error;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds wait) noexcept {
            waitSeconds = wait.Seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForNextFrame) noexcept {
            waitSeconds = 0.0;
            return {};
        }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

  private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}

    std::coroutine_handle<promise_type> handle_;
};

namespace Detail {
struct RoutineEntry;
}

// Follows one started routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;

    bool IsRunning() const;
    // Ends the routine without resuming it again. A routine that stops itself
    // ends when its current step suspends.
    void Stop();

  private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineEntry> entry) : entry_(std::move(entry)) {}

    std::weak_ptr<Detail::RoutineEntry> entry_;
};

// The routines of one scene.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the first step now. now is the game time of the current frame and
    // framesBegun the runtime's frame count: a wait ends only in the routine
    // step of a frame that began after the wait did.
    RoutineHandle Start(const RefTarget& owner, Routine routine, double now,
                        std::uint64_t framesBegun);
    // The frame's routine step: resumes each routine whose wait is over, once.
    void Resume(double now, std::uint64_t framesBegun);
    // Ends the routines whose owners have died.
    void EndOrphans();
    void StopOwnedBy(const RefTarget& owner);
    void Clear();
    std::size_t Count() const;

  private:
    void Step(Detail::RoutineEntry& entry, double now, std::uint64_t framesBegun);
    void End(Detail::RoutineEntry& entry);
    void Compact();

    std::vector<std::shared_ptr<Detail::RoutineEntry>> entries_;
    bool resuming_ = false;
};

}  // namespace Engine

/*
 * Runs coroutines in steps, with one shared entry for each started routine. Start takes the
 * coroutine over from the Routine and runs its first step; Resume later steps the entries whose
 * wait is over. Both go through Step, which either ends the routine or records when it may wake. A
 * step can call back into the scheduler, so a running coroutine is only flagged to stop, and
 * finished entries stay in the list while Resume walks it.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Error.h"
#include "engine/base/Log.h"

namespace Engine {

namespace Detail {

struct RoutineEntry {
    std::coroutine_handle<Routine::promise_type> handle;
    Ref<const RefTarget> owner;
    // Taken at the start, so that a failure can still be logged by name after the owner has died.
    std::string ownerName;
    double wakeTime = 0.0;
    // The runtime's frame count when the current wait began.
    std::uint64_t waitBegan = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

}  // namespace Detail

namespace {
// Game time is a sum of frame steps, which carries rounding error: a wait of
// exactly 60 steps must end on the 60th step, not one later.
constexpr double TimeTolerance = 1e-9;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

// False from the moment a stop is requested, even if the current step is still running. An entry
// that the scheduler has dropped no longer locks and also counts as not running.
bool RoutineHandle::IsRunning() const {
    const auto entry = entry_.lock();
    return entry && !entry->finished && !entry->stopRequested;
}

void RoutineHandle::Stop() {
    if (const auto entry = entry_.lock(); entry && !entry->finished) {
        entry->stopRequested = true;
        // A coroutine must not be destroyed while it executes. When a routine stops itself, only
        // the flag is set and Step ends it once resume returns.
        if (!entry->running) {
            entry->handle.destroy();
            entry->finished = true;
        }
    }
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(const RefTarget& owner, Routine routine, double now,
                                      std::uint64_t framesBegun) {
    if (!routine.handle_) {
        throw EngineError("this routine was already started");
    }
    if (!owner.IsAlive()) {
        throw EngineError("a routine cannot be started on a destroyed " + owner.Describe());
    }
    auto entry = std::make_shared<Detail::RoutineEntry>();
    // Emptying the handle leaves the entry as sole owner, so the Routine's destructor does not
    // destroy the coroutine as well.
    entry->handle = std::exchange(routine.handle_, {});
    entry->owner = Ref<const RefTarget>(owner);
    entry->ownerName = owner.Describe();
    // Listed before its first step, so that StopOwnedBy or Clear called from within that step
    // finds it.
    entries_.push_back(entry);
    Step(*entry, now, framesBegun);
    if (!resuming_) {
        Compact();
    }
    return RoutineHandle(entry);
}

void RoutineScheduler::Step(Detail::RoutineEntry& entry, double now, std::uint64_t framesBegun) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    auto& promise = entry.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& error) {
            Log::Error("a routine of the " + entry.ownerName + " failed: " + error.what());
        } catch (...) {
            Log::Error("a routine of the " + entry.ownerName + " failed");
        }
        // Logging comes first, because End destroys the coroutine frame and the promise that holds
        // the exception.
        End(entry);
        return;
    }
    if (entry.handle.done() || entry.stopRequested || !entry.owner.IsAlive()) {
        End(entry);
        return;
    }
    // A wait of NaN seconds would never end; it is taken as no wait at all.
    entry.wakeTime = now + (std::isnan(promise.waitSeconds) ? 0.0 : promise.waitSeconds);
    // A 0.5 s wait begun at time 2.0 with a frame count of 10 wakes at 2.5. Resume passes it over
    // while the count is 10, and after that until now reaches 2.5 within the tolerance.
    entry.waitBegan = framesBegun;
}

void RoutineScheduler::End(Detail::RoutineEntry& entry) {
    if (!entry.finished) {
        entry.handle.destroy();
        entry.finished = true;
    }
}

void RoutineScheduler::Resume(double now, std::uint64_t framesBegun) {
    resuming_ = true;
    // Routines started during this step already ran their first step.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, not referenced: the step may start another routine, and the push onto entries_
        // can reallocate the list.
        const std::shared_ptr<Detail::RoutineEntry> entry = entries_[i];
        if (entry->finished) {
            continue;
        }
        if (!entry->owner.IsAlive()) {
            End(*entry);
            continue;
        }
        // A wait never ends in the frame in which it began, whatever its length.
        if (framesBegun > entry->waitBegan && now + TimeTolerance >= entry->wakeTime) {
            Step(*entry, now, framesBegun);
        }
    }
    resuming_ = false;
    Compact();
}

void RoutineScheduler::EndOrphans() {
    for (const auto& entry : entries_) {
        // A running routine killed its own owner: it ends when its step returns.
        if (!entry->finished && !entry->running && !entry->owner.IsAlive()) {
            End(*entry);
        }
    }
    if (!resuming_) {
        Compact();
    }
}

void RoutineScheduler::StopOwnedBy(const RefTarget& owner) {
    const Ref<const RefTarget> target(owner);
    for (const auto& entry : entries_) {
        if (entry->owner == target) {
            // Stop leaves the ended entries in the list, where they are skipped until the next
            // Compact.
            RoutineHandle(entry).Stop();
        }
    }
}

void RoutineScheduler::Clear() {
    for (const auto& entry : entries_) {
        if (!entry->running) {
            End(*entry);
        } else {
            // Step sees this flag when the coroutine suspends and ends it there.
            entry->stopRequested = true;
        }
    }
    if (!resuming_) {
        Compact();
    }
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return !e->finished; }));
}

// Must not run while Resume walks entries_ by index, as erasing would shift the entries it has yet
// to reach.
void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const auto& entry) { return entry->finished; });
}

}  // namespace Engine

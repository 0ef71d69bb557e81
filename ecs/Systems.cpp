#include "ecs/Systems.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace Ecs {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

void Timing::Add(std::chrono::nanoseconds time) {
    ++Count;
    Last = time;
    Total += time;
    Worst = std::max(Worst, time);
}

Systems::Systems(World& world) : world_(&world) {
    world.Attach(*this);
}

Systems::~Systems() {
    try {
        Destroy();
    } catch (const std::exception& error) {
        // Nothing can be thrown from here; the other systems were still destroyed.
        std::fprintf(stderr, "ecs: a destroy operation failed: %s\n", error.what());
    }
    if (world_ != nullptr) {
        world_->Detach(*this);
    }
}

World& Systems::GetWorld() const {
    if (world_ == nullptr) {
        throw Error("Systems: the world of this group has been destroyed");
    }
    return *world_;
}

// Marks the group as inside a phase for as long as it lives, so that nothing
// frees the systems while one of them is running.
class Systems::PhaseGuard {
  public:
    explicit PhaseGuard(Systems& systems) : systems_(systems) { systems_.inPhase_ = true; }
    ~PhaseGuard() { systems_.inPhase_ = false; }
    PhaseGuard(const PhaseGuard&) = delete;
    PhaseGuard& operator=(const PhaseGuard&) = delete;

  private:
    Systems& systems_;
};

void Systems::Init() {
    if (state_ != State::Building) {
        throw Error("Systems::Init: the group has already been initialized");
    }
    const PhaseGuard phase(*this);
    const Clock::time_point start = Clock::now();
    // Every field first, so that no Init() runs on a half-injected group.
    for (Step& step : steps_) {
        if (step.system) {
            for (const System::Slot& slot : step.system->slots_) {
                slot.inject(slot.field, *this, *step.system);
            }
        }
    }
    state_ = State::Failed;  // until every init operation has returned
    Clock::time_point from = Clock::now();
    for (Step& step : steps_) {
        if (step.init != nullptr) {
            step.init(*step.system);
            const Clock::time_point to = Clock::now();
            step.timings.Init.Add(to - from);
            from = to;
        }
        ++initialized_;
    }
    timings_.Init.Add(from - start);
    state_ = State::Running;
}

void Systems::Run() {
    if (state_ != State::Running) {
        throw Error(state_ == State::Building ? "Systems::Run: the group has not been initialized"
                    : state_ == State::Failed ? "Systems::Run: the group's init phase failed"
                                              : "Systems::Run: the group has been destroyed");
    }
    const PhaseGuard phase(*this);
    const Clock::time_point start = Clock::now();
    // One reading between two steps: each step's time ends where the next begins.
    Clock::time_point from = start;
    for (Step& step : steps_) {
        if (step.run != nullptr) {
            step.run(*step.system);
        } else if (step.removeAll != nullptr) {
            step.removeAll(*world_);
        } else {
            continue;
        }
        const Clock::time_point to = Clock::now();
        step.timings.Run.Add(to - from);
        from = to;
    }
    timings_.Run.Add(from - start);
}

void Systems::Destroy() {
    if (state_ == State::Destroyed) {
        return;
    }
    if (inPhase_) {
        throw Error("Systems::Destroy: the group cannot be destroyed while one of its phases runs");
    }
    state_ = State::Destroyed;
    std::exception_ptr failure;
    {
        const PhaseGuard phase(*this);
        const Clock::time_point start = Clock::now();
        Clock::time_point from = start;
        // Only systems whose init ran get their destroy; each gets it even when
        // an earlier one failed, and the first failure is passed on afterwards.
        for (std::size_t i = 0; i < initialized_; ++i) {
            Step& step = steps_[i];
            if (step.destroy == nullptr) {
                continue;
            }
            try {
                step.destroy(*step.system);
            } catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            const Clock::time_point to = Clock::now();
            step.timings.Destroy.Add(to - from);
            from = to;
        }
        if (!failure) {
            timings_.Destroy.Add(from - start);
        }
    }
    for (Step& step : steps_) {
        step.system.reset();
    }
    steps_.clear();
    injected_.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Systems::RequireBuilding(const char* operation) const {
    if (state_ != State::Building) {
        throw Error(std::string("Systems::") + operation +
                    ": systems, one-frame types and objects are added before Init");
    }
}

std::string Systems::NameOf(const System& system) const {
    for (const Step& step : steps_) {
        if (step.system.get() == &system) {
            return step.name;
        }
    }
    return DemangledName(typeid(system));
}

}  // namespace Ecs

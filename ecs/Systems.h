#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/Error.h"
#include "ecs/System.h"
#include "ecs/TypeInfo.h"
#include "ecs/World.h"

namespace Ecs {

// How long something took each time it ran: the last time, the sum and the
// longest of them.
struct Timing {
    std::uint64_t Count = 0;
    std::chrono::nanoseconds Last{0};
    std::chrono::nanoseconds Total{0};
    std::chrono::nanoseconds Worst{0};

    void Add(std::chrono::nanoseconds time);
};

// The times of a group's phases, or of one step within them.
struct PhaseTimings {
    Timing Init;
    Timing Run;
    Timing Destroy;
};

// An ordered group of systems and one-frame removal steps on one world.
//
// Phases: Init injects every system's declared fields, then calls the Init()
// operations in order; Run calls the Run() operations and the removal steps in
// order; Destroy calls the Destroy() operations in order, then lets go of the
// systems. Destroy runs by itself when the group or its world goes first.
//
// Each phase, and each step's part in it, is timed with the steady clock: one
// reading per step that has work in the phase, so a profiler or a report can
// ask what a system costs without the group being built differently.
class Systems {
  public:
    explicit Systems(World& world);
    ~Systems();
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    // Appends a system constructed from args; the group owns it. Error after Init.
    template <std::derived_from<System> S, class... Args>
    Systems& Add(Args&&... args) {
        return Add(std::make_unique<S>(std::forward<Args>(args)...));
    }

    // Appends a system made elsewhere. Error for none, or after Init.
    template <std::derived_from<System> S>
    Systems& Add(std::unique_ptr<S> system) {
        static_assert(
            requires(S & s) { s.Init(); } || requires(S & s) { s.Run(); } ||
                requires(S & s) { s.Destroy(); },
            "a system needs a public Init(), Run() or Destroy()");
        RequireBuilding("Add");
        if (!system) {
            throw Error("Systems::Add: no " + TypeName<S>() + " to add");
        }
        Step step;
        step.name = TypeName<S>();
        if constexpr (requires(S & s) { s.Init(); }) {
            step.init = [](System& s) { static_cast<S&>(s).Init(); };
        }
        if constexpr (requires(S & s) { s.Run(); }) {
            step.run = [](System& s) { static_cast<S&>(s).Run(); };
        }
        if constexpr (requires(S & s) { s.Destroy(); }) {
            step.destroy = [](System& s) { static_cast<S&>(s).Destroy(); };
        }
        step.system = std::move(system);
        steps_.push_back(std::move(step));
        return *this;
    }

    // A run step, at this point of the order, that removes T from every entity;
    // entities left without components are destroyed. Error after Init.
    template <class T>
    Systems& OneFrame() {
        RequireBuilding("OneFrame");
        Step step;
        step.name = "OneFrame<" + TypeName<T>() + ">";
        step.removeAll = [](World& world) { world.DeleteAll<T>(); };
        steps_.push_back(std::move(step));
        return *this;
    }

    // Makes object available to Injected<T> fields of exactly this T (name a
    // base type to serve fields of that base). One object per type; the object
    // must outlive the group. Error for a second one, or after Init.
    template <class T>
    Systems& Inject(T& object) {
        RequireBuilding("Inject");
        const auto [it, added] = injected_.try_emplace(std::type_index(typeid(T)), &object);
        if (!added) {
            throw Error("Inject: an object of type " + TypeName<T>() + " is already registered");
        }
        return *this;
    }

    // Fills every system's fields, then calls each Init() in order. Error when
    // called twice, or when a field's object was never registered (then no
    // Init() has run). An Init() that throws leaves the group failed: it
    // refuses to run, and only the systems whose Init() returned get Destroy().
    void Init();
    // Calls each Run() and removal step in order. Error unless initialised and
    // not destroyed. A Run() that throws leaves the rest of the phase unrun; the
    // next Run starts from the first step.
    void Run();
    // Calls Destroy() of every system whose Init() ran, in order, each even when
    // an earlier one throws (the first exception then propagates), and frees the
    // systems. Nothing the second time; Error from inside one of the group's phases.
    void Destroy();

    // Error once the world has been destroyed.
    World& GetWorld() const;
    // Init has completed and Destroy has not been called.
    bool IsInitialized() const { return state_ == State::Running; }

    // The steps in their order: systems and one-frame removals. None before
    // the first Add and after Destroy.
    std::size_t StepCount() const { return steps_.size(); }
    // The name the group knows a step by: the system's type name
    // ("Quellbank::MoveRaftsSystem"), or "OneFrame<T>" for a removal step.
    const std::string& StepName(std::size_t index) const { return steps_.at(index).name; }
    // What the step took in each phase it has work in; a phase it has none
    // in keeps a count of 0.
    const PhaseTimings& StepTimings(std::size_t index) const { return steps_.at(index).timings; }
    // The group's phases as a whole (Init with the injection). A phase that
    // throws is not counted.
    const PhaseTimings& Timings() const { return timings_; }

    // The object registered for T, or null.
    template <class T>
    T* FindInjected() const {
        const auto it = injected_.find(std::type_index(typeid(T)));
        return it == injected_.end() ? nullptr : static_cast<T*>(it->second);
    }

  private:
    friend class World;
    template <class T>
    friend class Injected;

    struct Step {
        std::string name;
        std::unique_ptr<System> system;
        void (*init)(System&) = nullptr;
        void (*run)(System&) = nullptr;
        void (*destroy)(System&) = nullptr;
        void (*removeAll)(World&) = nullptr;
        PhaseTimings timings;
    };
    enum class State { Building, Failed, Running, Destroyed };
    class PhaseGuard;

    void RequireBuilding(const char* operation) const;
    std::string NameOf(const System& system) const;

    World* world_;
    std::vector<Step> steps_;
    std::unordered_map<std::type_index, void*> injected_;
    PhaseTimings timings_;
    State state_ = State::Building;
    std::size_t initialized_ = 0;  // steps whose init phase completed
    bool inPhase_ = false;
};

template <class T>
void Injected<T>::InjectInto(void* field, Systems& group, const System& owner) {
    auto& self = *static_cast<Injected<T>*>(field);
    if constexpr (std::same_as<T, World>) {
        self.value_ = &group.GetWorld();
    } else if constexpr (IsFilter<T>) {
        self.value_ = &group.GetWorld().template GetFilter<T>();
    } else {
        self.value_ = group.template FindInjected<T>();
        if (self.value_ == nullptr) {
            throw Error(group.NameOf(owner) + ": no object of type " + TypeName<T>() +
                        " was registered for injection");
        }
    }
}

}  // namespace Ecs

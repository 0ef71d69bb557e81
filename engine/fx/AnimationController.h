#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SharedValue.h"

namespace Engine {

// One state of an animation controller: it shows a pose clip (named for the
// renderer; the state's own name when Clip is empty) and may leave by itself
// after ExitAfter seconds (0: it stays) for the state ExitTo.
struct AnimationState {
    std::string Name;
    std::string Clip;
    float ExitAfter = 0.0f;
    std::string ExitTo;

    static void DescribeFields(Fields<AnimationState>& fields);
};

// Firing Trigger while in the state From (or in any state, when From is
// empty) moves the controller to the state To.
struct AnimationTransition {
    std::string From;
    std::string Trigger;
    std::string To;

    static void DescribeFields(Fields<AnimationTransition>& fields);
};

// A small state machine of pose clips driven by named triggers ("Jumping",
// "Running"). It starts in its default state (the first, unless named).
//
// A trigger fired with SetTrigger waits for the controller's next update (in
// the update step of the frame, while it is enabled on an active object). The
// update takes the waiting triggers in the order they were fired; each moves
// the controller along the first transition, in list order, that leaves the
// current state on it (a transition to the current state starts it again), and
// is then used up. A trigger that no transition takes from the current state
// is dropped at that update rather than kept for later, so it cannot fire
// long after the moment it was meant for. Then the state's time advances by
// the frame's delta time, and a state whose ExitAfter has passed moves on to
// its ExitTo, carrying the time beyond.
class AnimationController final : public Behaviour {
  public:
    AnimationController() = default;
    AnimationController(const AnimationController& other);

    // Both throw EngineError, changing nothing, for a state without a name, a
    // name that is taken, or a transition or exit to a state that does not exist.
    void AddState(AnimationState state);
    void AddTransition(AnimationTransition transition);
    // Throws EngineError for a state that does not exist.
    void SetDefaultState(std::string name);
    const std::vector<AnimationState>& States() const { return states_.Get(); }
    const std::vector<AnimationTransition>& Transitions() const { return transitions_.Get(); }

    // A trigger that no transition names is reported in the log and ignored.
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // Goes to the state now, its time at 0; throws EngineError for a state that
    // does not exist.
    void Play(std::string_view state);

    // The current state's name and clip; empty for a controller without states.
    const std::string& CurrentState() const;
    const std::string& CurrentClip() const;
    // Seconds since the current state began.
    float StateTime() const { return stateTime_; }
    bool IsInState(std::string_view state) const { return CurrentState() == state; }

    static void DescribeFields(Fields<AnimationController>& fields);
    // What is wrong with these states, transitions and default state, or an
    // empty string.
    static std::string Problem(const std::vector<AnimationState>& states,
                               const std::vector<AnimationTransition>& transitions,
                               const std::string& defaultState);

  protected:
    void OnUpdate() override;

  private:
    std::optional<std::size_t> Find(std::string_view state) const;
    const AnimationState* Current() const;
    void Enter(std::size_t state);
    void Advance(float seconds);
    bool IsKnownTrigger(std::string_view trigger) const;

    // Shared by a template's copies until one of them is given more.
    SharedValue<std::vector<AnimationState>> states_;
    SharedValue<std::vector<AnimationTransition>> transitions_;
    std::string defaultState_;
    // Empty until the first change: the default state.
    std::optional<std::size_t> current_;
    float stateTime_ = 0.0f;
    std::vector<std::string> pending_;
};

}  // namespace Engine

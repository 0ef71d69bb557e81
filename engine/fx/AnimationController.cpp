/*
 * Runs a state machine over a list of states and a list of transitions, which are changed by
 * copying the list, checking the copy with Problem and then putting it back. Triggers collect in
 * pending_ until OnUpdate passes the frame's delta time to Advance, which first follows
 * transitions and then timed exits. Both of these, and Play, go through Enter, so a change of
 * state also restarts the state's time. Because Problem has confirmed that the names referred to
 * exist, Advance uses the result of Find without testing it.
 */
#include "engine/fx/AnimationController.h"

#include <algorithm>
#include <set>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"

namespace Engine {
namespace {

// Exits chained through states that each last a moment must still end.
constexpr int MaximumExitsPerUpdate = 1000;

// CurrentState and CurrentClip return references, so their empty answer has to be a string that
// outlives the call.
const std::string NoName;

}  // namespace

// A copy takes the setup but not the progress: current_, stateTime_ and pending_ keep their
// initial values, so it begins in its default state with no trigger waiting.
AnimationController::AnimationController(const AnimationController& other)
    : Behaviour(other),
      states_(other.states_),
      transitions_(other.transitions_),
      defaultState_(other.defaultState_) {}

// Returns the first problem found. The names are gathered in a full pass before the references are
// checked, so a state may exit to one that comes later in the list.
std::string AnimationController::Problem(const std::vector<AnimationState>& states,
                                         const std::vector<AnimationTransition>& transitions,
                                         const std::string& defaultState) {
    std::set<std::string, std::less<>> names;
    for (const AnimationState& state : states) {
        if (state.Name.empty()) {
            return "every animation state needs a name";
        }
        if (!names.insert(state.Name).second) {
            return "two animation states are named \"" + state.Name + "\"";
        }
    }
    const auto known = [&](const std::string& name) { return names.contains(name); };
    for (const AnimationState& state : states) {
        // The range is written as a negated test so that NaN, which fails both comparisons, is
        // refused as well.
        if (!(state.ExitAfter >= 0.0f && state.ExitAfter <= 100000.0f)) {
            return "the state \"" + state.Name + "\" needs an exit time from 0 to 100000 seconds";
        }
        // With an exit time of 0 the state never leaves by itself, so its ExitTo is not checked.
        if (state.ExitAfter > 0.0f && !known(state.ExitTo)) {
            return "the state \"" + state.Name + "\" exits to \"" + state.ExitTo +
                   "\", which is not a state";
        }
    }
    for (const AnimationTransition& transition : transitions) {
        if (transition.Trigger.empty()) {
            return "every transition needs a trigger";
        }
        if (!transition.From.empty() && !known(transition.From)) {
            return "a transition on \"" + transition.Trigger + "\" leaves \"" + transition.From +
                   "\", which is not a state";
        }
        // An empty To is refused here, unlike an empty From, since no state has an empty name.
        if (!known(transition.To)) {
            return "a transition on \"" + transition.Trigger + "\" leads to \"" + transition.To +
                   "\", which is not a state";
        }
    }
    if (!defaultState.empty() && !known(defaultState)) {
        return "the default state \"" + defaultState + "\" is not a state";
    }
    return {};
}

// The new state is already in the checked list, so it may exit to itself, but any other state it
// exits to must have been added before it. Appending keeps the index in current_ valid.
void AnimationController::AddState(AnimationState state) {
    auto states = states_.Get();
    states.push_back(std::move(state));
    if (std::string problem = Problem(states, transitions_.Get(), defaultState_);
        !problem.empty()) {
        throw EngineError(problem);
    }
    states_.Set(std::move(states));
}

// The new transition goes last, so an earlier one that fits the same trigger and state wins over
// it.
void AnimationController::AddTransition(AnimationTransition transition) {
    auto transitions = transitions_.Get();
    transitions.push_back(std::move(transition));
    if (std::string problem = Problem(states_.Get(), transitions, defaultState_);
        !problem.empty()) {
        throw EngineError(problem);
    }
    transitions_.Set(std::move(transitions));
}

// An empty name is accepted and stands for the first state. A controller whose current_ is still
// empty follows the new default at once.
void AnimationController::SetDefaultState(std::string name) {
    if (std::string problem = Problem(states_.Get(), transitions_.Get(), name); !problem.empty()) {
        throw EngineError(problem);
    }
    defaultState_ = std::move(name);
}

std::optional<std::size_t> AnimationController::Find(std::string_view state) const {
    const std::vector<AnimationState>& states = states_.Get();
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].Name == state) {
            return i;
        }
    }
    return std::nullopt;
}

// An empty defaultState_ matches no state, so the lookup falls back to index 0. The pointer leads
// into the list held by states_; do not keep it across AddState, which replaces that list.
const AnimationState* AnimationController::Current() const {
    if (current_) {
        return &states_.Get()[*current_];
    }
    if (states_.Get().empty()) {
        return nullptr;
    }
    return &states_.Get()[Find(defaultState_).value_or(0)];
}

const std::string& AnimationController::CurrentState() const {
    const AnimationState* state = Current();
    return state != nullptr ? state->Name : NoName;
}

const std::string& AnimationController::CurrentClip() const {
    const AnimationState* state = Current();
    if (state == nullptr) {
        return NoName;
    }
    return state->Clip.empty() ? state->Name : state->Clip;
}

bool AnimationController::IsKnownTrigger(std::string_view trigger) const {
    const std::vector<AnimationTransition>& transitions = transitions_.Get();
    return std::any_of(transitions.begin(), transitions.end(),
                       [&](const AnimationTransition& t) { return t.Trigger == trigger; });
}

// Whether a transition leaves the current state on this trigger is settled later, in Advance. A
// trigger that is already waiting keeps its place and is not added twice.
void AnimationController::SetTrigger(std::string_view trigger) {
    if (!IsKnownTrigger(trigger)) {
        Log::Warning("the animation controller on '" + Name() + "' has no trigger \"" +
                     std::string(trigger) + "\"");
        return;
    }
    if (!IsTriggerSet(trigger)) {
        pending_.emplace_back(trigger);
    }
}

void AnimationController::ResetTrigger(std::string_view trigger) {
    std::erase(pending_, trigger);
}

bool AnimationController::IsTriggerSet(std::string_view trigger) const {
    return std::find(pending_.begin(), pending_.end(), trigger) != pending_.end();
}

// pending_ is left alone, so triggers already waiting are applied at the next update from the
// state entered here.
void AnimationController::Play(std::string_view state) {
    const auto index = Find(state);
    if (!index) {
        throw EngineError("the animation controller on '" + Name() + "' has no state \"" +
                          std::string(state) + "\"");
    }
    Enter(*index);
}

void AnimationController::Enter(std::size_t state) {
    current_ = state;
    stateTime_ = 0.0f;
}

void AnimationController::Advance(float seconds) {
    // Emptying pending_ up front uses up the triggers whether or not a transition takes them.
    const auto triggers = std::exchange(pending_, {});
    for (const std::string& trigger : triggers) {
        // Read anew for each trigger, since the one before may have moved the controller: with A
        // to B on x and B to C on y, firing x then y goes from A to C in one update.
        const AnimationState* state = Current();
        if (state == nullptr) {
            break;
        }
        for (const AnimationTransition& transition : transitions_.Get()) {
            if (transition.Trigger == trigger &&
                (transition.From.empty() || transition.From == state->Name)) {
                Enter(*Find(transition.To));
                // One trigger makes at most one move; without this, a later match against the old
                // state would override it.
                break;
            }
        }
    }
    const AnimationState* state = Current();
    if (state == nullptr) {
        return;
    }
    // The whole frame counts for the state the triggers led to, even if it was entered just now.
    stateTime_ += seconds;
    // A long frame can pass several exits. Say A exits to B after 0.5, B to C after 0.25, and C
    // stays: at 1.0 in A, 0.5 carries into B and 0.25 into C. If the limit is reached, the
    // remaining time waits in stateTime_ for the next update.
    for (int exits = 0; exits < MaximumExitsPerUpdate; ++exits) {
        state = Current();
        if (!(state->ExitAfter > 0.0f) || stateTime_ < state->ExitAfter) {
            break;
        }
        // Taken before Enter, which sets stateTime_ to 0.
        const float beyond = stateTime_ - state->ExitAfter;
        Enter(*Find(state->ExitTo));
        stateTime_ = beyond;
    }
}

void AnimationController::OnUpdate() {
    Advance(GetTime().DeltaTime());
}

void AnimationState::DescribeFields(Fields<AnimationState>& fields) {
    fields.Field("name", &AnimationState::Name);
    fields.Field("clip", &AnimationState::Clip).Optional();
    fields.Field("exitAfter", &AnimationState::ExitAfter).Optional();
    fields.Field("exitTo", &AnimationState::ExitTo).Optional();
}

void AnimationTransition::DescribeFields(Fields<AnimationTransition>& fields) {
    fields.Field("from", &AnimationTransition::From).Optional();
    fields.Field("trigger", &AnimationTransition::Trigger);
    fields.Field("to", &AnimationTransition::To);
}

void AnimationController::DescribeFields(Fields<AnimationController>& fields) {
    fields.Field("states", &AnimationController::states_);
    fields.Field("transitions", &AnimationController::transitions_).Optional();
    fields.Field("defaultState", &AnimationController::defaultState_).Optional();
    // Judges the lists as a whole, so states in content may exit to each other, which adding them
    // one by one does not allow.
    fields.Check([](const AnimationController& controller) {
        return Problem(controller.states_.Get(), controller.transitions_.Get(),
                       controller.defaultState_);
    });
}

}  // namespace Engine

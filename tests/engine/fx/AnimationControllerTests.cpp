/*
 * Drives an animation controller frame by frame and checks which state, clip and state time it
 * reports. The fixture builds one controller with four states and four transitions. Tests fire
 * triggers, run frames and look at the result, because a trigger waits for the next update while
 * Play acts at once. Others copy the object to see what a copy takes along and what it keeps to
 * itself. The last one feeds in states and transitions that do not fit together and expects them
 * to be refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"
#include "engine/fx/AnimationController.h"
#include "engine/fx/FxTypes.h"
#include "engine/ui/UiTypes.h"

namespace {

using Engine::AnimationController;
using testing::HasSubstr;

// The step the expected times assume for one RunFrame; a different step would break the time
// checks below.
constexpr float Frame = 1.0f / 60.0f;

class Animation : public testing::Test, public EngineTest::EngineFixture {
  protected:
    Animation() {
        Engine::RegisterUiTypes(runtime.Types());
        Engine::RegisterFxTypes(runtime.Types());
        runtime.CreateEmptyScene("animation");
        controller =
            runtime.ActiveScene().CreateObject("agent")->AddComponent<AnimationController>();
        // A state is a name, a clip, a time after which it exits and the state it exits to. Idle
        // comes first and is therefore where the controller starts. Order matters: a state or
        // transition may name only states already added, so Flair, which exits to Idle, follows
        // it, and the transitions come last.
        controller->AddState({"Idle", "idle-pose", 0.0f, ""});
        controller->AddState({"Running", "", 0.0f, ""});
        controller->AddState({"Jumping", "jump", 0.0f, ""});
        controller->AddState({"Flair", "flair", 0.1f, "Idle"});
        // An empty source means the transition can be taken from whichever state is current. Only
        // Land is tied to one, Jumping.
        controller->AddTransition({"", "Jumping", "Jumping"});
        controller->AddTransition({"", "Running", "Running"});
        controller->AddTransition({"", "Flair", "Flair"});
        controller->AddTransition({"Jumping", "Land", "Running"});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.RunFrame();
        }
    }
    Engine::Ref<AnimationController> controller;
};

TEST_F(Animation, TriggersMoveTheStateAtTheNextUpdateAndAreUsedOnce) {
    EXPECT_EQ(controller->CurrentState(), "Idle");
    EXPECT_EQ(controller->CurrentClip(), "idle-pose");
    Frames(3);
    EXPECT_NEAR(controller->StateTime(), 3 * Frame, 1e-6f);

    controller->SetTrigger("Jumping");
    EXPECT_TRUE(controller->IsTriggerSet("Jumping"));
    // Setting a trigger only marks it; the state holds until a frame runs.
    EXPECT_EQ(controller->CurrentState(), "Idle");
    Frames(1);
    EXPECT_EQ(controller->CurrentState(), "Jumping");
    // The frame that takes the trigger already counts towards the new state, so its time is one
    // frame and not zero.
    EXPECT_NEAR(controller->StateTime(), Frame, 1e-6f);
    EXPECT_FALSE(controller->IsTriggerSet("Jumping"));
    Frames(2);
    EXPECT_EQ(controller->CurrentState(), "Jumping");
    EXPECT_NEAR(controller->StateTime(), 3 * Frame, 1e-6f);

    // Firing the state's own trigger again starts it over.
    controller->SetTrigger("Jumping");
    Frames(1);
    // Without the restart this would read four frames.
    EXPECT_NEAR(controller->StateTime(), Frame, 1e-6f);

    // A clip-less state shows the clip of its own name.
    controller->SetTrigger("Running");
    Frames(1);
    EXPECT_EQ(controller->CurrentClip(), "Running");
}

TEST_F(Animation, ATriggerOnlyLeavesTheStatesThatTakeIt) {
    // "Land" leads out of Jumping only: fired while running it is dropped,
    // not kept to fire at the next jump.
    controller->SetTrigger("Land");
    Frames(1);
    EXPECT_EQ(controller->CurrentState(), "Idle");
    controller->SetTrigger("Jumping");
    Frames(2);
    // Had Land been kept from before, it would have moved the state on to Running by now.
    EXPECT_EQ(controller->CurrentState(), "Jumping");

    // Several triggers in one frame are taken in the order they were fired.
    controller->SetTrigger("Land");
    controller->SetTrigger("Flair");
    // Land leads from Jumping to Running and Flair from there to Flair, both within this one
    // frame.
    Frames(1);
    EXPECT_EQ(controller->CurrentState(), "Flair");
    controller->SetTrigger("Flair");
    controller->ResetTrigger("Flair");
    EXPECT_FALSE(controller->IsTriggerSet("Flair"));

    // Must exist before the trigger is set to catch its line. An unknown trigger is logged and
    // ignored, whereas Play throws for an unknown state.
    EngineTest::LogCapture log;
    controller->SetTrigger("Swimming");
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_THAT(log.Lines[0], HasSubstr("Swimming"));
    EXPECT_FALSE(controller->IsTriggerSet("Swimming"));
}

TEST_F(Animation, AStateExitsAfterItsTimeCarryingTheRest) {
    controller->SetTrigger("Flair");
    // Five frames are about 0.083 s, short of the 0.1 s Flair lasts. Six would land right on the
    // limit, where rounding decides, so the test checks on either side.
    Frames(5);
    EXPECT_EQ(controller->CurrentState(), "Flair");
    Frames(2);  // 0.1 s is passed in the seventh frame
    EXPECT_EQ(controller->CurrentState(), "Idle");
    // The time beyond the exit is not lost: 7 / 60 - 0.1 leaves about 0.017 s already spent in
    // Idle.
    EXPECT_NEAR(controller->StateTime(), 7 * Frame - 0.1f, 1e-5f);

    // A disabled controller stands still and keeps its triggers.
    controller->SetEnabled(false);
    controller->SetTrigger("Running");
    Frames(3);
    EXPECT_EQ(controller->CurrentState(), "Idle");
    controller->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(controller->CurrentState(), "Running");

    controller->Play("Jumping");
    EXPECT_EQ(controller->CurrentState(), "Jumping");
    // Exact comparison is right here, as no frame has run since Play set the time to zero.
    EXPECT_EQ(controller->StateTime(), 0.0f);
    EXPECT_THROW(controller->Play("Swimming"), Engine::EngineError);
}

TEST_F(Animation, ACopyStartsInItsDefaultStateWithNoTriggers) {
    // Default, current state and pending trigger all differ, so the copy's state shows which of
    // them it took.
    controller->SetDefaultState("Running");
    controller->Play("Flair");
    controller->SetTrigger("Jumping");
    auto copy = runtime.ActiveScene().Instantiate(controller->Object());
    auto copied = copy->GetComponent<AnimationController>();
    EXPECT_EQ(copied->CurrentState(), "Running");
    EXPECT_FALSE(copied->IsTriggerSet("Jumping"));
    EXPECT_EQ(copied->Transitions().size(), 4u);
}

// A state or transition added to a copy or to its original stays with it;
// the others keep what they had.
TEST_F(Animation, AStateAddedToACopyOrItsOriginalStaysWithIt) {
    auto copy = runtime.ActiveScene().Instantiate(controller->Object());
    auto copied = copy->GetComponent<AnimationController>();
    // A copy of the copy, made before anything is added, to show that neither side's change
    // reaches it.
    auto second = runtime.ActiveScene().Instantiate(*copy)->GetComponent<AnimationController>();

    copied->AddState({"Swimming", "swim", 0.0f, ""});
    copied->AddTransition({"", "Swim", "Swimming"});
    controller->AddState({"Falling", "", 0.0f, ""});

    // Four inherited states and one of its own; six would mean the original's addition had leaked
    // in.
    EXPECT_EQ(copied->States().size(), 5u);
    EXPECT_EQ(copied->States().back().Name, "Swimming");
    EXPECT_EQ(controller->States().size(), 5u);
    EXPECT_EQ(controller->States().back().Name, "Falling");
    EXPECT_EQ(controller->Transitions().size(), 4u);
    EXPECT_EQ(second->States().size(), 4u);
    EXPECT_EQ(second->Transitions().size(), 4u);

    copied->SetTrigger("Swim");
    Frames(1);
    EXPECT_EQ(copied->CurrentState(), "Swimming");
    EXPECT_EQ(copied->CurrentClip(), "swim");
    controller->Play("Falling");
    EXPECT_THROW(second->Play("Falling"), Engine::EngineError);
    // Swimming exists only in the copy, so the original must still refuse a transition to it.
    EXPECT_THROW(controller->AddTransition({"", "Swim", "Swimming"}), Engine::EngineError);
}

TEST_F(Animation, StatesAndTransitionsMustHangTogether) {
    // In turn: a name already taken, an empty name, an exit to an unknown state, an unknown
    // target, an unknown source and an unknown default.
    EXPECT_THROW(controller->AddState({"Idle", "", 0.0f, ""}), Engine::EngineError);
    EXPECT_THROW(controller->AddState({"", "", 0.0f, ""}), Engine::EngineError);
    EXPECT_THROW(controller->AddState({"Fall", "", 1.0f, "Nowhere"}), Engine::EngineError);
    EXPECT_THROW(controller->AddTransition({"", "Swim", "Swimming"}), Engine::EngineError);
    EXPECT_THROW(controller->AddTransition({"Nowhere", "Run", "Running"}), Engine::EngineError);
    EXPECT_THROW(controller->SetDefaultState("Nowhere"), Engine::EngineError);
    // A refused addition must leave nothing behind, so the counts are still those of the fixture.
    EXPECT_EQ(controller->States().size(), 4u);
    EXPECT_EQ(controller->Transitions().size(), 4u);

    // Without states there is nothing to show and nothing breaks.
    auto empty = runtime.ActiveScene().CreateObject("empty")->AddComponent<AnimationController>();
    Frames(1);
    EXPECT_EQ(empty->CurrentState(), "");
}

}  // namespace

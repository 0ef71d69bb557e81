/*
 * Pins the order in which the runtime calls the hooks of behaviours, and the moment at which
 * destroyed objects really go. The tests build small scenes, attach probes that write a labelled
 * line to a shared journal as their hooks run, step whole frames and compare the journal with an
 * exact list. Callbacks such as WhenUpdated put work, like creating or destroying objects, into
 * the middle of a step. Where the journal is cleared after the first frames, the list that follows
 * holds only what the tested steps did.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"

namespace {

using EngineTest::EngineFixture;
using EngineTest::Probe;
using testing::ElementsAre;
using testing::HasSubstr;

class Lifecycle : public testing::Test, public EngineFixture {
  protected:
    Lifecycle() { runtime.CreateEmptyScene("test"); }
    // Asks the runtime at each call instead of keeping a reference, because CreateEmptyScene
    // replaces the active scene.
    Engine::Scene& scene() { return runtime.ActiveScene(); }
};

TEST_F(Lifecycle, StartComesInTheNextStartStepBeforeTheFirstUpdate) {
    auto object = scene().CreateObject("a");
    auto probe = AddProbe(*object, "A");
    // Create and enable run inside AddProbe, before any frame; only start waits for a frame.
    EXPECT_THAT(journal.Lines, ElementsAre("A.create", "A.enable"));
    EXPECT_FALSE(probe->HasStarted());

    runtime.RunFrame();
    runtime.RunFrame();
    // Two frames give one start and two updates: the start shares a frame with the first update
    // and does not come again.
    EXPECT_THAT(journal.Lines,
                ElementsAre("A.create", "A.enable", "A.start", "A.update", "A.update"));
}

TEST_F(Lifecycle, BehaviourMadeDuringUpdateStartsNextFrameAndUpdatesInCreationOrder) {
    auto first = scene().CreateObject("first");
    auto maker = AddProbe(*first, "A");
    AddProbe(*scene().CreateObject("second"), "B");
    Engine::Ref<Probe> made;
    maker->WhenUpdated = [&](Probe& self) {
        // The empty reference tests false only in frame 0, so C is made once and not again in each
        // update of A.
        if (!made) {
            made = AddProbe(self.Object(), "C");
            EXPECT_FALSE(made->HasStarted());
        }
    };
    runtime.RunFrame();
    // Drops frame 0, in which C.create and C.enable were written during A's update.
    journal.Clear();
    runtime.RunFrame();
    // Frame 0 made C inside A's update: C was not updated then. In frame 1 it
    // starts first, then everything updates in creation order.
    EXPECT_THAT(journal.Lines, ElementsAre("C.start", "A.update", "B.update", "C.update"));
}

// Hears its start and teardown only: it has no update of its own.
class Quiet final : public Engine::Behaviour {
  public:
    explicit Quiet(std::string label) : label_(std::move(label)) {}

  protected:
    // Writes through Probe::Current into the journal the probes use, so that its lines interleave
    // with theirs. A journal must be current whenever these hooks run.
    void OnStart() override { Probe::Current->Add(label_ + ".start"); }
    void OnTeardown() override { Probe::Current->Add(label_ + ".teardown"); }

  private:
    std::string label_;
};

TEST_F(Lifecycle, BehavioursWithoutAnUpdateLeaveTheUpdateStepWithoutDisturbingTheOthers) {
    // Quiet ones between and around the updating ones, so that every slot of
    // the update order moves when the quiet ones leave it.
    auto object = scene().CreateObject("a");
    auto first = object->AddComponent<Quiet>("Q1");
    AddProbe(*object, "A");
    auto second = scene().CreateObject("b")->AddComponent<Quiet>("Q2");
    AddProbe(*scene().CreateObject("c"), "B");
    runtime.RunFrame();
    runtime.RunFrame();
    journal.Clear();

    // Gone after they left the update order: their old places there now hold
    // A and B, which must keep updating.
    Engine::DestroyImmediate(*first);
    // Q1 above goes at once and writes its line before the frame. Q2 goes only at the end of the
    // frame, after both updates, which is why the expected list has A and B between the two
    // teardowns.
    Engine::Destroy(second->Object());
    runtime.RunFrame();
    // Made between two frames, so C starts in the coming one and, as the newest, updates last.
    auto late = AddProbe(*scene().CreateObject("d"), "C");
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines,
                ElementsAre("Q1.teardown", "A.update", "B.update", "Q2.teardown", "C.create",
                            "C.enable", "C.start", "A.update", "B.update", "C.update"));
}

TEST_F(Lifecycle, BehaviourMadeDuringStartStartsInTheSameStep) {
    auto object = scene().CreateObject("a");
    auto probe = AddProbe(*object, "A");
    // B is created while the start step is still under way, and that step has to pick it up before
    // any update runs. Only A has the callback, so the chain ends with B.
    probe->WhenStarted = [&](Probe& self) { AddProbe(self.Object(), "B"); };
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, ElementsAre("A.create", "A.enable", "A.start", "B.create",
                                           "B.enable", "B.start", "A.update", "B.update"));
}

TEST_F(Lifecycle, DeferredDestroyInAnotherUpdateCompletesAtTheEndOfTheFrame) {
    auto killer = AddProbe(*scene().CreateObject("killer"), "A");
    auto victimObject = scene().CreateObject("victim");
    auto victim = AddProbe(*victimObject, "B");
    auto last = AddProbe(*scene().CreateObject("last"), "C");
    runtime.RunFrame();
    journal.Clear();

    // Set after the first frame, so that the starts are over and the victim is already updating.
    killer->WhenUpdated = [&](Probe&) {
        Engine::Destroy(victimObject);
        // Destroy only marks the object. Until the frame ends its references stay alive and its
        // behaviours still get their update, hence B.update in the list below.
        EXPECT_TRUE(victimObject.IsAlive());
        EXPECT_TRUE(victimObject->IsDestroyPending());
    };
    // C was made after B and so updates after it in the same frame; it sees that the victim is
    // still there late in the update step.
    last->WhenUpdated = [&](Probe&) { EXPECT_TRUE(victim.IsAlive()); };
    runtime.RunFrame();

    EXPECT_THAT(journal.Lines,
                ElementsAre("A.update", "B.update", "C.update", "B.disable", "B.teardown"));
    EXPECT_FALSE(victimObject.IsAlive());
    EXPECT_FALSE(victim.IsAlive());
    EXPECT_EQ(scene().ObjectCount(), 2u);
    EXPECT_FALSE(scene().FindObject("victim"));
}

TEST_F(Lifecycle, ImmediateDestroyInAnotherUpdateTakesEffectAtOnce) {
    auto killer = AddProbe(*scene().CreateObject("killer"), "A");
    auto victimObject = scene().CreateObject("victim");
    auto victim = AddProbe(*victimObject, "B");
    runtime.RunFrame();
    journal.Clear();

    // The killer was made first and updates first, so B is torn down before its turn comes and no
    // B.update appears. A.update is written before the callback runs, which puts it ahead of
    // B.disable.
    killer->WhenUpdated = [&](Probe&) {
        Engine::DestroyImmediate(victimObject);
        EXPECT_FALSE(victim.IsAlive());
        EXPECT_FALSE(scene().FindObject("victim"));
    };
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, ElementsAre("A.update", "B.disable", "B.teardown"));
}

TEST_F(Lifecycle, BehaviourDestroyingItselfImmediatelyCanStillFinishItsUpdate) {
    auto object = scene().CreateObject("self");
    auto probe = AddProbe(*object, "A");
    // The callback is stored in the very probe it destroys, so both self and the callback are
    // still in use while the object dies.
    probe->WhenUpdated = [&](Probe& self) {
        Engine::DestroyImmediate(self.Object());
        // Its memory is kept until the end of the frame.
        self.Label = "after";
    };
    runtime.RunFrame();
    EXPECT_FALSE(object.IsAlive());
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAnObjectTakesItsDescendantsAndLeavesNoLiveReference) {
    auto parent = scene().CreateObject("parent");
    auto child = scene().CreateObject("child", &parent->GetTransform());
    auto grandchild = scene().CreateObject("grandchild", &child->GetTransform());
    auto probe = AddProbe(*grandchild, "G");
    // The transform is a component too; a reference to it must die with the object like one to a
    // probe.
    Engine::Ref<Engine::Transform> transform(grandchild->GetTransform());
    runtime.RunFrame();

    Engine::Destroy(parent);
    runtime.RunFrame();
    for (bool alive : {parent.IsAlive(), child.IsAlive(), grandchild.IsAlive(), probe.IsAlive(),
                       transform.IsAlive()}) {
        EXPECT_FALSE(alive);
    }
    EXPECT_EQ(scene().ObjectCount(), 0u);
    // Using a dead reference throws instead of touching the object, and the message still tells
    // the name of what it pointed at.
    try {
        (void)grandchild->Name();
        FAIL() << "a dead reference was usable";
    } catch (const Engine::DeadReferenceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("scene object 'grandchild'"));
    }
    EXPECT_THROW(probe->Label = "x", Engine::DeadReferenceError);
    // A reference that was never set throws the same error as a dead one.
    EXPECT_THROW((void)Engine::Ref<Probe>()->Label, Engine::DeadReferenceError);
    // Destroying what is already gone changes nothing.
    EXPECT_NO_THROW(Engine::Destroy(parent));
}

TEST_F(Lifecycle, TeardownThatDestroysAnAncestorTearsEverythingDownOnce) {
    auto top = scene().CreateObject("top");
    auto middle = scene().CreateObject("middle", &top->GetTransform());
    auto leaf = scene().CreateObject("leaf", &middle->GetTransform());
    AddProbe(*top, "T");
    AddProbe(*middle, "M");
    auto probe = AddProbe(*leaf, "L");
    AddProbe(*scene().CreateObject("other"), "O");
    // Destroying middle reaches leaf, whose teardown then destroys top, the ancestor of what is
    // already being destroyed. The nested call must pass over M and L and add only T; otherwise
    // their lines would come twice.
    probe->WhenTornDown = [&](Probe&) { Engine::DestroyImmediate(top); };
    journal.Clear();

    Engine::DestroyImmediate(middle);
    // Disable and teardown come as a pair for each behaviour, the parent's pair before the
    // child's; T comes last because it joins only from within L's teardown.
    EXPECT_THAT(journal.Lines, ElementsAre("M.disable", "M.teardown", "L.disable", "L.teardown",
                                           "T.disable", "T.teardown"));
    EXPECT_FALSE(top.IsAlive() || middle.IsAlive() || leaf.IsAlive());
    EXPECT_EQ(scene().ObjectCount(), 1u);
    EXPECT_TRUE(scene().FindObject("other"));
    // The object outside the tree must still get its update after the nested destroy.
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, testing::Contains("O.update"));
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    auto object = scene().CreateObject("a");
    auto first = AddProbe(*object, "A");
    auto second = AddProbe(*object, "B");
    // Deferred like the destroying of an object: until the frame ends, the lookup still returns
    // the first probe, and afterwards the second.
    Engine::Destroy(first);
    EXPECT_EQ(object->GetComponent<Probe>(), first);
    runtime.RunFrame();
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(object->GetComponent<Probe>(), second);
    // An object cannot be without its transform, so destroying that alone is refused with an
    // error.
    EXPECT_THROW(Engine::Destroy(object->GetTransform()), Engine::EngineError);
}

TEST_F(Lifecycle, InactiveBehaviourWaitsToStartAndNotificationsPairUp) {
    auto parent = scene().CreateObject("parent");
    // The child is active itself, but an inactive parent holds back its probe: it gets create, and
    // neither enable nor start.
    parent->SetActive(false);
    auto child = scene().CreateObject("child", &parent->GetTransform());
    auto probe = AddProbe(*child, "A");
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, ElementsAre("A.create"));

    parent->SetActive(true);
    runtime.RunFrame();
    // Writes A.disable at once, and the next frame then brings no update.
    probe->SetEnabled(false);
    runtime.RunFrame();
    // Brings a second A.enable but no second A.start, since start runs once in a behaviour's life.
    probe->SetEnabled(true);
    // Writes the second A.disable here, so the destroy below adds only A.teardown. Two enables are
    // thus matched by two disables.
    child->SetActive(false);
    Engine::DestroyImmediate(parent);
    EXPECT_THAT(journal.Lines, ElementsAre("A.create", "A.enable", "A.start", "A.update",
                                           "A.disable", "A.enable", "A.disable", "A.teardown"));
}

TEST_F(Lifecycle, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    EngineTest::LogCapture log;
    auto broken = AddProbe(*scene().CreateObject("broken"), "A");
    AddProbe(*scene().CreateObject("fine"), "B");
    broken->WhenUpdated = [](Probe&) { throw std::runtime_error("out of cheese"); };
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, testing::Contains("B.update"));
    // Stops the test when there is no line, since the next check reads the first one. The message
    // names the type, the object, the hook and the text of the exception.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_THAT(log.Lines[0], HasSubstr("EngineTest::Probe on 'broken' failed in OnUpdate: "
                                        "out of cheese"));
}

TEST_F(Lifecycle, SceneTeardownRunsEveryTeardownHookBeforeAnyObjectGoes) {
    auto a = scene().CreateObject("a");
    auto b = scene().CreateObject("b");
    auto first = AddProbe(*a, "A");
    AddProbe(*b, "B");
    bool sawOtherAlive = false;
    // Runs in A's teardown, the first of the two. Both b and its probe must still be reachable
    // there, because objects go only after all hooks have run.
    first->WhenTornDown = [&](Probe&) { sawOtherAlive = b.IsAlive() && b->GetComponent<Probe>(); };
    runtime.CreateEmptyScene("next");
    EXPECT_TRUE(sawOtherAlive);
    EXPECT_FALSE(a.IsAlive());
    // No frame ran, so there are no start lines: behaviours that never started are disabled and
    // torn down all the same.
    EXPECT_THAT(journal.Lines, ElementsAre("A.create", "A.enable", "B.create", "B.enable",
                                           "A.disable", "A.teardown", "B.disable", "B.teardown"));
}

}  // namespace

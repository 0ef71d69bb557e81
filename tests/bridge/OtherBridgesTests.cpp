/*
 * Drives the UI pointer, collider mouse and 2D physics bridges in a small scene and checks which
 * ECS events come out. In the event tests, counting or capturing systems go into the system group
 * first, then the bridge's own systems. Start runs, trackers are attached to scene objects, and
 * frames are played. The observers fill local vectors, which the assertions read once the frames
 * are over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/AllBridges.h"
#include "bridge/EventSystemBridge.h"
#include "bridge/MouseEventsBridge.h"
#include "bridge/Physics2dBridge.h"
#include "bridge/Physics2dBridgeSystems.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/ColliderMouseEvents.h"
#include "engine/physics/ColliderPicker.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

namespace SB = Pellorin::SceneBridge;
using BridgeTest::BridgeFixture;
using BridgeTest::CapturingSystem;
using BridgeTest::CountingSystem;
using Counts = std::vector<std::size_t>;

// CountingSystem appends one count per run, so the sum is the number of events over the whole
// test, whichever run saw them: {0, 1, 0} gives 1, and an empty vector gives 0.
std::size_t Sum(const Counts& counts) {
    std::size_t total = 0;
    for (std::size_t n : counts) {
        total += n;
    }
    return total;
}

// A full-screen button-like widget under a scripted pointer.
class PointerBridgeTest : public ::testing::Test, protected BridgeFixture {
  protected:
    // Anchors from (0, 0) to (1, 1) stretch the widget over its whole parent, so the pointer
    // positions in the scripts land on it without depending on a layout.
    PointerBridgeTest() {
        auto canvas = scene.CreateObject("canvas");
        canvas->AddComponent<Engine::Canvas>();
        widget = scene.CreateObject("widget", &canvas->GetTransform());
        auto rect = widget->AddComponent<Engine::UiRect>();
        rect->SetAnchors({0, 0}, {1, 1});
        widget->AddComponent<Engine::Image>();
    }
    // The runtime is handed the address of the member, not of a local, because it reads the script
    // during later frames. A second call replaces the script in place.
    void Play(const char* script) {
        input = Engine::ScriptedInput::Parse(script, "pointer.txt");
        runtime.SetInputSource(&input);
    }

    // The runtime belongs to the base class, so it is built before this event system and destroyed
    // after it.
    Engine::UiEventSystem ui{runtime};
    Engine::ScriptedInput input = Engine::ScriptedInput::Parse("", "none");
    Engine::Ref<Engine::SceneObject> widget;
};

TEST_F(PointerBridgeTest, AClickYieldsOneDownOneUpAndOneClickEvent) {
    Counts downs, ups, clicks;
    systems.Add<CountingSystem<SB::PointerDownEvent>>(downs)
        .Add<CountingSystem<SB::PointerUpEvent>>(ups)
        .Add<CountingSystem<SB::PointerClickEvent>>(clicks);
    SB::AddEventSystemBridgeSystemsTo(systems);
    Start();
    // Trackers are added after Start, when the bridge object already exists. A tracker that starts
    // without its bridge only logs an error.
    widget->AddComponent<SB::PointerDownTracker>();
    widget->AddComponent<SB::PointerUpTracker>();
    widget->AddComponent<SB::PointerClickTracker>();
    // Press and release happen at the same spot with no move between them, which makes the pair a
    // click. The eight frames leave room after the release in frame 5.
    Play("frame 3 pointer-down 500 900\nframe 5 pointer-up\n");
    Frames(8);
    EXPECT_EQ(Sum(downs), 1u);
    EXPECT_EQ(Sum(ups), 1u);
    EXPECT_EQ(Sum(clicks), 1u);
    EXPECT_TRUE(scene.FindObject("[EventSystemBridge]"));
}

TEST_F(PointerBridgeTest, ADragYieldsOneBeginADragPerMoveAndOneEndButNoDropWithoutATracker) {
    // Captured rather than counted, because the sender and the pointer record are checked as well
    // as the number.
    std::vector<SB::BeginDragEvent> begins;
    Counts drags, ends, drops;
    systems.Add<CapturingSystem<SB::BeginDragEvent>>(begins)
        .Add<CountingSystem<SB::DragEvent>>(drags)
        .Add<CountingSystem<SB::EndDragEvent>>(ends)
        .Add<CountingSystem<SB::DropEvent>>(drops);
    SB::AddEventSystemBridgeSystemsTo(systems);
    Start();
    widget->AddComponent<SB::BeginDragTracker>();
    widget->AddComponent<SB::DragTracker>();
    widget->AddComponent<SB::EndDragTracker>();
    // Three moves of 40 carry the pointer from 300 to 420 while the button is held, so the press
    // turns into a drag.
    Play(
        "frame 3 pointer-down 300 900\n"
        "frame 4 pointer-move 340 900\n"
        "frame 5 pointer-move 380 900\n"
        "frame 6 pointer-move 420 900\n"
        "frame 7 pointer-up\n");
    Frames(10);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].Sender, widget);
    EXPECT_NE(begins[0].PointerData, nullptr) << "the event system's own record";
    // Three moves are scripted but only two drags are demanded. This leaves open whether the move
    // that begins the drag also reports a drag of its own.
    EXPECT_GE(Sum(drags), 2u);
    EXPECT_EQ(Sum(ends), 1u);
    // The widget has no tracker for drops, so a release over it must not produce the event.
    EXPECT_EQ(Sum(drops), 0u);
}

// Picks one object wherever the pointer is.
class FixedPicker final : public Engine::ColliderPicker {
  public:
    // Empty until a test sets it, and while it is empty Pick reports nothing under the pointer.
    Engine::Ref<Engine::SceneObject> Target;
    Engine::Ref<Engine::SceneObject> Pick(glm::vec2) override { return Target; }
};

TEST_F(PointerBridgeTest, MouseOverAColliderYieldsEnterDownUpAndUpAsButton) {
    std::vector<SB::MouseUpAsButtonEvent> asButton;
    Counts enters, downs, ups;
    systems.Add<CountingSystem<SB::MouseEnterEvent>>(enters)
        .Add<CountingSystem<SB::MouseDownEvent>>(downs)
        .Add<CountingSystem<SB::MouseUpEvent>>(ups)
        .Add<CapturingSystem<SB::MouseUpAsButtonEvent>>(asButton);
    SB::AddMouseEventsBridgeSystemsTo(systems);
    Start();
    // The box needs no collider component, because the picker hands it over directly and no
    // geometry is tested.
    auto box = scene.CreateObject("box");
    box->AddComponent<SB::MouseEnterTracker>();
    box->AddComponent<SB::MouseDownTracker>();
    box->AddComponent<SB::MouseUpTracker>();
    box->AddComponent<SB::MouseUpAsButtonTracker>();
    // Declared before the mouse events object that uses it, so it is destroyed after it.
    FixedPicker picker;
    Engine::ColliderMouseEvents mouse{runtime, picker};
    Frames(1);  // the trackers start
    // Set only after the first frame. Had the box been under the pointer earlier, the enter could
    // have come before its tracker had started.
    picker.Target = box;
    // The button goes down and up over the same object, the case in which an up-as-button event
    // joins the plain up event.
    Play("frame 2 pointer-move 10 10\nframe 3 pointer-down 10 10\nframe 5 pointer-up\n");
    Frames(8);
    EXPECT_EQ(Sum(enters), 1u);
    EXPECT_EQ(Sum(downs), 1u);
    EXPECT_EQ(Sum(ups), 1u);
    ASSERT_EQ(asButton.size(), 1u);
    EXPECT_EQ(asButton[0].Sender, box);
}

class Physics2dBridgeTest : public ::testing::Test, protected BridgeFixture {
  protected:
    Engine::Physics2D physics{runtime};
};

// With the ground centred on the origin its top is at 0.5. The ball's lowest point starts at 2.0 -
// 0.5 = 1.5, so it falls one unit before the contact.
TEST_F(Physics2dBridgeTest, CollisionEnterCarriesTheRelativeVelocityWithZeroZ) {
    std::vector<SB::CollisionEnter2dEvent> landed;
    systems.Add<CapturingSystem<SB::CollisionEnter2dEvent>>(landed);
    SB::AddPhysics2dBridgeSystemsTo(systems);
    Start();
    EXPECT_TRUE(scene.FindObject("[Physics2DBridge]"));
    auto ball = scene.CreateObject("ball");
    ball->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    ball->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.5f);
    ball->AddComponent<Engine::RigidBody2D>();
    ball->AddComponent<SB::CollisionEnter2dTracker>();
    auto ground = scene.CreateObject("ground");
    // The ground gets no rigid body, so it stays put while the ball falls on it. It has no tracker
    // either, so the single event expected is the ball's.
    ground->AddComponent<Engine::BoxCollider2D>()->SetSize({10.0f, 1.0f});
    Frames(90);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].Sender, ball);
    EXPECT_EQ(landed[0].OtherCollider, ground->GetComponent<Engine::Collider2D>());
    // Only a non-zero vertical part is required, so the test does not fix a sign or a landing
    // speed. The z part must be exactly zero because a 2D contact has no depth to report.
    EXPECT_NE(landed[0].RelativeVelocity.y, 0.0f);
    EXPECT_EQ(landed[0].RelativeVelocity.z, 0.0f);
}

TEST_F(Physics2dBridgeTest, AllBridgesLeaveOutTheTwoDimensionalOne) {
    SB::AddAllSceneBridgeSystemsTo(systems);
    Start();
    auto ball = scene.CreateObject("ball");
    ball->AddComponent<SB::TriggerEnter2dTracker>();
    // One frame lets the tracker start, and that is when it looks for its bridge and logs the
    // error.
    Frames(1);
    EXPECT_EQ(LogLinesContaining("Pellorin.SceneBridge.Physics2dBridge does not exist. Maybe you "
                                 "forgot to initialize bridge creation system?"),
              1);
    // No frame runs between Destroy and the search, so the bridge objects must be gone immediately
    // and not at the next update.
    systems.Destroy();
    EXPECT_TRUE(scene.FindObjectsOfType<SB::SceneBridge>(true).empty());
}

}  // namespace

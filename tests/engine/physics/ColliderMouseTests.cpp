/*
 * Drives the collider mouse events with a picker that answers from a table, so no ray is cast.
 * Each frame takes the queued pointer input, asks the picker what lies under the pointer, and the
 * object's component writes the calls it gets to a log. Both objects share that log, so the order
 * of calls between them is checked too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/physics/ColliderMouseEvents.h"
#include "engine/physics/MouseHandler.h"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;

// Stands in for the physics ray query: what lies under each x coordinate.
class StripPicker final : public Engine::ColliderPicker {
  public:
    std::map<int, Ref<SceneObject>> ByX;
    bool Fail = false;
    Ref<SceneObject> Pick(glm::vec2 screenPoint) override {
        if (Fail) {
            throw std::runtime_error("no physics world");
        }
        // Only x counts, and its fraction is cut off: 100.7 finds the entry at 100.
        const auto it = ByX.find(static_cast<int>(screenPoint.x));
        return it == ByX.end() ? Ref<SceneObject>() : it->second;
    }
};

class MouseRecorder : public Engine::Behaviour, public Engine::MouseHandler {
  public:
    MouseRecorder(std::vector<std::string>& log, std::string label)
        : log_(log), label_(std::move(label)) {}
    void OnMouseEnter() override { log_.push_back(label_ + ".enter"); }
    void OnMouseExit() override { log_.push_back(label_ + ".exit"); }
    void OnMouseDown() override { log_.push_back(label_ + ".down"); }
    void OnMouseUp() override { log_.push_back(label_ + ".up"); }
    void OnMouseUpAsButton() override { log_.push_back(label_ + ".button"); }

  private:
    // Held by reference, so the log has to outlive the component.
    std::vector<std::string>& log_;
    std::string label_;
};

class ColliderMouse : public testing::Test, public EngineTest::UiFixture {
  protected:
    ColliderMouse() {
        for (auto [x, name] : {std::pair{100, "raft"}, {200, "tent"}}) {
            auto object = runtime.ActiveScene().CreateObject(name);
            object->AddComponent<MouseRecorder>(events, name);
            picker.ByX[x] = object;
        }
    }
    StripPicker picker;
    // Declared after the picker, because members are built in order and this one is given the
    // picker.
    Engine::ColliderMouseEvents mouse{runtime, picker};
};

TEST_F(ColliderMouse, PicksOverFramesBecomeEnterExitDownUpAndUpAsButton) {
    input.Move({100, 0});
    EXPECT_THAT(Frame(), ElementsAre("raft.enter"));
    // The pointer has not moved, and staying over an object reports nothing.
    EXPECT_THAT(Frame(), IsEmpty());
    input.Press({100, 0});
    EXPECT_THAT(Frame(), ElementsAre("raft.down"));
    EXPECT_EQ(mouse.Pressed(), picker.ByX[100]);
    input.Release();
    EXPECT_THAT(Frame(), ElementsAre("raft.up", "raft.button"));

    // Released over another object: the pressed one hears of it, not as a button.
    input.Press({100, 0});
    Frame();
    input.Move({200, 0});
    input.Release();
    // Hover changes come before the release, which still goes to the raft where the press began.
    EXPECT_THAT(Frame(), ElementsAre("raft.exit", "tent.enter", "raft.up"));

    // A tap inside one frame is a whole click.
    input.Queue([](Engine::Input& in) {
        in.PressPointer();
        in.ReleasePointer();
    });
    EXPECT_THAT(Frame(), ElementsAre("tent.down", "tent.up", "tent.button"));
    input.Move({0, 0});
    EXPECT_THAT(Frame(), ElementsAre("tent.exit"));
}

TEST_F(ColliderMouse, DisabledGoneAndFailingPicksAreSafe) {
    auto raft = picker.ByX[100];
    raft->GetComponent<MouseRecorder>()->SetEnabled(false);
    input.Press({100, 0});
    // The disabled component hears neither the enter nor the press.
    EXPECT_THAT(Frame(), IsEmpty());
    raft->GetComponent<MouseRecorder>()->SetEnabled(true);
    runtime.ActiveScene().DestroyImmediate(*raft);
    input.Release();
    EXPECT_THAT(Frame(), IsEmpty());
    // The picker's table still holds the destroyed raft, yet it must not count as hovered.
    EXPECT_FALSE(mouse.Hovered());

    EngineTest::LogCapture log;
    picker.Fail = true;
    input.Move({200, 0});
    EXPECT_THAT(Frame(), IsEmpty());
    // The exception stays inside the frame and leaves one log line.
    EXPECT_EQ(log.Lines.size(), 1u);
}

}  // namespace

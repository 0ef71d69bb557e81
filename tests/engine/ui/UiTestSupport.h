/*
 * Lets UI tests act as the pointer and read back what the event system did. A test queues pointer
 * actions on the input and calls Frame, which runs the runtime once; the runtime polls the input,
 * and recorders on the widgets append to the fixture's event list, which Frame returns. The
 * fixture's canvas is the default parent of the widgets a test creates.
 */
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/fx/FxTypes.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTypes.h"

namespace EngineTest {

// Input that tests write by hand: what is queued is reported in the next frame.
class ManualInput final : public Engine::InputSource {
  public:
    // Runs the actions in the order they were queued, so everything queued since the last frame
    // happens within a single one. An action must not call Queue itself, as that would grow the
    // list being walked.
    void Poll(std::uint64_t, Engine::Input& input) override {
        for (auto& action : queued_) {
            action(input);
        }
        queued_.clear();
    }
    void Queue(std::function<void(Engine::Input&)> action) { queued_.push_back(std::move(action)); }
    void Move(glm::vec2 at) {
        Queue([at](Engine::Input& input) { input.MovePointer(at); });
    }
    // Moves first, so that the press lands at the given point even when the pointer was elsewhere.
    void Press(glm::vec2 at) {
        Queue([at](Engine::Input& input) {
            input.MovePointer(at);
            input.PressPointer();
        });
    }
    // Takes no point: the release happens wherever the pointer was last moved.
    void Release() {
        Queue([](Engine::Input& input) { input.ReleasePointer(); });
    }

  private:
    std::vector<std::function<void(Engine::Input&)>> queued_;
};

// Writes every pointer event it gets into a shared list: "label.event".
class PointerRecorder : public Engine::Behaviour,
                        public Engine::PointerEnterHandler,
                        public Engine::PointerExitHandler,
                        public Engine::PointerDownHandler,
                        public Engine::PointerUpHandler,
                        public Engine::PointerClickHandler,
                        public Engine::BeginDragHandler,
                        public Engine::DragHandler,
                        public Engine::EndDragHandler,
                        public Engine::DropHandler {
  public:
    // The log is held by reference and has to outlive the events written to it. Recorders given
    // the same log show the order of events across objects.
    PointerRecorder(std::vector<std::string>& log, std::string label)
        : log_(log), label_(std::move(label)) {}

    // Copies of the event data, for this recorder alone. Frame does not clear them, so back() is
    // the latest event over the whole test.
    std::vector<Engine::PointerEventData> Seen;

    void OnPointerEnter(const Engine::PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(const Engine::PointerEventData& d) override { Note("exit", d); }
    void OnPointerDown(const Engine::PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const Engine::PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(const Engine::PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(const Engine::PointerEventData& d) override { Note("begin", d); }
    void OnDrag(const Engine::PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(const Engine::PointerEventData& d) override { Note("end", d); }
    void OnDrop(const Engine::PointerEventData& d) override { Note("drop", d); }

  private:
    void Note(const char* event, const Engine::PointerEventData& data) {
        log_.push_back(label_ + "." + event);
        Seen.push_back(data);
    }
    std::vector<std::string>& log_;
    std::string label_;
};

// A portrait screen at the reference resolution, one canvas, and the UI
// event system reading a hand-written pointer.
class UiFixture : public EngineFixture {
  public:
    UiFixture() {
        Engine::RegisterUiTypes(runtime.Types());
        Engine::RegisterFxTypes(runtime.Types());
        runtime.SetInputSource(&input);
        // The scene has to exist before ActiveScene is used to create the canvas object.
        runtime.CreateEmptyScene("ui");
        canvasObject = runtime.ActiveScene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
    }

    // An image of this size with its pivot at a point given in canvas units
    // from its parent's lower-left corner.
    Engine::Ref<Engine::SceneObject> Widget(const std::string& name, glm::vec2 center,
                                            glm::vec2 size, Engine::Transform* parent = nullptr) {
        auto object = runtime.ActiveScene().CreateObject(
            name, parent != nullptr ? parent : &canvasObject->GetTransform());
        auto rect = object->AddComponent<Engine::UiRect>();
        // Both anchors on the parent's lower-left corner keep the size independent of the parent.
        // Under a 400x400 parent centred on (500, 500), whose corner is (300, 300), a widget
        // placed at (200, 200) is centred on (500, 500).
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(center);
        // The image is the graphic that pointer raycasts can hit.
        object->AddComponent<Engine::Image>();
        return object;
    }

    Engine::Ref<PointerRecorder> Record(Engine::SceneObject& object, const std::string& label) {
        return object.AddComponent<PointerRecorder>(events, label);
    }

    // Runs a frame and hands back the events it produced.
    std::vector<std::string> Frame() {
        // Drops anything logged between frames, so the result holds this frame's events alone.
        events.clear();
        runtime.RunFrame();
        // Moves the contents out and leaves an empty list in the same object, so the references
        // held by recorders stay valid.
        return std::exchange(events, {});
    }

    ManualInput input;
    Engine::Ref<Engine::SceneObject> canvasObject;
    Engine::Ref<Engine::Canvas> canvas;
    // Built after the runtime, which sits in a base class, and destroyed before it.
    Engine::UiEventSystem ui{runtime};
    std::vector<std::string> events;
};

}  // namespace EngineTest

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestSupport.h"
#include "engine/base/Error.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRaycast.h"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using EngineTest::LogCapture;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class UiEvents : public testing::Test, public EngineTest::UiFixture {
  protected:
    // Frames until the event system has seen the pointer rest at a point.
    void Rest(glm::vec2 at) {
        input.Move(at);
        Frame();
    }
    std::vector<std::string> Click(glm::vec2 at) {
        input.Press(at);
        auto down = Frame();
        input.Release();
        auto up = Frame();
        down.insert(down.end(), up.begin(), up.end());
        return down;
    }
    Ref<SceneObject> HitAt(glm::vec2 at) {
        auto hit = Engine::RaycastUi(runtime.ActiveScene(), at);
        return hit ? Ref<SceneObject>(hit->Object()) : Ref<SceneObject>();
    }
};

TEST_F(UiEvents, TheFrontMostVisibleWidgetIsHit) {
    // Screen and canvas match: units are pixels.
    auto back = Widget("back", {500, 500}, {400, 400});
    auto front = Widget("front", {500, 500}, {100, 100});
    auto child = Widget("child", {0, 0}, {50, 50}, &back->GetTransform());

    // A later sibling is in front of an earlier one, and a child in front of
    // its parent even when the parent's later sibling covers it.
    EXPECT_EQ(HitAt({500, 500}), front);
    EXPECT_EQ(HitAt({650, 650}), back);
    EXPECT_EQ(HitAt({310, 310}), child);
    EXPECT_EQ(HitAt({900, 900}), Ref<SceneObject>());
    EXPECT_EQ(Engine::RaycastUiAll(runtime.ActiveScene(), {500, 500}).size(), 2u);

    // Canvases draw by sort order: a second canvas with a lower order is
    // behind this one, with a higher order in front.
    auto overlay = runtime.ActiveScene().CreateObject("overlay");
    auto overlayCanvas = overlay->AddComponent<Engine::Canvas>();
    auto cover = Widget("cover", {500, 500}, {1000, 1000}, &overlay->GetTransform());
    overlayCanvas->SetSortOrder(-1);
    EXPECT_EQ(HitAt({500, 500}), front);
    EXPECT_EQ(HitAt({100, 100}), cover);
    overlayCanvas->SetSortOrder(1);
    EXPECT_EQ(HitAt({500, 500}), cover);
}

TEST_F(UiEvents, HiddenWidgetsLetThePointerThrough) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& front, Ref<Engine::CanvasGroup> group)> hide;
    };
    const Case cases[] = {
        {"inactive", [](SceneObject& front, auto) { front.SetActive(false); }},
        {"inactive canvas", [](SceneObject& front,
                               auto) { front.GetTransform().Parent()->Object().SetActive(false); }},
        {"group at zero alpha", [](SceneObject&, auto group) { group->SetAlpha(0.0f); }},
        {"group passing rays", [](SceneObject&, auto group) { group->SetBlocksRaycasts(false); }},
        {"raycast target off",
         [](SceneObject& front, auto) {
             front.GetComponent<Engine::Image>()->SetRaycastTarget(false);
         }},
        {"graphic disabled",
         [](SceneObject& front, auto) { front.GetComponent<Engine::Image>()->SetEnabled(false); }},
        {"canvas disabled",
         [](SceneObject& front, auto) {
             front.GetTransform().Parent()->Object().GetComponent<Engine::Canvas>()->SetEnabled(
                 false);
         }},
    };
    auto back = Widget("back", {500, 500}, {400, 400});
    for (const Case& c : cases) {
        auto holder = runtime.ActiveScene().CreateObject("holder");
        holder->AddComponent<Engine::Canvas>()->SetSortOrder(1);
        auto group = holder->AddComponent<Engine::CanvasGroup>();
        auto front = Widget("front", {500, 500}, {100, 100}, &holder->GetTransform());
        ASSERT_EQ(HitAt({500, 500}), front) << c.what;
        c.hide(*front, group);
        EXPECT_EQ(HitAt({500, 500}), back) << c.what;
        runtime.ActiveScene().DestroyImmediate(*holder);
    }
    // A faded group still draws its widgets; a group at half alpha halves theirs.
    auto group = back->AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(0.5f);
    auto image = back->GetComponent<Engine::Image>();
    image->SetColor({1, 1, 1, 0.5f});
    EXPECT_FLOAT_EQ(image->EffectiveColor().A, 0.25f);
    EXPECT_EQ(HitAt({500, 500}), back);
}

TEST_F(UiEvents, AClickIsAPressAndReleaseOnTheSameButton) {
    auto a = Widget("a", {200, 200}, {100, 100});
    auto b = Widget("b", {600, 200}, {100, 100});
    int clicksA = 0;
    int clicksB = 0;
    a->AddComponent<Engine::Button>()->AddClickListener([&] { ++clicksA; });
    b->AddComponent<Engine::Button>()->AddClickListener([&] { ++clicksB; });

    Click({200, 200});
    EXPECT_EQ(clicksA, 1);

    // Pressed on one, released on the other: neither clicks.
    input.Press({200, 200});
    Frame();
    input.Move({600, 200});
    Frame();
    input.Release();
    Frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // Leaving and coming back before the release still clicks; a tap shorter
    // than a frame clicks too.
    input.Press({200, 200});
    Frame();
    input.Move({900, 900});
    Frame();
    input.Move({210, 190});
    input.Release();
    Frame();
    input.Queue([](Engine::Input& in) {
        in.MovePointer({600, 200});
        in.PressPointer();
        in.ReleasePointer();
    });
    Frame();
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 1);

    // A button that is not interactable, or under a group that forbids it,
    // takes the press but does not click; what is behind it gets nothing.
    b->GetComponent<Engine::Button>()->SetInteractable(false);
    Click({600, 200});
    b->GetComponent<Engine::Button>()->SetInteractable(true);
    b->AddComponent<Engine::CanvasGroup>()->SetInteractable(false);
    Click({600, 200});
    EXPECT_EQ(clicksB, 1);
}

class Menu {
  public:
    int Starts = 0;
    void HandleStart() { ++Starts; }
    void HandleOther() { ++Starts; }
};

TEST_F(UiEvents, ClickListenersAreRemovedByTokenOrByObjectAndMethod) {
    auto object = Widget("start", {200, 200}, {100, 100});
    auto button = object->AddComponent<Engine::Button>();
    Menu first;
    Menu second;
    button->AddClickListener(first, &Menu::HandleStart);
    button->AddClickListener(second, &Menu::HandleStart);
    button->AddClickListener(first, &Menu::HandleOther);
    int plain = 0;
    const Engine::ListenerId token = button->AddClickListener([&] { ++plain; });

    Click({200, 200});
    EXPECT_EQ(first.Starts, 2);
    EXPECT_EQ(second.Starts, 1);

    // Only that method on that object goes; a second removal finds nothing.
    EXPECT_TRUE(button->RemoveClickListener(first, &Menu::HandleStart));
    EXPECT_FALSE(button->RemoveClickListener(first, &Menu::HandleStart));
    EXPECT_TRUE(button->RemoveClickListener(token));
    EXPECT_FALSE(button->RemoveClickListener(token));
    Click({200, 200});
    EXPECT_EQ(first.Starts, 3);
    EXPECT_EQ(second.Starts, 2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(button->ClickListenerCount(), 2u);

    // A listener that hides its own button and removes another listener
    // mid-click: the removed one is not called, and the frame goes on.
    button->RemoveAllClickListeners();
    int late = 0;
    Engine::ListenerId lateToken;
    button->AddClickListener([&] {
        object->SetActive(false);
        button->RemoveClickListener(lateToken);
    });
    lateToken = button->AddClickListener([&] { ++late; });
    Click({200, 200});
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(object->ActiveSelf());

    // A copied button starts without listeners.
    object->SetActive(true);
    button->AddClickListener(first, &Menu::HandleStart);
    auto copy = runtime.ActiveScene().Instantiate(*object, &canvasObject->GetTransform());
    EXPECT_EQ(copy->GetComponent<Engine::Button>()->ClickListenerCount(), 0u);
}

TEST_F(UiEvents, EventsBubbleToTheNearestHandlerAndEnterExitFollowTheChain) {
    auto panel = Widget("panel", {500, 500}, {400, 400});
    auto icon = Widget("icon", {200, 200}, {100, 100}, &panel->GetTransform());
    auto other = Widget("other", {900, 900}, {100, 100});
    Record(*panel, "panel");
    Record(*other, "other");

    // The icon handles nothing: its press and click go to the panel.
    input.Move({500, 500});
    EXPECT_THAT(Frame(), ElementsAre("panel.enter"));
    EXPECT_THAT(Click({500, 500}), ElementsAre("panel.down", "panel.up", "panel.click"));

    // Off the icon but still on the panel: nothing new.
    input.Move({650, 650});
    EXPECT_THAT(Frame(), IsEmpty());
    Record(*icon, "icon");
    input.Move({500, 500});
    EXPECT_THAT(Frame(), ElementsAre("icon.enter"));
    input.Move({900, 900});
    EXPECT_THAT(Frame(), ElementsAre("icon.exit", "panel.exit", "other.enter"));
    input.Move({1000, 1500});
    EXPECT_THAT(Frame(), ElementsAre("other.exit"));

    // The record says where the press happened and who took it.
    Click({500, 500});
    const auto& up = icon->GetComponent<EngineTest::PointerRecorder>()->Seen.back();
    EXPECT_EQ(up.PointerPress, icon);
    EXPECT_EQ(up.PressPosition, glm::vec2(500, 500));
    EXPECT_EQ(up.Button, Engine::PointerButton::Left);
}

TEST_F(UiEvents, ADragBeginsPastTheThresholdAndDropsOnTheWidgetUnderThePointer) {
    auto handle = Widget("handle", {200, 200}, {100, 100});
    auto slot = Widget("slot", {600, 200}, {100, 100});
    auto dragged = Record(*handle, "handle");
    Record(*slot, "slot");
    Rest({200, 200});

    input.Press({200, 200});
    EXPECT_THAT(Frame(), ElementsAre("handle.down"));
    input.Move({205, 200});  // within the 10 pixel threshold
    EXPECT_THAT(Frame(), IsEmpty());
    input.Move({230, 200});
    EXPECT_THAT(Frame(), ElementsAre("handle.begin", "handle.drag"));
    EXPECT_TRUE(ui.Pointer().Dragging);
    EXPECT_EQ(ui.Pointer().Delta, glm::vec2(25, 0));
    EXPECT_THAT(Frame(), IsEmpty());  // no movement, no drag event
    input.Move({600, 210});
    EXPECT_THAT(Frame(), ElementsAre("handle.exit", "slot.enter", "handle.drag"));
    input.Move({610, 210});
    input.Release();
    // The last movement is a drag before the release; the drop goes where
    // the pointer is, and no click follows a drag that ends elsewhere.
    EXPECT_THAT(Frame(), ElementsAre("handle.drag", "handle.up", "slot.drop", "handle.end"));
    EXPECT_FALSE(ui.Pointer().Dragging);
    EXPECT_EQ(dragged->Seen.back().PointerDrag, handle);
    EXPECT_TRUE(dragged->Seen.back().Dragging);
}

class DragOnly : public Engine::Behaviour, public Engine::DragHandler {
  public:
    explicit DragOnly(int& drags) : drags_(drags) {}
    void OnDrag(const Engine::PointerEventData&) override { ++drags_; }

  private:
    int& drags_;
};

class PressOnly : public Engine::Behaviour,
                  public Engine::PointerDownHandler,
                  public Engine::PointerUpHandler {
  public:
    explicit PressOnly(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(const Engine::PointerEventData&) override { log_.push_back("down"); }
    void OnPointerUp(const Engine::PointerEventData&) override { log_.push_back("up"); }

  private:
    std::vector<std::string>& log_;
};

TEST_F(UiEvents, DraggingTheListAButtonSitsInCancelsItsClick) {
    auto list = Widget("list", {500, 500}, {600, 600});
    auto item = Widget("item", {300, 300}, {200, 100}, &list->GetTransform());
    int drags = 0;
    int clicks = 0;
    list->AddComponent<DragOnly>(drags);
    item->AddComponent<Engine::Button>()->AddClickListener([&] { ++clicks; });
    item->AddComponent<PressOnly>(events);
    Rest({500, 500});

    input.Press({500, 500});
    EXPECT_THAT(Frame(), ElementsAre("down"));
    input.Move({500, 540});
    // The drag takes over: the button is released at once.
    EXPECT_THAT(Frame(), ElementsAre("up"));
    input.Move({500, 500});
    input.Release();
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(clicks, 0);
}

class Failing : public Engine::Behaviour, public Engine::PointerClickHandler {
  public:
    void OnPointerClick(const Engine::PointerEventData&) override {
        throw std::runtime_error("broken handler");
    }
};

TEST_F(UiEvents, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    auto object = Widget("button", {200, 200}, {100, 100});
    object->AddComponent<Failing>();
    int clicks = 0;
    object->AddComponent<Engine::Button>()->AddClickListener([&] { ++clicks; });
    object->GetComponent<Engine::Button>()->AddClickListener(
        [] { throw Engine::EngineError("broken listener"); });
    LogCapture log;
    Click({200, 200});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(log.Lines.size(), 2u);
    EXPECT_THAT(log.Lines[0], HasSubstr("broken handler"));
    EXPECT_THAT(log.Lines[1], HasSubstr("broken listener"));
    EXPECT_THROW(ui.SetDragThreshold(-1.0f), Engine::EngineError);
}

TEST_F(UiEvents, APressSurvivesTheDestructionOfWhatItPressed) {
    auto object = Widget("button", {200, 200}, {100, 100});
    Record(*object, "button");
    input.Press({200, 200});
    Frame();
    runtime.ActiveScene().DestroyImmediate(*object);
    input.Release();
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_FALSE(ui.IsPointerOverUi());
}

}  // namespace

// A button on a canvas, clicked by scripted input. The button's own listener
// and a pointer-click tracker on the same object both hear the click; the
// tracker turns it into an event entity that a system reads in the same frame.
#include <cstdio>

#include "bridge/EventSystemBridge.h"
#include "ecs/Ecs.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace SB = Pellorin::SceneBridge;

unsigned long long FrameNumber() {
    return Engine::Runtime::Current().GetTime().Frame();
}

class PrintClicksSystem final : public Ecs::System {
  public:
    void Run() {
        for (const std::size_t i : *_clicks) {
            const SB::PointerClickEvent& click = _clicks->Get1(i);
            std::printf("frame %llu: click event from %s at (%.0f, %.0f)\n", FrameNumber(),
                        click.Sender->Name().c_str(), click.PointerData->Position.x,
                        click.PointerData->Position.y);
        }
    }

  private:
    Ecs::Injected<Ecs::Filter<SB::PointerClickEvent>> _clicks{this};
};

class GroupRunner final : public Engine::Behaviour {
  public:
    Ecs::Systems* Group = nullptr;

  protected:
    void OnUpdate() override { Group->Run(); }
};

int main() {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.CreateEmptyScene("pointer");
    Engine::UiEventSystem ui{runtime};  // turns the pointer into UI events
    // Screen pixels from the bottom-left corner; the screen is 1080 x 1920.
    Engine::ScriptedInput input = Engine::ScriptedInput::Parse(
        "frame 10 pointer-down 540 960\n"
        "frame 12 pointer-up\n"
        "frame 20 pointer-down 100 100\n"  // beside the button: no click
        "frame 22 pointer-up\n",
        "clicks.txt");
    runtime.SetInputSource(&input);

    Ecs::World world;
    Ecs::Systems systems(world);
    systems.Add<PrintClicksSystem>();
    SB::AddEventSystemBridgeSystemsTo(systems);
    systems.Init();
    scene.CreateObject("runner")->AddComponent<GroupRunner>()->Group = &systems;

    auto canvas = scene.CreateObject("canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto button = scene.CreateObject("start button", &canvas->GetTransform());
    auto rect = button->AddComponent<Engine::UiRect>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});  // centred, 400 x 160
    rect->SetSizeDelta({400.0f, 160.0f});
    button->AddComponent<Engine::Image>();
    button->AddComponent<Engine::Button>()->AddClickListener(
        [] { std::printf("frame %llu: the button's listener runs\n", FrameNumber()); });
    button->AddComponent<SB::PointerClickTracker>();

    for (int i = 0; i < 30; ++i) {
        runtime.RunFrame();
    }
    std::printf("click events left: %zu\n",
                world.GetFilter<Ecs::Filter<SB::PointerClickEvent>>().GetEntitiesCount());
}

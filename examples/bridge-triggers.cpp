// A ball falls through a trigger onto a floor. Trackers on the ball turn the
// engine's contact callbacks into event entities; a system prints the events
// each run phase sees.
#include <cstdio>

#include "bridge/PhysicsBridge.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "ecs/Ecs.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace SB = Pellorin::SceneBridge;

class PrintContactsSystem final : public Ecs::System {
  public:
    void Run() {
        for (const std::size_t i : *_enters) {
            Print("trigger enter", _enters->Get1(i));
        }
        for (const std::size_t i : *_exits) {
            Print("trigger exit", _exits->Get1(i));
        }
        for (const std::size_t i : *_landings) {
            const SB::CollisionEnterEvent& landing = _landings->Get1(i);
            Print("collision enter", landing);
            std::printf("  impulse up %.1f\n", landing.Impulse.y);
        }
    }

  private:
    template <class Event>
    static void Print(const char* what, const Event& event) {
        std::printf("frame %llu: %s, %s touches %s\n",
                    static_cast<unsigned long long>(Engine::Runtime::Current().GetTime().Frame()),
                    what, event.Sender->Name().c_str(),
                    event.OtherCollider->Object().Name().c_str());
    }

    Ecs::Injected<Ecs::Filter<SB::TriggerEnterEvent>> _enters{this};
    Ecs::Injected<Ecs::Filter<SB::TriggerExitEvent>> _exits{this};
    Ecs::Injected<Ecs::Filter<SB::CollisionEnterEvent>> _landings{this};
};

// Runs the group in the update step, after the physics steps of the frame.
class GroupRunner final : public Engine::Behaviour {
  public:
    Ecs::Systems* Group = nullptr;

  protected:
    void OnUpdate() override { Group->Run(); }
};

// A static box: a trigger that things pass through, or solid.
void AddBox(Engine::Scene& scene, const char* name, float y, bool trigger) {
    auto box = scene.CreateObject(name);
    box->GetTransform().SetPosition({0.0f, y, 0.0f});
    auto collider = box->AddComponent<Engine::BoxCollider>();
    collider->SetSize({4.0f, 0.5f, 4.0f});
    collider->SetTrigger(trigger);
}

int main() {
    Engine::Runtime runtime;  // headless: fixed 1/60 s frames
    Engine::Scene& scene = runtime.CreateEmptyScene("triggers");
    Ecs::World world;
    Ecs::Systems systems(world);
    systems.Add<PrintContactsSystem>();
    SB::AddPhysicsBridgeSystemsTo(systems);  // last: the removals close each run phase
    systems.Init();                          // makes "[PhysicsBridge]" for this world
    scene.CreateObject("runner")->AddComponent<GroupRunner>()->Group = &systems;

    auto ball = scene.CreateObject("ball");
    ball->GetTransform().SetPosition({0.0f, 6.0f, 0.0f});
    ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<Engine::RigidBody>();
    ball->AddComponent<SB::TriggerEnterTracker>();
    ball->AddComponent<SB::TriggerExitTracker>();
    ball->AddComponent<SB::CollisionEnterTracker>();
    AddBox(scene, "gate", 3.0f, true);
    AddBox(scene, "floor", 0.0f, false);

    for (int i = 0; i < 120; ++i) {
        runtime.RunFrame();
    }
    std::printf("entities left: %zu\n", world.GetAliveCount());
}

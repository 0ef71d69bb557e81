// Ray queries as data: a system asks with a request entity, RaycastSystem
// (or RaycastAllSystem) answers on the same entity, and a later system reads
// the answer. Requests and answers go at the group's one-frame removals.
#include <array>
#include <cstdio>

#include "bridge/PhysicsBridgeSystems.h"
#include "bridge/RaycastComponents.h"
#include "bridge/RaycastSystems.h"
#include "bridge/WorldExtensions.h"
#include "ecs/Ecs.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

namespace SB = Pellorin::SceneBridge;

// Looks along +x from the origin, and straight up, where nothing is; then
// asks for every hit along +x, into a buffer of its own.
class AskSystem final : public Ecs::System {
  public:
    void Run() {
        using Pellorin::WorldExtensions::NewEntityWith;
        const Engine::Ray right{{0, 0, 0}, {1, 0, 0}};
        NewEntityWith(*_world, SB::RaycastRequest{right, 50.0f, Engine::AllLayers});
        NewEntityWith(*_world,
                      SB::RaycastRequest{{{0, 0, 0}, {0, 1, 0}}, 50.0f, Engine::AllLayers});
        NewEntityWith(*_world, SB::RaycastAllRequest{right, 50.0f, Engine::AllLayers, hits_});
    }

  private:
    Ecs::Injected<Ecs::World> _world{this};
    std::array<Engine::RaycastHit, 8> hits_{};  // reused by every request
};

class PrintHitsSystem final : public Ecs::System {
  public:
    void Run() {
        for (const std::size_t i : *_answered) {
            const Engine::Ray& ray = _answered->Get1(i).Ray;
            const Engine::RaycastHit& hit = _answered->Get2(i).RaycastHit;
            std::printf("ray towards (%.0f, %.0f, %.0f): ", ray.Direction.x, ray.Direction.y,
                        ray.Direction.z);
            if (hit.Collider) {
                std::printf("hits %s at x = %.2f, %.2f away\n",
                            hit.Collider->Object().Name().c_str(), hit.Point.x, hit.Distance);
            } else {
                std::printf("hits nothing\n");
            }
        }
        for (const std::size_t i : *_allAnswered) {
            std::printf("all hits along +x: %d\n", _allAnswered->Get1(i).HitsCount);
        }
    }

  private:
    Ecs::Injected<Ecs::Filter<SB::RaycastRequest, SB::RaycastResultComponent>> _answered{this};
    Ecs::Injected<Ecs::Filter<SB::RaycastAllResultComponent>> _allAnswered{this};
};

int main() {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.CreateEmptyScene("raycast");
    for (const float x : {4.0f, 8.0f}) {
        auto wall = scene.CreateObject(x < 5.0f ? "near wall" : "far wall");
        wall->GetTransform().SetPosition({x, 0.0f, 0.0f});
        wall->AddComponent<Engine::BoxCollider>();  // 1 x 1 x 1
    }

    Ecs::World world;
    Ecs::Systems systems(world);
    // Requests before RaycastSystem, readers after it, the removals last.
    systems.Add<AskSystem>()
        .Add<SB::RaycastSystem>()
        .Add<SB::RaycastAllSystem>()
        .Add<PrintHitsSystem>();
    SB::AddPhysicsBridgeSystemsTo(systems);
    systems.Init();
    systems.Run();
    std::printf("entities left: %zu\n", world.GetAliveCount());
}

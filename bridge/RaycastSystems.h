#pragma once

#include "bridge/RaycastComponents.h"
#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"

namespace Pellorin::SceneBridge {

// Serves every RaycastRequest with the closest hit. Every request gets a
// result, a miss one whose hit names no collider. Appended by hand, after the
// systems that ask and before those that read; it asks the active scene.
class RaycastSystem final : public Ecs::System {
  public:
    void Run();

  private:
    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<RaycastRequest>> _requestFilter{this};
};

// Serves every RaycastAllRequest into the requester's buffer, allocating
// nothing; hits beyond its length are dropped. A request whose ray hits nothing
// gets no result at all. Placed like RaycastSystem.
class RaycastAllSystem final : public Ecs::System {
  public:
    void Run();

  private:
    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<RaycastAllRequest>> _requestFilter{this};
};

}  // namespace Pellorin::SceneBridge

#pragma once

#include <map>
#include <memory>

#include "engine/base/FrameHooks.h"

namespace Engine {

class Physics;
class Runtime;
class Scene;

namespace Detail {

// The 3D physics worlds of one runtime's scenes, a subsystem of the runtime.
// Made when a scene first asks for its world; it goes with the runtime, after
// the runtime's scene.
//
// Each fixed step advances the active scene's world. A world that holds
// nothing and whose scene is not the active one is let go then (its scene may
// be gone), and made afresh if that scene asks again.
class PhysicsWorlds {
  public:
    static PhysicsWorlds& For(Runtime& runtime);

    explicit PhysicsWorlds(Runtime& runtime) : runtime_(&runtime) {}
    PhysicsWorlds(const PhysicsWorlds&) = delete;
    PhysicsWorlds& operator=(const PhysicsWorlds&) = delete;

    Physics& WorldOf(Scene& scene);

  private:
    void FixedStep();

    Runtime* runtime_;
    std::map<const Scene*, std::unique_ptr<Physics>> worlds_;
    FrameHooks::Registration hook_;
};

}  // namespace Detail
}  // namespace Engine

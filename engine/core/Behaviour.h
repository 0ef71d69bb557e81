#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// A component with code that runs in the frame loop: the scripts of the game
// and of its libraries.
//
// On top of a component's life (OnCreate, OnEnable, OnDisable, OnTeardown):
//   OnStart   once, in the start step of the first frame in which the behaviour
//             is enabled on an active object; never inside the call that made
//             it, and always before its first OnUpdate.
//   OnUpdate  every frame while enabled on an active object, in creation order.
//             A behaviour made during the update step gets its first update in
//             the next frame.
//
// Physics contacts and UI pointer events reach behaviours through interfaces
// declared by those subsystems: a behaviour implements the interface, and the
// subsystem finds it among the object's components.
class Behaviour : public Component {
  public:
    bool HasStarted() const { return started_; }

    // A routine that ends with this behaviour (or its object).
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

  protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

    virtual void OnStart() {}

  private:
    friend class Scene;

    // Private, so that only a class that does not override it ever runs it:
    // it does nothing and marks the behaviour as one the update step can
    // leave out from then on. Most of a crowd's behaviours only hear
    // contacts, and each frame would otherwise visit every one of them.
    virtual void OnUpdate();

    // Not in the scene's update order.
    static constexpr std::size_t NoUpdateSlot = ~std::size_t{0};

    bool started_ = false;
    bool registered_ = false;
    bool updateless_ = false;
    std::size_t updateSlot_ = NoUpdateSlot;
};

}  // namespace Engine

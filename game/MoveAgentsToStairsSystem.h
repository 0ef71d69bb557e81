#pragma once

#include <glm/vec3.hpp>

#include "bridge/PhysicsEvents.h"
#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/tween/Sequence.h"
#include "game/Components.h"
#include "game/Environment.h"
#include "game/Settings.h"

namespace Quellbank {

class PlayerAgent;
class StairStep;

// Marches the tower onto the stairs at twice the running speed, turns the
// camera to an angled view of them once, leaves each agent standing on the
// step it touches with the camera raised to that step, and wins the run when
// the last agent has left the agents container.
class MoveAgentsToStairsSystem final : public Ecs::System {
  public:
    void Run() {
        RunWhenCollisionEnter();
        RunWhenRequested();
    }
    void RunWhenRequested();
    void RunWhenCollisionEnter();

    // The camera offset as the tweens drive it. The march's swing owns x and
    // z, the step contacts own y, so that neither overwrites the other.
    glm::vec3 OffsetGetter() const;
    void OffsetSetter(glm::vec3 offset);
    float YOffsetGetter() const;
    void YOffsetSetter(float y);

  private:
    void StepOff(PlayerAgent& agent);
    void DeclareWin();
    void FollowStepHeight(const StairStep& step);
    void NoteReached(const Engine::Ref<StairStep>& step);

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<MoveAgentsToStairsRequest>> _moveRequestFilter{this};
    Ecs::Injected<Ecs::Filter<Pellorin::SceneBridge::TriggerEnterEvent>> _triggerEnterFilter{this};
    Ecs::Injected<Ecs::Filter<CameraOffsetComponent>> _cameraOffsetFilter{this};
    Ecs::Injected<Ecs::Filter<StairsReachedComponent>> _reachedFilter{this};
    Ecs::Injected<Settings> _settings{this};
    Ecs::Injected<Environment> _environment{this};

    // Set once the camera has begun to turn; never reset, as a restart builds
    // a new world.
    bool _stairsStarted = false;
    // The camera's climb to the latest step touched.
    Engine::Sequence _sequence;
};

}  // namespace Quellbank

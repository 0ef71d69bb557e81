#include "game/CameraBehaviourSystem.h"

#include <glm/vec3.hpp>

#include "bridge/WorldExtensions.h"

namespace Quellbank {

void CameraBehaviourSystem::Init() {
    Engine::Transform& target = _environment->AgentsContainer()->GetTransform();
    const glm::vec3 offset = _environment->Camera()->GetTransform().Position() - target.Position();
    Pellorin::WorldExtensions::NewEntityWith(*_world,
                                             CameraOffsetComponent{Engine::Ref(target), offset});
}

// A share per frame, not per second: the smoothing is tuned to the frame rate.
// The band is dropped when the game is over, so the camera can follow the
// crowd onto the stairs wherever they stand.
void CameraBehaviourSystem::CameraFollow() {
    if (_offsetFilter->IsEmpty()) {
        return;
    }
    const CameraOffsetComponent& follow = _offsetFilter->Get1(0);
    const Engine::Transform* target = follow.Target.Get();
    if (target == nullptr) {
        return;
    }
    glm::vec3 place = target->Position() + follow.Offset;
    if (_gameOverFilter->IsEmpty()) {
        const float band = _settings->CameraHorizontalConstraint();
        if (place.x < -band) {
            place.x = -band;
        }
        if (place.x > band) {
            place.x = band;
        }
    }
    Engine::Transform& camera = _environment->Camera()->GetTransform();
    const glm::vec3 from = camera.Position();
    camera.SetPosition(from + (place - from) * FollowFactor);
}

}  // namespace Quellbank

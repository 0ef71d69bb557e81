#include "game/MoveAgentsToStairsSystem.h"

#include "bridge/WorldExtensions.h"
#include "engine/base/Time.h"
#include "engine/core/Scene.h"
#include "engine/fx/AnimationController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "game/StairStep.h"
#include "game/StepHighlight.h"
#include "game/ViewScripts.h"

namespace Quellbank {
namespace {

constexpr float MarchSpeedFactor = 2.0f;
// Turned to the left and down, so the stairs are seen from the side as the tower climbs.
constexpr glm::vec3 StairsViewAngles{38.0f, -55.0f, 0.0f};
constexpr float StairsViewSeconds = 5.0f;
constexpr float StairsViewForward = 10.0f;
// The camera's height above the latest step touched.
constexpr float StepViewHeight = 10.0f;
constexpr float StepViewSeconds = 0.4f;

}  // namespace

void MoveAgentsToStairsSystem::RunWhenRequested() {
    if (_moveRequestFilter->IsEmpty()) {
        return;
    }
    Engine::Transform& container = _environment->AgentsContainer()->GetTransform();
    glm::vec3 position = container.Position();
    position.z += MarchSpeedFactor * _settings->AgentsSpeed() * _environment->GetTime().DeltaTime();
    container.SetPosition(position);

    if (_stairsStarted) {
        return;
    }
    const glm::vec3 offset = OffsetGetter();
    Engine::Camera& camera = *_environment->Camera();
    Engine::Sequence::Create()
        .Append(Engine::Tween::Rotate(camera.GetTransform(), StairsViewAngles, StairsViewSeconds))
        .Join(Engine::Tween::To(
            camera, [this] { return OffsetGetter(); },
            [this](glm::vec3 value) { OffsetSetter(value); },
            offset + glm::vec3(0.0f, 0.0f, StairsViewForward), StairsViewSeconds));
    _stairsStarted = true;
}

void MoveAgentsToStairsSystem::RunWhenCollisionEnter() {
    if (!_stairsStarted || _triggerEnterFilter->IsEmpty()) {
        return;
    }
    // The highest step of this run phase's contacts, noted once the walk is
    // over: the world does not take new entities while a filter is walked.
    Engine::Ref<StairStep> highest;
    for (const std::size_t i : *_triggerEnterFilter) {
        // Only a player agent on a stair step counts; any other contact is passed over.
        const Pellorin::SceneBridge::TriggerEnterEvent contact = _triggerEnterFilter->Get1(i);
        if (!contact.Sender || !contact.OtherCollider) {
            continue;
        }
        const Engine::Ref<StairStep> step = contact.Sender->GetComponent<StairStep>();
        const Engine::Ref<PlayerAgent> agent = contact.OtherCollider->GetComponent<PlayerAgent>();
        if (!step || !agent) {
            continue;
        }
        Engine::Transform& container = _environment->AgentsContainer()->GetTransform();
        // An agent that touched two steps in one physics step leaves once.
        if (agent->GetTransform().Parent() == &container) {
            StepOff(*agent);
            // The request is gone once the run is won; a later contact wins nothing more.
            if (container.ChildCount() == 0 && !_moveRequestFilter->IsEmpty()) {
                DeclareWin();
            }
        }
        FollowStepHeight(*step);
        if (!highest || step->Number > highest->Number) {
            highest = step;
        }
    }
    if (highest) {
        NoteReached(highest);
    }
}

void MoveAgentsToStairsSystem::NoteReached(const Engine::Ref<StairStep>& step) {
    if (_reachedFilter->IsEmpty()) {
        Pellorin::WorldExtensions::NewEntityWith(*_world, StairsReachedComponent{});
    }
    StairsReachedComponent& reached = _reachedFilter->Get1(0);
    if (step->Number > reached.StepNumber) {
        if (reached.Step) {
            StepHighlight::Dim(*reached.Step);
        }
        StepHighlight::Light(*step);
        reached = {step, step->Number, step->Multiplier};
    }
}

void MoveAgentsToStairsSystem::StepOff(PlayerAgent& agent) {
    // Off the container and without a body, it stays where it touched the
    // step while the tower moves on.
    agent.GetTransform().SetParent(nullptr, true);
    Engine::Destroy(agent.GetComponent<Engine::RigidBody>());
    if (const Engine::Ref<Engine::AnimationController> animator =
            agent.GetComponentInChildren<Engine::AnimationController>()) {
        animator->SetTrigger("Flair");
    }
}

void MoveAgentsToStairsSystem::DeclareWin() {
    _environment->CanvasEnv().RestartGameButton()->Object().SetActive(true);
    _world->Destroy(_moveRequestFilter->GetEntity(0));
    Pellorin::WorldExtensions::NewEntityWith(*_world, FinishGameRequest{FinishGameVariant::Win});
}

void MoveAgentsToStairsSystem::FollowStepHeight(const StairStep& step) {
    // The height is absolute per step, so a lower step lowers the camera again.
    _sequence.Kill();
    _sequence = Engine::Sequence::Create();
    _sequence.Join(Engine::Tween::To(
        *_environment->Camera(), [this] { return YOffsetGetter(); },
        [this](float y) { YOffsetSetter(y); }, step.GetTransform().Position().y + StepViewHeight,
        StepViewSeconds));
}

// Without the camera offset there is nothing to turn: the accessors read zero
// and write nothing.

glm::vec3 MoveAgentsToStairsSystem::OffsetGetter() const {
    return _cameraOffsetFilter->IsEmpty() ? glm::vec3(0.0f) : _cameraOffsetFilter->Get1(0).Offset;
}

void MoveAgentsToStairsSystem::OffsetSetter(glm::vec3 offset) {
    if (!_cameraOffsetFilter->IsEmpty()) {
        glm::vec3& current = _cameraOffsetFilter->Get1(0).Offset;
        current.x = offset.x;
        current.z = offset.z;
    }
}

float MoveAgentsToStairsSystem::YOffsetGetter() const {
    return OffsetGetter().y;
}

void MoveAgentsToStairsSystem::YOffsetSetter(float y) {
    if (!_cameraOffsetFilter->IsEmpty()) {
        _cameraOffsetFilter->Get1(0).Offset.y = y;
    }
}

}  // namespace Quellbank

// Groups on the course: allies join the crowd, enemies fight it one agent for
// one agent, and each death leaves blood on the ground.

#include "engine/base/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/AgentsHandleTriggersSystem.h"
#include "game/CounterLabelPlace.h"

namespace Quellbank {

namespace {

// A group whose object has this many children or fewer counts as beaten: by
// then only its label place and the odd straggler are left.
constexpr int BeatenGroupChildren = 3;

constexpr float BloodHeightStep = 0.01f;
// Pointing the decal's forward axis straight down, in the engine's convention.
constexpr float BloodPitch = 90.0f;
constexpr int BloodYawEnd = 359;
constexpr float BloodSmallest = 1.5f;
constexpr float BloodLargest = 2.5f;

// A dead agent makes no further contacts in the physics steps before its
// object is gone at the end of the frame.
void SwitchOff(const Engine::Ref<Engine::Collider>& collider) {
    if (Engine::Collider* alive = collider.Get()) {
        alive->SetEnabled(false);
    }
}

}  // namespace

// The group's entity and label go once its object has: the labels notice.
// Every contact asks for the same total, as the crowd only grows in a later
// run phase, so several agents entering the group at once add it once.
void AgentsHandleTriggersSystem::HandleAlliesEffector(Allies& allies) {
    RequestAgentsCount(CrowdSize() + allies.AgentsCount);
    PlaySound(Engine::SoundEffect::Join);
    Engine::Destroy(allies.Object());
    SetAgentsContainerXPosition(allies.GetTransform().Position().x);
}

// The crowd runs on at full speed, straight into the group; the duels follow
// from the agents' own contacts.
void AgentsHandleTriggersSystem::HandleEnemiesEffector(Enemies& enemies) {
    SwitchOff(enemies.GetComponent<Engine::Collider>());
    SetAgentsContainerXPosition(enemies.GetTransform().Position().x);
}

// Both parties die; one that died earlier in this run phase is skipped, so an
// agent whose contacts all came in one frame takes several opponents with it.
// Each side's blood lies under its own agent when both die together.
void AgentsHandleTriggersSystem::HandleEnemyAgentCollision(PlayerAgent& playerAgent,
                                                           EnemyAgent& enemyAgent) {
    // A duel in which nobody is left to fall strikes no blow.
    if (_world->IsAlive(playerAgent.Entity) || _world->IsAlive(enemyAgent.Entity)) {
        PlaySound(Engine::SoundEffect::Hit);
    }
    if (_world->IsAlive(playerAgent.Entity)) {
        _world->Destroy(playerAgent.Entity);
        SwitchOff(playerAgent.Collider());
        CreateBlood(enemyAgent.GetTransform().Position(), false);
        Engine::Destroy(playerAgent.Object());
    }
    if (_world->IsAlive(enemyAgent.Entity)) {
        _world->Destroy(enemyAgent.Entity);
        SwitchOff(enemyAgent.Collider());
        CreateBlood(playerAgent.GetTransform().Position(), true);
        Engine::Destroy(enemyAgent.Object());
    }

    // The count still holds the agents whose objects go at the end of this
    // frame, this one among them. Below the threshold every duel repeats the
    // ending; the label is only hidden again and the survivors re-form.
    const Engine::Transform* group = enemyAgent.GetTransform().Parent();
    if (group == nullptr || group->ChildCount() > BeatenGroupChildren) {
        return;
    }
    if (const Engine::Ref<CounterLabelPlace> place =
            group->Object().GetComponentInChildren<CounterLabelPlace>()) {
        if (const CounterLabel* label = place->Counterlabel.Get()) {
            label->Object().SetActive(false);
        }
    }
    RequestRelayout();
    _nextY = InitialBloodHeight;
}

void AgentsHandleTriggersSystem::CreateBlood(glm::vec3 pos, bool isAlly) {
    const float y = _nextY;
    _nextY += BloodHeightStep;
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    const int yaw = random.Range(0, BloodYawEnd);
    const Engine::Template& blood =
        isAlly ? *_settings->AllyBloodTemplate() : *_settings->EnemyBloodTemplate();
    const Engine::Ref<Engine::SceneObject> copy =
        Engine::Runtime::Current().ActiveScene().Instantiate(
            blood, {pos.x, pos.y + y, pos.z},
            Engine::Transform::FromEuler({BloodPitch, static_cast<float>(yaw), 0.0f}));
    const float size = random.Range(BloodSmallest, BloodLargest);
    copy->GetTransform().SetLocalScale({size, size, 1.0f});
}

}  // namespace Quellbank

#include "game/CreateStairsPyramidSystem.h"

#include <climits>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "bridge/PhysicsBridge.h"
#include "bridge/WorldExtensions.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tween.h"
#include "game/Confetti.h"
#include "game/CounterLabel.h"
#include "game/Levels.h"
#include "game/ViewScripts.h"

namespace Quellbank {

std::string CreateStairsPyramidSystem::Pyramid::ToString() const {
    std::string text;
    for (const auto& [prefix, rows] :
         {std::pair{"X1 ", X1}, std::pair{"X3 ", X3}, std::pair{"X5 ", X5}, std::pair{"X7 ", X7},
          std::pair{"X9 ", X9}, std::pair{"X11 ", X11}}) {
        text += prefix + std::to_string(rows) + "\n";
    }
    return text;
}

void CreateStairsPyramidSystem::RunWhenEnterStairs() {
    if (_enterStairsFilter->IsEmpty()) {
        return;
    }
    // Its first step picks the set by the level as it stands, so it has to
    // come before the level goes up.
    _environment->Object().StartRoutine(PlayConfetti());
    AdvanceStoredLevel();
    Pellorin::WorldExtensions::NewEntityWith<MoveAgentsToStairsRequest>(*_world);
    HideCrowdLabel();
    StackTower();
}

CreateStairsPyramidSystem::Pyramid CreateStairsPyramidSystem::BuildPyramid(int count) {
    Pyramid plan;
    plan.X1 = 1;
    int remaining = count - 1;
    const std::pair<int, int Pyramid::*> widest[] = {
        {11, &Pyramid::X11}, {9, &Pyramid::X9}, {7, &Pyramid::X7},
        {5, &Pyramid::X5},   {3, &Pyramid::X3},
    };
    while (remaining > 0) {
        for (const auto& [width, rows] : widest) {
            if (remaining >= width) {
                ++(plan.*rows);
                remaining -= width;
            }
        }
        if (remaining <= 2) {
            plan.X1 += remaining;
            break;
        }
    }
    return plan;
}

void CreateStairsPyramidSystem::SetAgentsLine(std::size_t fromIndex, std::size_t toIndex,
                                              float nextYPosition, Engine::Sequence& sequence) {
    const int width = static_cast<int>(toIndex - fromIndex);
    const float crowd = static_cast<float>(_agentsFilter->GetEntitiesCount());
    const float seconds = TowerSeconds / crowd / static_cast<float>(width);
    const Engine::Ref<Engine::Transform> tower = _environment->AgentsContainer()->GetTransform();

    Engine::Sequence row = Engine::Sequence::Create();
    float x = static_cast<float>(-((width - 1) / 2));
    for (std::size_t i = fromIndex; i < toIndex; ++i, x += 1.0f) {
        const Engine::Ref<PlayerAgent> agent = _agentsFilter->Get1(i).PlayerAgentReference;
        if (!agent) {
            continue;
        }
        Engine::SceneObject& object = agent->Object();
        // From now on the stair steps are the only senders of trigger contacts.
        Engine::Destroy(object.GetComponent<Pellorin::SceneBridge::TriggerEnterTracker>());
        Engine::Destroy(object.GetComponent<Pellorin::SceneBridge::CollisionEnterTracker>());
        const Engine::Ref<Engine::RigidBody> body = object.GetComponent<Engine::RigidBody>();
        if (body) {
            body->SetUseGravity(false);
        }
        // Written only while the agent is in the tower: one that has stepped
        // off onto a stair before its move is over stays on that stair. The
        // body is held still too, or what it took from the ground while it
        // waited its turn would carry it off its place once the move is over.
        const Engine::Ref<Engine::Transform> transform = agent->GetTransform();
        row.Append(Engine::Tween::To(
            *agent, [transform] { return transform->LocalPosition(); },
            [transform, tower, body](glm::vec3 position) {
                if (!tower || transform->Parent() != tower.Get()) {
                    return;
                }
                transform->SetLocalPosition(position);
                if (body) {
                    body->SetVelocity(glm::vec3(0.0f));
                    body->SetAngularVelocity(glm::vec3(0.0f));
                }
            },
            glm::vec3(x, nextYPosition, 0.0f), seconds));
    }
    sequence.Append(row);
}

Engine::Routine CreateStairsPyramidSystem::PlayConfetti() {
    // Everything is read in the first step: the routine outlives this run
    // phase, and the level goes up right after it.
    std::vector<ParticleSystemPair> pairs;
    if (const Engine::Ref<Engine::Transform> platform = _environment->GetLevelPlatform()) {
        if (const Engine::Ref<Confetti> confetti =
                platform->Object().GetComponentInChildren<Confetti>()) {
            pairs = confetti->Particles;
        }
    }
    const double delay = _settings->DelayBetweenConfetti();
    Engine::Runtime& runtime = _environment->GetRuntime();
    for (const ParticleSystemPair& pair : pairs) {
        bool played = false;
        for (const Engine::Ref<Engine::ParticleEffect>& effect : {pair.First, pair.Second}) {
            if (effect) {
                effect->Play();
                played = true;
            }
        }
        if (played) {
            runtime.Sounds().Play(Engine::SoundEffect::Confetti);
        }
        co_await Engine::WaitForSeconds{delay};
    }
}

void CreateStairsPyramidSystem::AdvanceStoredLevel() {
    Engine::Preferences& preferences = _environment->GetRuntime().GetPreferences();
    const int level = preferences.GetInt(Levels::CurrentLevelKey, 0);
    // A level edited up to the largest integer stays there rather than overflow.
    preferences.SetInt(Levels::CurrentLevelKey, level == INT_MAX ? level : level + 1);
    // The only progress the game keeps: saved now, not only when the app
    // quits, so that a phone killing the app loses nothing. Preferences kept
    // in memory alone have nowhere to go.
    if (!preferences.GetPath().empty()) {
        preferences.Save();
    }
}

void CreateStairsPyramidSystem::HideCrowdLabel() {
    const Engine::Ref<CounterLabelPlace>& crowdPlace =
        _environment->PlayerAgentsCounterLabelPlace();
    for (const std::size_t i : *_counterLabelFilter) {
        const CounterLabelComponent& label = _counterLabelFilter->Get1(i);
        if (label.CounterLabelPlace == crowdPlace && label.CounterLabel) {
            label.CounterLabel->Object().SetActive(false);
        }
    }
}

void CreateStairsPyramidSystem::StackTower() {
    const std::size_t crowd = _agentsFilter->GetEntitiesCount();
    if (crowd == 0) {
        return;
    }
    const Pyramid plan = BuildPyramid(static_cast<int>(crowd));
    Engine::Sequence tower = Engine::Sequence::Create();
    std::size_t start = 0;
    float y = BottomRowHeight;
    for (const auto& [width, rows] :
         {std::pair{11, plan.X11}, std::pair{9, plan.X9}, std::pair{7, plan.X7},
          std::pair{5, plan.X5}, std::pair{3, plan.X3}, std::pair{1, plan.X1}}) {
        for (int row = 0; row < rows; ++row) {
            const std::size_t end = start + static_cast<std::size_t>(width);
            SetAgentsLine(start, end, y, tower);
            start = end;
            y += RowSpacing;
        }
    }
}

}  // namespace Quellbank

#include "game/ProcessGameplayScreenSystem.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Levels.h"
#include "game/MarkerScripts.h"

namespace Quellbank {
namespace {

constexpr float StartFill = 0.125f;
constexpr float DistanceFill = 0.75f;
// The star fills in the time the crowd takes to run this far.
constexpr float StarFillDistance = 10.0f;

}  // namespace

void ProcessGameplayScreenSystem::Init() {
    _finishEffector = _environment->GetLevelPlatform()
                          ->Object()
                          .GetComponentInChildren<FinishEffector>()
                          ->GetTransform();
    _fullPath = GetMagnitude();
    // The level reached, not the platform set it picks; it stays for the whole
    // run, even once the stairs have raised the stored level.
    const int level =
        _environment->GetRuntime().GetPreferences().GetInt(Levels::CurrentLevelKey, 0);
    _environment->CanvasEnv().GameplayScreen()->LevelNumberLabel()->SetText(std::to_string(level));
}

void ProcessGameplayScreenSystem::FillProgress() {
    if (!_gameOverFilter->IsEmpty()) {
        return;
    }
    // A crowd that starts on the finish line has no way left to go; dividing
    // by its zero distance would empty the bar instead of filling it.
    const float travelled = _fullPath > 0.0f ? (_fullPath - GetMagnitude()) / _fullPath : 1.0f;
    _environment->CanvasEnv().GameplayScreen()->FillImage()->SetFillAmount(
        StartFill + travelled * DistanceFill);
}

void ProcessGameplayScreenSystem::FillStar() {
    if (_enterStairsEventFilter->IsEmpty()) {
        return;
    }
    Engine::Tween::Fill(*_environment->CanvasEnv().GameplayScreen()->FillImage(), 1.0f,
                        StarFillDistance / _settings->AgentsSpeed());
}

float ProcessGameplayScreenSystem::GetMagnitude() const {
    return glm::length(_finishEffector->Position() -
                       _environment->AgentsContainer()->GetTransform().Position());
}

}  // namespace Quellbank

#include "game/UpdateCounterLabelsSystem.h"

#include <algorithm>

#include <charconv>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/CounterLabel.h"
#include "game/CounterLabelPlace.h"
#include "game/GameplayScreen.h"
#include "game/LevelComponents.h"

namespace Quellbank {
namespace {

// The shortest form that reads back as the same number: a multiplier of 2
// shows as X2, not X2.000000.
std::string ShortestNumber(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

void UpdateCounterLabelsSystem::Run() {
    UpdatePlacePosition();
    UpdateCounterLabelsPositions();
    UpdateCounterText();
}

void UpdateCounterLabelsSystem::UpdatePlacePosition() {
    for (const std::size_t i : *_counterLabelsFilter) {
        const CounterLabelComponent& label = _counterLabelsFilter->Get1(i);
        CounterLabelPlace* place = label.CounterLabelPlace.Get();
        if (place == nullptr) {
            // The group or tent went with its place; for those the entity is
            // the piece's own, so it goes too.
            if (CounterLabel* widget = label.CounterLabel.Get()) {
                Engine::Destroy(widget->Object());
            }
            _world->Destroy(_counterLabelsFilter->GetEntity(i));
            continue;
        }
        // A place whose target has gone stays where it was last.
        if (const Engine::Transform* target = label.FollowTarget.Get()) {
            Engine::Transform& anchor = place->GetTransform();
            const glm::vec3 followed = target->Position();
            anchor.SetPosition({followed.x, anchor.Position().y, followed.z});
        }
    }
}

void UpdateCounterLabelsSystem::UpdateCounterLabelsPositions() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const Engine::Ref<Engine::Camera> camera = Engine::Camera::Main(runtime.ActiveScene());
    if (!camera) {
        // Nothing to project through: the labels stay where they are.
        return;
    }
    const float hudBottom = HudBottom(runtime.ScreenSize().y);
    for (const std::size_t i : *_counterLabelsFilter) {
        const CounterLabelComponent& label = _counterLabelsFilter->Get1(i);
        const CounterLabel* widget = label.CounterLabel.Get();
        if (widget == nullptr) {
            continue;
        }
        const glm::vec3 screen = camera->WorldToScreenPoint(
            label.CounterLabelPlace->GetTransform().Position(), runtime.ScreenSize());
        Engine::UiRect& rect = *widget->Object().GetComponent<Engine::UiRect>();
        rect.SetWorldPosition({screen.x, screen.y});
        if (const Engine::Ref<Engine::CanvasGroup> group =
                widget->GetComponent<Engine::CanvasGroup>()) {
            group->SetAlpha(Visibility(screen, rect.WorldRect().Size().y, hudBottom));
        }
    }
}

void UpdateCounterLabelsSystem::Bounce(Engine::Transform& label) {
    _bounce.Kill();
    label.SetLocalScale(glm::vec3(1.0f));
    _bounce = Engine::Sequence::Create();
    _bounce.Append(
        Engine::Tween::Scale(label, BounceScale, BounceSeconds).SetEase(Engine::Ease::OutQuad));
    _bounce.Append(
        Engine::Tween::Scale(label, 1.0f, BounceSeconds * 2.0f).SetEase(Engine::Ease::OutBack));
}

float UpdateCounterLabelsSystem::HudBottom(float screenHeight) const {
    const Engine::Ref<GameplayScreen>& hud = _environment->CanvasEnv().GameplayScreen();
    if (!hud || !hud->Object().ActiveInHierarchy()) {
        return screenHeight;
    }
    const Engine::Ref<Engine::UiRect> rect = hud->GetComponent<Engine::UiRect>();
    return rect ? rect->WorldRect().Min.y : screenHeight;
}

// A label whose anchor is behind the camera would be projected mirrored, so it
// is not shown; one rising into the level text and progress bar fades out over
// its own height before it would touch them.
float UpdateCounterLabelsSystem::Visibility(glm::vec3 screen, float height, float hudBottom) {
    if (!(screen.z > 0.0f)) {
        return 0.0f;
    }
    const float top = screen.y + height * 0.5f;
    return height > 0.0f ? std::clamp((hudBottom - top) / height, 0.0f, 1.0f)
                         : (top < hudBottom ? 1.0f : 0.0f);
}

void UpdateCounterLabelsSystem::UpdateCounterText() {
    for (const std::size_t i : *_counterLabelsFilter) {
        const CounterLabel* widget = _counterLabelsFilter->Get1(i).CounterLabel.Get();
        if (widget == nullptr) {
            continue;
        }
        const Ecs::Entity entity = _counterLabelsFilter->GetEntity(i);
        Engine::Text& text = *widget->TextLabel();
        if (_world->Has<AlliesComponent>(entity)) {
            text.SetText("+" + std::to_string(_world->Get<AlliesComponent>(entity).AgentsCount));
        }
        if (_world->Has<EnemiesComponent>(entity)) {
            text.SetText("-" + std::to_string(_world->Get<EnemiesComponent>(entity).AgentsCount));
        }
        if (_world->Has<TentComponent>(entity)) {
            text.SetText("X" + ShortestNumber(_world->Get<TentComponent>(entity).Multiplier));
        }
        if (_world->Has<PlayerCounterLabelTag>(entity)) {
            const std::string crowd = std::to_string(_agentsFilter->GetEntitiesCount());
            // The crowd's own number gives a little hop when it changes, so
            // a join, a loss or a tent is seen on it.
            if (!text.GetText().empty() && text.GetText() != crowd) {
                Bounce(widget->GetTransform());
            }
            text.SetText(crowd);
        }
    }
}

}  // namespace Quellbank

/*
 * Reads the running scene for code that drives the page: where the rafts are, where the start
 * button lies, and whether play has begun. Each function looks its objects up anew and keeps
 * nothing between calls.
 */
#include "web/SceneLook.h"

#include "app/StartButtonTap.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"
#include "game/GameplayRoot.h"
#include "game/ViewScripts.h"

namespace Quellbank::Web {

std::vector<glm::vec3> RaftPositions(const Engine::Scene& scene) {
    std::vector<glm::vec3> positions;
    for (const Engine::Ref<Raft>& raft : scene.FindObjectsOfType<Raft>()) {
        positions.push_back(raft->GetTransform().Position());
    }
    return positions;
}

std::optional<glm::vec4> StartButtonOnPage(const Engine::Scene& scene, glm::vec2 screenPixels,
                                           glm::vec2 cssSize) {
    const Engine::Ref<Engine::Button> button = Host::FindStartButton(scene);
    // The size check also keeps the division below from dividing by zero.
    if (!button || !button->Object().ActiveInHierarchy() || screenPixels.x <= 0.0f ||
        screenPixels.y <= 0.0f) {
        return std::nullopt;
    }
    const Engine::Ref<Engine::UiRect> rect = button->GetComponent<Engine::UiRect>();
    if (!rect) {
        return std::nullopt;
    }
    // Screen pixels count from the bottom-left corner, the page from the top-left.
    const Engine::Rect area = rect->WorldRect();
    const glm::vec2 scale = cssSize / screenPixels;
    // The button's top edge is Max.y. With 1688 screen pixels shown as 844 CSS pixels, a Max.y of
    // 400 gives a top of (1688 - 400) * 0.5 = 644.
    return glm::vec4(area.Min.x * scale.x, (screenPixels.y - area.Max.y) * scale.y,
                     area.Size().x * scale.x, area.Size().y * scale.y);
}

bool GameplayStarted(const Engine::Runtime& runtime) {
    if (!runtime.HasScene()) {
        return false;
    }
    const Engine::Ref<GameplayRoot> root =
        runtime.ActiveScene().FindObjectOfType<GameplayRoot>(true);
    // A root whose world is still null counts as not started.
    return root && root->GetWorld() != nullptr;
}

}  // namespace Quellbank::Web

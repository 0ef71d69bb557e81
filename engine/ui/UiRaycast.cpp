/*
 * Flattens the active canvases of a scene into one back-to-front list of graphics, then hit-tests
 * a screen point against it from the end. The three public functions build on each other, so
 * drawing order and pointer order cannot drift apart. Nothing is cached: each call walks the
 * hierarchy again.
 */
#include "engine/ui/UiRaycast.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace Engine {
namespace {

void CollectBelow(const SceneObject& root, std::vector<Ref<Graphic>>& out) {
    // Depth first without recursion; children pushed in reverse come off the
    // stack in their order.
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveSelf()) {
            continue;
        }
        // A nested canvas is listed by the scene in its own right and sorted by its own order.
        // Walking into it here would collect its graphics twice.
        if (object != &root && object->GetComponent<Canvas>()) {
            continue;
        }
        for (const auto& graphic : object->GetComponents<Graphic>()) {
            if (graphic->Enabled() && graphic->GetRect() && CanvasGroup::AlphaAt(*object) > 0.0f) {
                out.push_back(graphic);
            }
        }
        const Transform& transform = object->GetTransform();
        for (int i = transform.ChildCount() - 1; i >= 0; --i) {
            stack.push_back(&transform.GetChild(i).Object());
        }
    }
}

}  // namespace

std::vector<Ref<Graphic>> CollectUiGraphics(const Scene& scene) {
    std::vector<Ref<Canvas>> canvases;
    for (const Ref<Canvas>& canvas : scene.Listed<Canvas>()) {
        if (canvas->Enabled() && canvas->Object().ActiveInHierarchy()) {
            canvases.push_back(canvas);
        }
    }
    // Must be stable: equal sort orders keep the order of the scene's list. Canvases A, B, C with
    // orders 1, 0, 1 come out as B, A, C.
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->SortOrder() < b->SortOrder(); });
    std::vector<Ref<Graphic>> graphics;
    for (const auto& canvas : canvases) {
        CollectBelow(canvas->Object(), graphics);
    }
    return graphics;
}

std::vector<Ref<Graphic>> RaycastUiAll(const Scene& scene, glm::vec2 screenPoint) {
    const auto graphics = CollectUiGraphics(scene);
    std::vector<Ref<Graphic>> hits;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const Graphic& graphic = **it;
        // GetRect() needs no null check here, since CollectBelow keeps only graphics that have
        // one.
        if (graphic.RaycastTarget() && CanvasGroup::BlocksRaycastsAt(graphic.Object()) &&
            graphic.GetRect()->WorldRect().Contains(screenPoint)) {
            hits.push_back(*it);
        }
    }
    return hits;
}

Ref<Graphic> RaycastUi(const Scene& scene, glm::vec2 screenPoint) {
    const auto hits = RaycastUiAll(scene, screenPoint);
    return hits.empty() ? Ref<Graphic>() : hits.front();
}

}  // namespace Engine

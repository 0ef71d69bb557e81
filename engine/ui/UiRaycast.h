#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Scene;

// The visible widgets of the scene's canvases in drawing order, the back
// first: canvases by sort order (then hierarchy order), and within a canvas
// parents before their children and siblings in their order, so later
// siblings and deeper children are in front. Visible: enabled, on an active
// object, with a UiRect, on an enabled canvas, and not faded to nothing by its
// canvas groups.
std::vector<Ref<Graphic>> CollectUiGraphics(const Scene& scene);

// The visible widgets under a screen point that take the pointer (raycast
// targets not passed through by a canvas group), the front-most first.
std::vector<Ref<Graphic>> RaycastUiAll(const Scene& scene, glm::vec2 screenPoint);
// The front-most of those, or none.
Ref<Graphic> RaycastUi(const Scene& scene, glm::vec2 screenPoint);

}  // namespace Engine

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Quellbank::Web {

// What tools that drive the page can ask of the scene.

// Where the rafts are, active ones in hierarchy order, in world units.
std::vector<glm::vec3> RaftPositions(const Engine::Scene& scene);

// The start button's rectangle as the page lays it out: left, top, width and
// height in the canvas's CSS pixels from its top-left corner; none while the
// button is not shown.
std::optional<glm::vec4> StartButtonOnPage(const Engine::Scene& scene, glm::vec2 screenPixels,
                                           glm::vec2 cssSize);

// The gameplay world exists: a run has been started from the menu.
bool GameplayStarted(const Engine::Runtime& runtime);

}  // namespace Quellbank::Web

#pragma once

#include <nlohmann/json.hpp>

namespace Engine {
class Scene;
}

namespace Engine::Render {

// The widgets the UI draws now, in drawing order, as a JSON list for the
// report of a picture: each with its object's path ("UI/Menu/Start"), its
// kind ("image" or "text"), its rectangle and drawn part in pixels from the
// bottom-left ([x0, y0, x1, y1]), its colour as drawn (0 to 255 per channel,
// alpha after the canvas groups), its text, and whether its object or one
// above it is a button that can be clicked.
nlohmann::json DescribeUi(const Scene& scene);

}  // namespace Engine::Render

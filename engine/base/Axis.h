#pragma once

namespace Engine {

// One of the three axes of a transform's space: x right, y up, z forward.
enum class Axis { X = 0, Y = 1, Z = 2 };

}  // namespace Engine

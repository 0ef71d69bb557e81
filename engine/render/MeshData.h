#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/fx/MeshFilter.h"
#include "engine/render/Frustum.h"
#include "engine/render/RunnerPose.h"

namespace Engine::Render {

struct Vertex {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    // Texture coordinates of flat shapes; for the runner, x is the body part
    // (see RunnerPart) that moves the vertex and y is 1 on its eyes.
    glm::vec2 Extra{0.0f};
};

// The parts of the runner figure; body and head move together as its trunk.
enum class RunnerPart { Body = 0, Head = 1, LeftArm = 2, RightArm = 3, LeftLeg = 4, RightLeg = 5 };

RunnerPiece PieceOf(RunnerPart part);

// Triangles wound counter-clockwise seen from outside, reckoned with the
// right-hand rule. The scene's axes are left-handed (x right, y up, z
// forward), so on the screen the outside of a triangle turns clockwise.
struct MeshData {
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;
};

// The built-in shapes, with the sizes MeshFilter documents.
MeshData MakeShape(MeshShape shape);

// The runner with fewer triangles, for figures too small on screen to show
// the difference: the same parts, joints and size. The middle cut, for
// figures a few dozen pixels tall, keeps the eyes; the distant one does not.
MeshData MakeMiddleRunner();
MeshData MakeDistantRunner();

// The triangles of a runner figure (either cut) that belong to one piece,
// with only the vertices they use, in the figure's order.
MeshData PieceOfFigure(const MeshData& figure, RunnerPiece piece);

// A sphere around all the shape covers as the shaders draw it: the runner in
// any pose they give it, the water with its waves on top.
BoundingSphere ShapeBounds(MeshShape shape);

// A quad from (-1, -1) to (1, 1) in Extra, for billboards and blob shadows.
MeshData MakeCornerQuad();

}  // namespace Engine::Render

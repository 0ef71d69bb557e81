#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/CopyBatch.h"
#include "engine/render/MeshData.h"
#include "engine/render/RunnerPose.h"

namespace Engine::Render {

// One runner figure of a frame, as the scene renderer collects it.
struct RunnerFigure {
    glm::mat4 Model{1.0f};
    // The inverse transpose of the model's 3x3 part.
    glm::mat3 Normal{1.0f};
    // Display colours as RGBA8 (red in the lowest byte); the emission's
    // alpha is unused.
    std::uint32_t Color = 0xffffffffu;
    std::uint32_t Emission = 0xff000000u;
    RunnerPose Pose = RunnerPose::Standing;
    // In cycles, and seconds in the pose (see PosePieces).
    float Phase = 0.0f;
    float Seconds = 0.0f;
    // Squared distance from the camera, for drawing the nearest first.
    float Away = 0.0f;
};

// A vertex of a figure placed in the world: what the crowd's shaders read.
struct CrowdVertex {
    glm::vec3 Position{0.0f};
    // Signed normalised 10-10-10-2 (x in the lowest bits).
    std::uint32_t Normal = 0;
    // RGBA8 display colour.
    std::uint32_t Color = 0;
    // RGBA8: rgb the emitted colour, a 255 on the figure's eyes.
    std::uint32_t Emission = 0;
};

std::uint32_t PackColor(glm::vec4 color);
std::uint32_t PackNormal(glm::vec3 normal);

// One cut of the runner, its vertices grouped by the piece that moves them.
class CrowdFigureMesh {
  public:
    explicit CrowdFigureMesh(const MeshData& figure);

    std::size_t VertexCount() const { return vertices_.size(); }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

    // Writes the figure's VertexCount() vertices, posed and placed, to out.
    void Place(const RunnerFigure& figure, CrowdVertex* out) const;

  private:
    struct Piece {
        std::size_t First = 0;
        std::size_t Count = 0;
    };
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::array<Piece, RunnerPieceCount> pieces_{};
};

// Any number of figures of one cut in a single call. llvmpipe, the software
// GL the game meets on machines without a GPU, runs its vertex stage once per
// instance of an instanced call, at a cost of its own each time, and fetches
// every instance attribute with every vertex; so the figures are posed and
// placed here instead, into one stream of small world-space vertices, and
// drawn as a plain indexed mesh.
class CrowdBatch {
  public:
    // Needs a current GL context.
    explicit CrowdBatch(const MeshData& figure);

    // Places the figures of both lists, in their order, those of then after
    // those of first, and uploads them.
    void Build(const std::vector<RunnerFigure>& first, const std::vector<RunnerFigure>& then);
    // Draws count of the figures last built from first on (binds the batch).
    void Draw(std::size_t first, std::size_t count) const;

  private:
    CrowdFigureMesh mesh_;
    std::vector<CrowdVertex> placed_;
    CopyBatch copies_;
};

}  // namespace Engine::Render

/*
 * Poses runner figures on the CPU and packs them into one stream of small world-space vertices.
 * The mesh groups a cut's vertices by moving piece once, at construction; Build then has it place
 * each figure in turn and hands the whole stream to the copy batch, whose index pattern is the
 * mesh's own. Figures therefore share one vertex count and order, and Draw picks them by their
 * position in the last Build.
 */
#include "engine/render/CrowdBatch.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Engine::Render {
namespace {

std::uint32_t Byte(float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t Signed10(float value) {
    // -1 becomes -511, whose low ten bits are 0x201; the mask keeps the sign bits above them out
    // of the neighbouring fields.
    const auto level =
        static_cast<std::int32_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(level) & 0x3ffu;
}

constexpr std::uint32_t EyeMark = 0xff000000u;

}  // namespace

std::uint32_t PackColor(glm::vec4 color) {
    return Byte(color.r) | Byte(color.g) << 8 | Byte(color.b) << 16 | Byte(color.a) << 24;
}

std::uint32_t PackNormal(glm::vec3 normal) {
    return Signed10(normal.x) | Signed10(normal.y) << 10 | Signed10(normal.z) << 20;
}

CrowdFigureMesh::CrowdFigureMesh(const MeshData& figure) {
    for (std::size_t i = 0; i < RunnerPieceCount; ++i) {
        const MeshData piece = PieceOfFigure(figure, static_cast<RunnerPiece>(i));
        // A piece's indices count from its own first vertex, so they are moved on by the vertices
        // already gathered.
        const auto first = static_cast<std::uint32_t>(vertices_.size());
        pieces_[i] = {vertices_.size(), piece.Vertices.size()};
        vertices_.insert(vertices_.end(), piece.Vertices.begin(), piece.Vertices.end());
        for (const std::uint32_t index : piece.Indices) {
            indices_.push_back(first + index);
        }
    }
}

void CrowdFigureMesh::Place(const RunnerFigure& figure, CrowdVertex* out) const {
    const std::array<glm::mat4, RunnerPieceCount> posed =
        PosePieces(figure.Pose, figure.Phase, figure.Seconds);
    // The top byte marks eyes in the vertex, so whatever the figure carries there is cleared
    // first; the default 0xff000000 would otherwise mark every vertex.
    const std::uint32_t emission = figure.Emission & ~EyeMark;
    for (std::size_t i = 0; i < RunnerPieceCount; ++i) {
        const glm::mat4 model = figure.Model * posed[i];
        const glm::mat3 normal = figure.Normal * glm::mat3(posed[i]);
        const Piece& piece = pieces_[i];
        for (std::size_t v = piece.First; v < piece.First + piece.Count; ++v) {
            const Vertex& local = vertices_[v];
            CrowdVertex& placed = *out++;
            const glm::vec3 p = local.Position;
            placed.Position = glm::vec3(model[0]) * p.x + glm::vec3(model[1]) * p.y +
                              glm::vec3(model[2]) * p.z + glm::vec3(model[3]);
            const glm::vec3 n = normal * local.Normal;
            // This is the squared length. Scale in the matrices changes it, so the normal is made
            // unit again; a zero normal stays zero, since dividing would give NaN.
            const float length = glm::dot(n, n);
            placed.Normal = PackNormal(length > 0.0f ? n / std::sqrt(length) : n);
            placed.Color = figure.Color;
            placed.Emission = local.Extra.y > 0.5f ? emission | EyeMark : emission;
        }
    }
}

// copies_ takes its pattern from mesh_, so mesh_ must stay declared before it in the class.
CrowdBatch::CrowdBatch(const MeshData& figure)
    : mesh_(figure), copies_(mesh_.Indices(), mesh_.VertexCount()) {
    copies_.Layout([] {
        constexpr auto stride = static_cast<GLsizei>(sizeof(CrowdVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(CrowdVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                              BufferOffset(offsetof(CrowdVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              BufferOffset(offsetof(CrowdVertex, Color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              BufferOffset(offsetof(CrowdVertex, Emission)));
    });
}

void CrowdBatch::Build(const std::vector<RunnerFigure>& first,
                       const std::vector<RunnerFigure>& then) {
    const std::size_t count = mesh_.VertexCount();
    const std::size_t figures = first.size() + then.size();
    placed_.resize(figures * count);
    CrowdVertex* out = placed_.data();
    for (const std::vector<RunnerFigure>* list : {&first, &then}) {
        for (const RunnerFigure& figure : *list) {
            mesh_.Place(figure, out);
            out += count;
        }
    }
    // Nothing is uploaded for an empty frame; the buffer keeps its earlier vertices, and only a
    // Draw with count 0 matches this Build.
    if (figures == 0) {
        return;
    }
    copies_.Upload(placed_.data(), placed_.size() * sizeof(CrowdVertex), figures);
}

void CrowdBatch::Draw(std::size_t first, std::size_t count) const {
    copies_.Draw(first, count);
}

}  // namespace Engine::Render

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <set>
#include <vector>

#include "engine/fx/MeshFilter.h"
#include "engine/render/CrowdBatch.h"
#include "engine/render/CrowdImpostors.h"
#include "engine/render/MeshData.h"
#include "engine/render/RunnerPose.h"

namespace {

using Engine::MeshShape;
using Engine::Render::CrowdFigureMesh;
using Engine::Render::CrowdVertex;
using Engine::Render::MeshData;
using Engine::Render::RunnerFigure;
using Engine::Render::RunnerPiece;
using Engine::Render::RunnerPieceCount;
using Engine::Render::RunnerPose;
namespace Impostor = Engine::Render::Impostor;

glm::vec3 Unpacked(std::uint32_t packed) {
    const auto field = [&](int shift) {
        auto value = static_cast<std::int32_t>((packed >> shift) & 0x3ffu);
        if (value >= 512) {
            value -= 1024;
        }
        return static_cast<float>(value) / 511.0f;
    };
    return {field(0), field(10), field(20)};
}

TEST(CrowdPacking, ColoursAndNormalsKeepTheirChannelsInPlace) {
    EXPECT_EQ(Engine::Render::PackColor({1.0f, 0.0f, 0.0f, 1.0f}), 0xff0000ffu);
    EXPECT_EQ(Engine::Render::PackColor({0.0f, 1.0f, 0.5f, 0.0f}), 0x0080ff00u);
    // Out of range is clamped, not wrapped into another channel.
    EXPECT_EQ(Engine::Render::PackColor({2.0f, -1.0f, 0.0f, 1.0f}), 0xff0000ffu);
    for (const glm::vec3 n : {glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0.6f, -0.8f)}) {
        const glm::vec3 back = Unpacked(Engine::Render::PackNormal(n));
        EXPECT_NEAR(glm::distance(back, n), 0.0f, 2.0f / 511.0f) << n.x << " " << n.y << " " << n.z;
    }
}

// The figure placed on the CPU is the posed mesh the instanced pieces drew:
// every vertex where the piece's pose and the figure's model put it, its
// normal turned with it, the figure's colour and the eyes marked.
TEST(CrowdPlacement, PlacedVerticesAreThePosedPiecesInTheWorld) {
    const MeshData figure = Engine::Render::MakeShape(MeshShape::Runner);
    const CrowdFigureMesh mesh(figure);
    // Each piece's triangles, no more and no fewer, over that piece's vertices.
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < RunnerPieceCount; ++i) {
        triangles +=
            Engine::Render::PieceOfFigure(figure, static_cast<RunnerPiece>(i)).Indices.size();
    }
    EXPECT_EQ(mesh.Indices().size(), triangles);
    EXPECT_EQ(mesh.Indices().size(), figure.Indices.size());
    for (const std::uint32_t index : mesh.Indices()) {
        ASSERT_LT(index, mesh.VertexCount());
    }

    RunnerFigure runner;
    runner.Model = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.5f, -2.0f)) *
                   glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0.0f, 1.0f, 0.0f)) *
                   glm::scale(glm::mat4(1.0f), glm::vec3(1.5f, 1.5f, 1.2f));
    runner.Normal = glm::inverseTranspose(glm::mat3(runner.Model));
    runner.Color = 0xff3366ccu;
    runner.Emission = 0xff102030u;
    runner.Pose = RunnerPose::Running;
    runner.Phase = 0.3f;
    runner.Seconds = 0.4f;
    std::vector<CrowdVertex> placed(mesh.VertexCount());
    mesh.Place(runner, placed.data());

    const auto posed = Engine::Render::PosePieces(runner.Pose, runner.Phase, runner.Seconds);
    std::size_t at = 0;
    int eyes = 0;
    for (std::size_t i = 0; i < RunnerPieceCount; ++i) {
        const MeshData piece = Engine::Render::PieceOfFigure(figure, static_cast<RunnerPiece>(i));
        const glm::mat4 model = runner.Model * posed[i];
        const glm::mat3 normal = runner.Normal * glm::mat3(posed[i]);
        for (const Engine::Render::Vertex& local : piece.Vertices) {
            ASSERT_LT(at, placed.size());
            const CrowdVertex& vertex = placed[at++];
            const glm::vec3 where = glm::vec3(model * glm::vec4(local.Position, 1.0f));
            EXPECT_LT(glm::distance(vertex.Position, where), 1e-4f);
            const glm::vec3 turned = glm::normalize(normal * local.Normal);
            EXPECT_LT(glm::distance(Unpacked(vertex.Normal), turned), 4.0f / 511.0f);
            EXPECT_EQ(vertex.Color, runner.Color);
            const bool eye = local.Extra.y > 0.5f;
            eyes += eye ? 1 : 0;
            EXPECT_EQ(vertex.Emission, eye ? 0xff102030u : 0x00102030u);
        }
    }
    EXPECT_EQ(at, placed.size());
    EXPECT_GT(eyes, 0);
}

TEST(ImpostorViews, EveryViewIsFoundFromItsOwnDirectionAndOddDirectionsFromTheNearest) {
    std::set<int> seen;
    for (int view = 0; view < Impostor::ViewCount; ++view) {
        const glm::vec3 direction = Impostor::ViewDirection(view);
        EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
        EXPECT_EQ(Impostor::ViewFor(direction), view);
        // Not unit, and a little off the view's own direction.
        EXPECT_EQ(Impostor::ViewFor(direction * 7.0f + glm::vec3(0.02f, 0.01f, -0.02f)), view);
        seen.insert(view);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), Impostor::ViewCount);
    const int top = (Impostor::Elevations - 1) * Impostor::Headings;
    struct Case {
        glm::vec3 Towards;
        int View;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // From below the ground: the lowest row, straight in front.
        {{0.0f, -0.5f, 1.0f}, 0},
        // Straight down from above: the highest row.
        {{0.0f, 1.0f, 0.0f}, top},
        // Just short of a full turn comes back to the first heading.
        {{-0.05f, 0.3f, 1.0f}, 0},
        {{0.0f, 0.0f, 0.0f}, 0},
        {{nan, 0.0f, 1.0f}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Impostor::ViewFor(c.Towards), c.View)
            << c.Towards.x << " " << c.Towards.y << " " << c.Towards.z;
    }
}

TEST(ImpostorFrames, EveryFrameIsFoundFromItsOwnPoseAndPhasesWrap) {
    for (int frame = 0; frame < Impostor::FrameCount; ++frame) {
        const Impostor::Frame pose = Impostor::FrameAt(frame);
        EXPECT_EQ(Impostor::FrameFor(pose.Pose, pose.Phase, pose.Seconds), frame);
    }
    const int running = Impostor::FrameFor(RunnerPose::Running, 0.0f, 0.0f);
    struct Case {
        RunnerPose Pose;
        float Phase;
        float Seconds;
        int Frame;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // A whole cycle later, or before, is the same picture.
        {RunnerPose::Running, 5.0f, 0.0f, running},
        {RunnerPose::Running, -3.0f, 0.0f, running},
        // Just before the end of a cycle rounds to its start.
        {RunnerPose::Running, 0.99f, 0.0f, running},
        {RunnerPose::Running, nan, 0.0f, running},
        // A jump stays on its last picture once the arms are up.
        {RunnerPose::Jumping, 0.0f, 3.0f,
         Impostor::StandingFrames + Impostor::RunningFrames + Impostor::JumpingFrames - 1},
        {RunnerPose::Jumping, 0.0f, -1.0f, Impostor::StandingFrames + Impostor::RunningFrames},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Impostor::FrameFor(c.Pose, c.Phase, c.Seconds), c.Frame)
            << static_cast<int>(c.Pose) << " " << c.Phase << " " << c.Seconds;
    }
    // Frames of each pose stay inside that pose's own pictures.
    for (float phase = -2.0f; phase < 4.0f; phase += 0.07f) {
        const int frame = Impostor::FrameFor(RunnerPose::Celebrating, phase, 0.0f);
        EXPECT_EQ(Impostor::FrameAt(frame).Pose, RunnerPose::Celebrating) << phase;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/fx/MeshFilter.h"
#include "engine/render/MeshData.h"
#include "engine/render/RunnerPose.h"

namespace {

using Engine::MeshShape;
using Engine::Render::MeshData;
using Engine::Render::PosePieces;
using Engine::Render::RunnerPiece;
using Engine::Render::RunnerPieceCount;
using Engine::Render::RunnerPose;
namespace Joints = Engine::Render::RunnerJoints;

using Triangle = std::array<float, 9>;

std::vector<Triangle> Triangles(const MeshData& mesh) {
    std::vector<Triangle> triangles;
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        Triangle t{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const glm::vec3 p = mesh.Vertices.at(mesh.Indices[i + corner]).Position;
            t[corner * 3] = p.x;
            t[corner * 3 + 1] = p.y;
            t[corner * 3 + 2] = p.z;
        }
        triangles.push_back(t);
    }
    return triangles;
}

// The pieces, put together again, are the figure: every triangle once, each
// in the piece its part moves with, and no vertex a piece does not use.
TEST(RunnerPieceTest, ThePiecesOfEachCutMakeUpTheWholeFigure) {
    for (const MeshData& figure :
         {Engine::Render::MakeShape(MeshShape::Runner), Engine::Render::MakeMiddleRunner(),
          Engine::Render::MakeDistantRunner()}) {
        std::vector<Triangle> joined;
        for (std::size_t i = 0; i < RunnerPieceCount; ++i) {
            SCOPED_TRACE(i);
            const auto piece = static_cast<RunnerPiece>(i);
            const MeshData mesh = Engine::Render::PieceOfFigure(figure, piece);
            ASSERT_FALSE(mesh.Indices.empty());
            std::vector<bool> used(mesh.Vertices.size(), false);
            for (const std::uint32_t index : mesh.Indices) {
                ASSERT_LT(index, mesh.Vertices.size());
                used[index] = true;
            }
            EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
            for (const auto& vertex : mesh.Vertices) {
                const auto part = static_cast<Engine::Render::RunnerPart>(
                    static_cast<int>(vertex.Extra.x + 0.5f));
                ASSERT_EQ(Engine::Render::PieceOf(part), piece);
            }
            const std::vector<Triangle> own = Triangles(mesh);
            joined.insert(joined.end(), own.begin(), own.end());
        }
        std::vector<Triangle> whole = Triangles(figure);
        std::sort(whole.begin(), whole.end());
        std::sort(joined.begin(), joined.end());
        EXPECT_EQ(joined, whole);
    }
}

glm::vec3 Place(const glm::mat4& piece, glm::vec3 p) {
    return glm::vec3(piece * glm::vec4(p, 1.0f));
}

// In every pose the limbs stay on the trunk, each piece is only turned and
// moved (its normals turn with the same matrix), and the figure never bobs
// further than its bounds allow.
TEST(RunnerPieceTest, EveryPoseKeepsTheLimbsOnTheirJointsAndThePiecesRigid) {
    for (const RunnerPose pose : {RunnerPose::Standing, RunnerPose::Running, RunnerPose::Jumping,
                                  RunnerPose::Celebrating}) {
        for (int step = 0; step < 40; ++step) {
            const float phase = static_cast<float>(step) * 0.0625f;
            SCOPED_TRACE(std::to_string(static_cast<int>(pose)) + " at " + std::to_string(phase));
            const auto pieces = PosePieces(pose, phase, phase * 0.1f);
            const glm::mat4& trunk = pieces[static_cast<std::size_t>(RunnerPiece::Trunk)];
            const auto at = [&](RunnerPiece piece, glm::vec3 joint) {
                return Place(pieces[static_cast<std::size_t>(piece)], joint);
            };
            const float bob = Place(trunk, Joints::Hips).y - Joints::Hips.y;
            EXPECT_NEAR(Place(trunk, Joints::Hips).x, Joints::Hips.x, 1e-6f);
            EXPECT_LE(std::abs(bob), Engine::Render::RunnerBob + 1e-6f);
            const std::tuple<RunnerPiece, glm::vec3, glm::vec3> joints[] = {
                {RunnerPiece::LeftArm, Joints::LeftShoulder, Place(trunk, Joints::LeftShoulder)},
                {RunnerPiece::RightArm, Joints::RightShoulder, Place(trunk, Joints::RightShoulder)},
                // The legs do not lean with the trunk: their hips only bob.
                {RunnerPiece::LeftLeg, Joints::LeftHip, Joints::LeftHip + glm::vec3(0, bob, 0)},
                {RunnerPiece::RightLeg, Joints::RightHip, Joints::RightHip + glm::vec3(0, bob, 0)},
            };
            for (const auto& [piece, joint, expected] : joints) {
                EXPECT_LT(glm::distance(at(piece, joint), expected), 1e-5f)
                    << static_cast<int>(piece);
            }
            for (const glm::mat4& piece : pieces) {
                const glm::mat3 turn(piece);
                const glm::mat3 square = glm::transpose(turn) * turn;
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        ASSERT_NEAR(square[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
                    }
                }
                ASSERT_NEAR(glm::determinant(turn), 1.0f, 1e-5f);
                ASSERT_EQ(piece[0][3] + piece[1][3] + piece[2][3], 0.0f);
                ASSERT_EQ(piece[3][3], 1.0f);
            }
        }
    }
}

// Where the ends of the limbs go: a runner's hands and feet swing to and fro
// against each other, a celebrating figure holds its hands up and out, and a
// standing one lets them hang.
TEST(RunnerPieceTest, HandsAndFeetGoWhereThePoseSays) {
    const glm::vec3 hand{0.0f, -0.30f, 0.0f};
    const glm::vec3 foot{0.0f, -0.40f, 0.0f};
    struct Ends {
        glm::vec3 LeftHand, RightHand, LeftFoot, RightFoot;
    };
    const auto ends = [&](RunnerPose pose, float phase, float seconds) {
        const auto p = PosePieces(pose, phase, seconds);
        return Ends{Place(p[1], Joints::LeftShoulder + hand),
                    Place(p[2], Joints::RightShoulder + hand), Place(p[3], Joints::LeftHip + foot),
                    Place(p[4], Joints::RightHip + foot)};
    };
    // Forward is +z.
    const Ends stride = ends(RunnerPose::Running, 0.25f, 0.0f);
    EXPECT_GT(stride.LeftFoot.z, 0.2f);
    EXPECT_LT(stride.RightFoot.z, -0.2f);
    EXPECT_LT(stride.LeftHand.z, -0.1f);
    EXPECT_GT(stride.RightHand.z, 0.1f);
    const Ends other = ends(RunnerPose::Running, 0.75f, 0.0f);
    EXPECT_LT(other.LeftFoot.z, -0.2f);
    EXPECT_GT(other.RightFoot.z, 0.2f);
    // Feet pass each other mid-stride, with the figure at the top of its bob.
    const Ends passing = ends(RunnerPose::Running, 0.0f, 0.0f);
    EXPECT_NEAR(passing.LeftFoot.z, passing.RightFoot.z, 1e-5f);
    EXPECT_NEAR(passing.LeftFoot.y, 0.045f, 1e-5f);

    for (const float phase : {0.0f, 0.3f, 0.6f}) {
        const Ends cheer = ends(RunnerPose::Celebrating, phase, 0.0f);
        EXPECT_GT(cheer.LeftHand.y, Joints::LeftShoulder.y + 0.15f) << phase;
        EXPECT_GT(cheer.RightHand.y, Joints::RightShoulder.y + 0.15f) << phase;
        EXPECT_LT(cheer.LeftHand.x, Joints::LeftShoulder.x - 0.02f) << phase;
        EXPECT_GT(cheer.RightHand.x, Joints::RightShoulder.x + 0.02f) << phase;
    }
    // The celebration waves: its hands are not held still.
    EXPECT_GT(glm::distance(ends(RunnerPose::Celebrating, 0.125f, 0.0f).LeftHand,
                            ends(RunnerPose::Celebrating, 0.375f, 0.0f).LeftHand),
              0.05f);

    const Ends rest = ends(RunnerPose::Standing, 0.3f, 0.0f);
    EXPECT_LT(rest.LeftHand.y, Joints::LeftShoulder.y - 0.25f);
    EXPECT_LT(rest.LeftHand.x, Joints::LeftShoulder.x);
    EXPECT_NEAR(rest.LeftFoot.z, 0.0f, 1e-5f);

    // A jump throws the arms up and forward within a sixth of a second.
    EXPECT_LT(ends(RunnerPose::Jumping, 0.0f, 0.0f).LeftHand.y, Joints::LeftShoulder.y);
    const Ends jump = ends(RunnerPose::Jumping, 0.0f, 0.5f);
    EXPECT_GT(jump.LeftHand.y, Joints::LeftShoulder.y + 0.15f);
    EXPECT_GT(jump.RightHand.z, 0.0f);
    EXPECT_GT(jump.LeftFoot.z, 0.2f);
}

}  // namespace

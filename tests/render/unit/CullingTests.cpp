#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <random>

#include "engine/fx/MeshFilter.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshData.h"

namespace {

using Engine::MeshShape;
using Engine::Render::BoundingSphere;
using Engine::Render::Frustum;
using Engine::Render::MeshData;
using Engine::Render::RunnerPart;

// A camera as the game's: at the origin looking along +z (left-handed axes),
// 60 degrees high, a portrait picture, from 0.3 to 100 units.
Frustum PortraitView() {
    return Frustum(glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 100.0f));
}

// Half the width the picture shows at depth z.
float HalfWidthAt(float z) {
    return z * std::tan(glm::radians(30.0f)) * 540.0f / 960.0f;
}

TEST(FrustumTest, ASphereIsLeftOutOnlyWhenWhollyOutsideTheView) {
    const Frustum view = PortraitView();
    const float edge = HalfWidthAt(20.0f);
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* What;
        BoundingSphere Sphere;
        bool Seen;
    };
    const Case cases[] = {
        {"ahead", {{0.0f, 0.0f, 20.0f}, 1.0f}, true},
        {"behind the camera", {{0.0f, 0.0f, -5.0f}, 1.0f}, false},
        {"behind but reaching past the near plane", {{0.0f, 0.0f, -0.5f}, 1.0f}, true},
        {"beyond the far plane", {{0.0f, 0.0f, 102.0f}, 1.0f}, false},
        {"clear of the left edge", {{-edge - 1.5f, 0.0f, 20.0f}, 1.0f}, false},
        {"centre beyond the left edge, reaching in", {{-edge - 0.5f, 0.0f, 20.0f}, 1.0f}, true},
        {"centre beyond the right edge, reaching in", {{edge + 0.5f, 0.0f, 20.0f}, 1.0f}, true},
        {"clear of the top", {{0.0f, 20.0f, 20.0f}, 1.0f}, false},
        {"a broken transform", {{std::nanf(""), 0.0f, 20.0f}, 1.0f}, true},
        {"an endless sphere", {{0.0f, 0.0f, -50.0f}, inf}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.Sees(c.Sphere), c.Seen) << c.What;
    }
}

TEST(FrustumTest, AMovedSphereGrowsWithTheLargestScale) {
    const glm::mat4 model =
        glm::scale(glm::translate(glm::mat4(1.0f), {1.0f, 2.0f, 3.0f}), {1.0f, 3.0f, 0.5f});
    const BoundingSphere moved = Engine::Render::Transformed({{0.0f, 1.0f, 0.0f}, 2.0f}, model);
    EXPECT_NEAR(moved.Centre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.Centre.y, 5.0f, 1e-5f);
    EXPECT_NEAR(moved.Centre.z, 3.0f, 1e-5f);
    EXPECT_NEAR(moved.Radius, 6.0f, 1e-5f);
}

// Where the runner's vertex shader turns its limbs and leans its upper body.
glm::vec3 JointOf(RunnerPart part) {
    switch (part) {
        case RunnerPart::LeftArm:
            return {-0.2f, 0.66f, 0.0f};
        case RunnerPart::RightArm:
            return {0.2f, 0.66f, 0.0f};
        case RunnerPart::LeftLeg:
            return {-0.085f, 0.40f, 0.0f};
        case RunnerPart::RightLeg:
            return {0.085f, 0.40f, 0.0f};
        default:
            return {0.0f, 0.0f, 0.0f};
    }
}

// Every static shape lies in its sphere; the runner does in any pose: each
// limb turned any way about its joint, the upper body leant any way about the
// hips, and the whole bobbed up or down as far as a pose goes.
TEST(ShapeBoundsTest, EveryShapeStaysInItsSphereAndTheRunnerInAnyPose) {
    for (const auto& named : Engine::MeshShapeNames) {
        SCOPED_TRACE(std::string(named.Name));
        const BoundingSphere bounds = Engine::Render::ShapeBounds(named.Value);
        for (const auto& vertex : Engine::Render::MakeShape(named.Value).Vertices) {
            ASSERT_LE(glm::distance(vertex.Position, bounds.Centre), bounds.Radius + 1e-5f);
        }
    }
    const BoundingSphere bounds = Engine::Render::ShapeBounds(MeshShape::Runner);
    // Not so loose that culling no longer works: the figure is about 1 high.
    EXPECT_LT(bounds.Radius, 1.0f);
    const glm::vec3 hips{0.0f, 0.40f, 0.0f};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto anyTurn = [&] {
        return glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
    };
    for (const MeshData& figure :
         {Engine::Render::MakeShape(MeshShape::Runner), Engine::Render::MakeMiddleRunner(),
          Engine::Render::MakeDistantRunner()}) {
        for (int pose = 0; pose < 200; ++pose) {
            const glm::quat limbs[4] = {anyTurn(), anyTurn(), anyTurn(), anyTurn()};
            const glm::quat lean = anyTurn();
            const float bob = pose % 2 == 0 ? 0.09f : -0.09f;
            for (const auto& vertex : figure.Vertices) {
                const auto part = static_cast<RunnerPart>(static_cast<int>(vertex.Extra.x + 0.5f));
                glm::vec3 p = vertex.Position;
                if (part >= RunnerPart::LeftArm) {
                    const glm::vec3 joint = JointOf(part);
                    p = joint + limbs[static_cast<int>(part) - 2] * (p - joint);
                }
                if (part <= RunnerPart::RightArm) {
                    p = hips + lean * (p - hips);
                }
                p.y += bob;
                ASSERT_LE(glm::distance(p, bounds.Centre), bounds.Radius + 1e-5f)
                    << "pose " << pose << ", part " << static_cast<int>(part);
            }
        }
    }
}

// The cheaper figures stand in for the full one from afar: the same parts,
// as large, with far fewer triangles.
TEST(ShapeBoundsTest, TheDistantRunnerIsTheRunnerCutCoarser) {
    const MeshData full = Engine::Render::MakeShape(MeshShape::Runner);
    const MeshData middle = Engine::Render::MakeMiddleRunner();
    const MeshData distant = Engine::Render::MakeDistantRunner();
    EXPECT_LT(distant.Indices.size() * 2, middle.Indices.size());
    EXPECT_LT(middle.Indices.size() * 3, full.Indices.size() * 2);
    const auto extent = [](const MeshData& mesh, RunnerPart part) {
        glm::vec3 low(1e9f), high(-1e9f);
        for (const auto& vertex : mesh.Vertices) {
            if (static_cast<int>(vertex.Extra.x + 0.5f) == static_cast<int>(part)) {
                low = glm::min(low, vertex.Position);
                high = glm::max(high, vertex.Position);
            }
        }
        return std::pair(low, high);
    };
    for (const MeshData* cut : {&middle, &distant}) {
        for (int part = 0; part <= static_cast<int>(RunnerPart::RightLeg); ++part) {
            SCOPED_TRACE(part);
            const auto [fullLow, fullHigh] = extent(full, static_cast<RunnerPart>(part));
            const auto [low, high] = extent(*cut, static_cast<RunnerPart>(part));
            // Coarser rings cut a little off the round sides, never the ends.
            EXPECT_NEAR(low.y, fullLow.y, 1e-4f);
            EXPECT_NEAR(high.y, fullHigh.y, 1e-4f);
            EXPECT_NEAR(high.x - low.x, fullHigh.x - fullLow.x, 0.1f * (fullHigh.x - fullLow.x));
        }
    }
}

}  // namespace

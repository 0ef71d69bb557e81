/*
 * Checks the generated meshes, the choice of a pose from a clip's name, the loading of a shape
 * from a scene file, and the length the frame clock gives a frame. The mesh tests build their
 * shapes afresh through MakeShape and measure the raw vertices and indices, so they need no
 * graphics device. The loading test goes the whole way through a real file: it writes scene.json
 * to a temporary folder and lets a Runtime read it. The clock test runs against real time and
 * sleeps between two calls. No test leaves state behind for another, so their order does not
 * matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/files/ContentError.h"
#include "engine/fx/MeshFilter.h"
#include "engine/render/FrameClock.h"
#include "engine/render/MeshData.h"
#include "engine/render/RunnerPose.h"

namespace {

using Engine::MeshShape;
using Engine::Render::MakeShape;
using Engine::Render::MeshData;

// Takes the middle of the bounding box, not the mean of the vertices, so rings packed closely at
// one end do not pull it aside. The bounds start inside out at 1e9 and -1e9, so the first vertex
// sets both.
glm::vec3 Centre(const MeshData& mesh) {
    glm::vec3 low(1e9f), high(-1e9f);
    for (const auto& vertex : mesh.Vertices) {
        low = glm::min(low, vertex.Position);
        high = glm::max(high, vertex.Position);
    }
    return (low + high) * 0.5f;
}

TEST(ShapeTest, EveryShapeIsWellFormedAndTheRoundOnesFaceOutwards) {
    for (const auto& named : Engine::MeshShapeNames) {
        SCOPED_TRACE(std::string(named.Name));
        const MeshData mesh = MakeShape(named.Value);
        ASSERT_FALSE(mesh.Indices.empty());
        // Indices come in threes; the loop below reads i + 1 and i + 2 and relies on this.
        ASSERT_EQ(mesh.Indices.size() % 3, 0u);
        for (const std::uint32_t index : mesh.Indices) {
            // Fatal on failure, because the winding loop indexes Vertices with these numbers.
            ASSERT_LT(index, mesh.Vertices.size());
        }
        for (const auto& vertex : mesh.Vertices) {
            ASSERT_NEAR(glm::length(vertex.Normal), 1.0f, 1e-3f);
        }
        const bool closed = named.Value == MeshShape::Box || named.Value == MeshShape::Sphere ||
                            named.Value == MeshShape::Capsule || named.Value == MeshShape::Cylinder;
        const glm::vec3 centre = Centre(mesh);
        int outward = 0;
        int inward = 0;
        for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
            const glm::vec3 a = mesh.Vertices[mesh.Indices[i]].Position;
            const glm::vec3 b = mesh.Vertices[mesh.Indices[i + 1]].Position;
            const glm::vec3 c = mesh.Vertices[mesh.Indices[i + 2]].Position;
            // The cross product points to the side the winding a, b, c faces, and its length is
            // twice the triangle's area.
            const glm::vec3 face = glm::cross(b - a, c - a);
            // A triangle with no area, such as one whose corners meet in a point, faces nowhere.
            // Its dot product would be 0 and would count as inward.
            if (glm::length(face) < 1e-9f) {
                continue;
            }
            // Flat shapes face their normal; closed ones away from their centre.
            const glm::vec3 out =
                closed ? (a + b + c) / 3.0f - centre : mesh.Vertices[mesh.Indices[i]].Normal;
            (glm::dot(face, out) > 0.0f ? outward : inward)++;
            // A triangle's winding agrees with the normals of its corners.
            EXPECT_GT(glm::dot(face, mesh.Vertices[mesh.Indices[i]].Normal), -1e-6f);
        }
        EXPECT_EQ(inward, 0);
        // Without this a mesh made of nothing but skipped triangles would pass.
        EXPECT_GT(outward, 0);
    }
}

TEST(ShapeTest, SizesAreThoseOfAUnitObject) {
    // Returns the lowest and highest corner of the shape's bounding box.
    const auto extent = [](MeshShape shape) {
        glm::vec3 low(1e9f), high(-1e9f);
        for (const auto& vertex : MakeShape(shape).Vertices) {
            low = glm::min(low, vertex.Position);
            high = glm::max(high, vertex.Position);
        }
        return std::make_pair(low, high);
    };
    const auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-3f; };
    // Each shape is checked at one corner only. A highest corner of 0.5 on every axis means a box
    // 1 wide about the origin, provided it is symmetric; the capsule's 1.0 in y likewise makes it
    // 2 high.
    EXPECT_TRUE(near(extent(MeshShape::Box).second, glm::vec3(0.5f)));
    EXPECT_TRUE(near(extent(MeshShape::Sphere).second, glm::vec3(0.5f)));
    EXPECT_TRUE(near(extent(MeshShape::Capsule).second, {0.5f, 1.0f, 0.5f}));
    EXPECT_TRUE(near(extent(MeshShape::Cylinder).first, {-0.5f, -1.0f, -0.5f}));
    EXPECT_TRUE(near(extent(MeshShape::Plane).second, {5.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(near(extent(MeshShape::Decal).second, {0.5f, 0.5f, 0.0f}));
    // The runner stands on the origin, about 1 high, with every part present.
    const auto [low, high] = extent(MeshShape::Runner);
    EXPECT_NEAR(low.y, 0.0f, 1e-3f);
    EXPECT_NEAR(high.y, 1.045f, 0.01f);
    std::set<int> parts;
    for (const auto& vertex : MakeShape(MeshShape::Runner).Vertices) {
        parts.insert(static_cast<int>(vertex.Extra.x));
    }
    // Comparing whole sets catches both a part that is absent and a part number outside 0 to 5.
    EXPECT_EQ(parts, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(RunnerPoseTest, ClipsAreMatchedByTheWordsInTheirNames) {
    using Engine::Render::PoseForClip;
    using Engine::Render::RunnerPose;
    // The clips show that a word may begin with either case ("Running", "run_fast") and may stand
    // later in the name ("Victory win"). A name with no known word, and the empty one, give
    // Standing.
    const std::pair<const char*, RunnerPose> cases[] = {
        {"Running", RunnerPose::Running},   {"run_fast", RunnerPose::Running},
        {"Jumping", RunnerPose::Jumping},   {"Flair", RunnerPose::Celebrating},
        {"Dance", RunnerPose::Celebrating}, {"Victory win", RunnerPose::Celebrating},
        {"Idle", RunnerPose::Standing},     {"", RunnerPose::Standing},
    };
    for (const auto& [clip, pose] : cases) {
        EXPECT_EQ(PoseForClip(clip), pose) << clip;
    }
}

TEST(MeshFilterTest, ContentNamesTheShapeAndAnUnknownOneIsAnErrorListingTheShapes) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qb-meshfilter-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // LoadScene opens the file. Each call replaces the earlier scene.
    const auto write = [&](const std::string& shape) {
        std::ofstream(folder / "scene.json")
            << R"({"objects": [{"name": "Ball", "components": [)"
            << R"({"type": "Engine.MeshFilter", "fields": {"shape": ")" << shape << R"("}}]}]})";
    };
    Engine::Runtime runtime;
    Engine::MeshFilter::RegisterTypes(runtime.Types());
    // Registering the same types a second time must be harmless; the load below still has to find
    // the component.
    Engine::MeshFilter::RegisterTypes(runtime.Types());
    runtime.SetContentFolder(folder);
    write("sphere");
    Engine::Scene& scene = runtime.LoadScene("scene.json");
    EXPECT_EQ(scene.FindObjectOfType<Engine::MeshFilter>()->Shape(), MeshShape::Sphere);
    write("cube");
    try {
        runtime.LoadScene("scene.json");
        // Reached only if the load returns. It records a failure without leaving the test, so the
        // folder is still removed.
        ADD_FAILURE() << "an unknown shape was accepted";
    } catch (const Engine::ContentError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("\"shape\" is \"cube\", expected one of"));
        EXPECT_THAT(error.what(), testing::HasSubstr("\"runner\""));
    }
    std::filesystem::remove_all(folder);
}

TEST(FrameClockTest, FirstFrameTakesTheTargetRateAndAStallIsCut) {
    Engine::Runtime runtime;
    runtime.GetTime().SetTargetFrameRate(30);
    Engine::Render::FrameClock clock;
    // There is no earlier frame to measure from, so the delta is one frame at the target rate,
    // here 1/30 s.
    EXPECT_DOUBLE_EQ(clock.NextDelta(runtime.GetTime()), 1.0 / 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_DOUBLE_EQ(clock.NextDelta(runtime.GetTime()), Engine::Render::FrameClock::LongestDelta);
    // Called straight after the last one, so the stall must not be counted again.
    EXPECT_LT(clock.NextDelta(runtime.GetTime()), 0.2);
}

}  // namespace

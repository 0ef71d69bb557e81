#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace Engine::Render {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

using RunnerJoints::Hips;
using RunnerJoints::LeftHip;
using RunnerJoints::LeftShoulder;
using RunnerJoints::RightHip;
using RunnerJoints::RightShoulder;

// The highest of the water's summed waves.
constexpr float WaveHeight = 0.07f + 0.035f + 0.015f;

std::uint32_t Next(const MeshData& mesh) {
    return static_cast<std::uint32_t>(mesh.Vertices.size());
}

void Quad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.Indices.insert(mesh.Indices.end(), {a, b, c, a, c, d});
}

// A grid in the xz plane, size across, facing up, with Extra from 0 to 1.
void AddGrid(MeshData& mesh, float size, int cells) {
    const std::uint32_t first = Next(mesh);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const glm::vec2 uv(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
            mesh.Vertices.push_back(
                {{(uv.x - 0.5f) * size, 0.0f, (uv.y - 0.5f) * size}, {0.0f, 1.0f, 0.0f}, uv});
        }
    }
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const std::uint32_t i =
                first + static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Counter-clockwise seen from above (+y), with x right and z forward.
            Quad(mesh, i, i + row, i + row + 1, i + 1);
        }
    }
}

void AddBox(MeshData& mesh) {
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes across the face, so that u x v = n.
        const glm::vec3 u = std::abs(n.y) > 0.5f
                                ? glm::vec3(1, 0, 0)
                                : glm::normalize(glm::cross(glm::vec3(0, 1, 0), n));
        const glm::vec3 v = glm::cross(n, u);
        const std::uint32_t first = Next(mesh);
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            mesh.Vertices.push_back({(n + u * c.x + v * c.y) * 0.5f, n, (c + 1.0f) * 0.5f});
        }
        Quad(mesh, first, first + 1, first + 2, first + 3);
    }
}

// A body of revolution about y: profile points (radius, height) from the
// bottom up, each with the normal's (outward, up) direction. Part goes to Extra.x.
struct ProfilePoint {
    float Radius;
    float Height;
    glm::vec2 Normal;
};

void AddLathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments,
              glm::vec3 offset = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f),
              float part = 0.0f, float mark = 0.0f) {
    const std::uint32_t first = Next(mesh);
    for (const ProfilePoint& point : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * Pi * static_cast<float>(s) / segments;
            const float c = std::cos(angle);
            const float si = std::sin(angle);
            const glm::vec3 position(point.Radius * c, point.Height, point.Radius * si);
            const glm::vec3 normal = glm::normalize(
                glm::vec3(point.Normal.x * c, point.Normal.y, point.Normal.x * si) / scale);
            mesh.Vertices.push_back({position * scale + offset, normal, {part, mark}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    // A ring of no radius is a pole: its triangles are fanned from one of its
    // vertices, and the halves of its quads that have no area are left out.
    const auto pole = [&](std::size_t p) { return std::abs(profile[p].Radius) < 1e-5f; };
    const auto at = [&](std::size_t p, int s) {
        return first + static_cast<std::uint32_t>(p) * row +
               (pole(p) ? 0u : static_cast<std::uint32_t>(s));
    };
    for (std::size_t p = 0; p + 1 < profile.size(); ++p) {
        for (int s = 0; s < segments; ++s) {
            // Angle grows from +x towards +z: seen from outside that turns
            // clockwise, so the ring above comes first.
            const std::uint32_t a = at(p, s);
            const std::uint32_t b = at(p + 1, s);
            const std::uint32_t c = at(p + 1, s + 1);
            const std::uint32_t d = at(p, s + 1);
            if (!pole(p + 1)) {
                mesh.Indices.insert(mesh.Indices.end(), {a, b, c});
            }
            if (!pole(p)) {
                mesh.Indices.insert(mesh.Indices.end(), {a, c, d});
            }
        }
    }
}

std::vector<ProfilePoint> SphereProfile(int rings, float radius, float centre, bool lower,
                                        bool upper) {
    std::vector<ProfilePoint> profile;
    const int from = lower ? 0 : rings / 2;
    const int to = upper ? rings : rings / 2;
    for (int r = from; r <= to; ++r) {
        const float angle = -Pi / 2 + Pi * static_cast<float>(r) / rings;
        profile.push_back({radius * std::cos(angle),
                           centre + radius * std::sin(angle),
                           {std::cos(angle), std::sin(angle)}});
    }
    return profile;
}

// Capsule profile along y: hemispheres of radius at bottom and top centres.
std::vector<ProfilePoint> CapsuleProfile(float radius, float bottom, float top, int rings) {
    std::vector<ProfilePoint> profile = SphereProfile(rings, radius, bottom, true, false);
    std::vector<ProfilePoint> upper = SphereProfile(rings, radius, top, false, true);
    profile.insert(profile.end(), upper.begin(), upper.end());
    return profile;
}

void AddDisc(MeshData& mesh, float height, bool up, int segments) {
    const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const std::uint32_t centre = Next(mesh);
    mesh.Vertices.push_back({{0.0f, height, 0.0f}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * Pi * static_cast<float>(s) / segments;
        mesh.Vertices.push_back({{0.5f * std::cos(angle), height, 0.5f * std::sin(angle)},
                                 normal,
                                 {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)}});
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
        // Angle grows from +x to +z, which is clockwise seen from above.
        if (up) {
            mesh.Indices.insert(mesh.Indices.end(), {centre, a + 1, a});
        } else {
            mesh.Indices.insert(mesh.Indices.end(), {centre, a, a + 1});
        }
    }
}

void AddCylinder(MeshData& mesh) {
    constexpr int Segments = 32;
    AddLathe(mesh, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, Segments);
    AddDisc(mesh, 1.0f, true, Segments);
    AddDisc(mesh, -1.0f, false, Segments);
}

// How finely the runner is cut: rings of each rounded end, segments around.
struct RunnerDetail {
    int BodyRings;
    int BodySegments;
    int HeadRings;
    int HeadSegments;
    int LimbRings;
    int LimbSegments;
    bool Eyes;
};

constexpr RunnerDetail NearRunner{6, 10, 7, 10, 4, 6, true};
// At a few dozen pixels tall the rounded ends and the sides need fewer cuts,
// but the eyes still show as a dark dot or two.
constexpr RunnerDetail MiddleRunner{4, 8, 6, 8, 2, 5, true};
// A figure a few dozen pixels tall: its outline and shading stay, while its
// rounded ends lose rings and its eyes, which are below a pixel by then.
constexpr RunnerDetail FarRunner{2, 6, 4, 6, 2, 4, false};

// A limb from a joint down to its end, posed about the joint.
void AddLimb(MeshData& mesh, glm::vec3 joint, float length, float radius, RunnerPart part,
             const RunnerDetail& detail) {
    AddLathe(mesh, CapsuleProfile(radius, -length + radius, -radius, detail.LimbRings),
             detail.LimbSegments, joint, glm::vec3(1.0f), static_cast<float>(part));
}

// A round little figure about 1 high: a bean body, a big head, stubby limbs.
// Few triangles (a crowd draws a thousand of them), smoothed by its normals.
void AddRunner(MeshData& mesh, const RunnerDetail& detail) {
    const auto body = static_cast<float>(RunnerPart::Body);
    const auto head = static_cast<float>(RunnerPart::Head);
    AddLathe(mesh, CapsuleProfile(0.17f, 0.42f, 0.60f, detail.BodyRings), detail.BodySegments,
             glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 0.85f), body);
    AddLathe(mesh, SphereProfile(detail.HeadRings, 0.155f, 0.0f, true, true), detail.HeadSegments,
             {0.0f, 0.89f, 0.0f}, glm::vec3(1.0f), head);
    // Eyes, marked in Extra.y for the shader to paint dark.
    for (const float side : {-1.0f, 1.0f}) {
        if (!detail.Eyes) {
            break;
        }
        AddLathe(mesh, SphereProfile(3, 0.03f, 0.0f, true, true), 4,
                 {side * 0.058f, 0.915f, 0.128f}, glm::vec3(1.0f, 1.25f, 0.8f), head, 1.0f);
    }
    AddLimb(mesh, LeftShoulder, 0.30f, 0.058f, RunnerPart::LeftArm, detail);
    AddLimb(mesh, RightShoulder, 0.30f, 0.058f, RunnerPart::RightArm, detail);
    AddLimb(mesh, LeftHip, 0.40f, 0.075f, RunnerPart::LeftLeg, detail);
    AddLimb(mesh, RightHip, 0.40f, 0.075f, RunnerPart::RightLeg, detail);
}

// How far from centre a runner's vertex can get in any pose. A limb turns
// rigidly about its joint, and the upper body, arms included, about the hips,
// so a vertex stays within its distance of the joint, and the joint within
// its distance of the hips; everything bobs on top.
float RunnerReach(const Vertex& vertex, glm::vec3 centre) {
    const auto part = static_cast<RunnerPart>(static_cast<int>(vertex.Extra.x + 0.5f));
    const glm::vec3 p = vertex.Position;
    float reach = 0.0f;
    switch (part) {
        case RunnerPart::LeftLeg:
        case RunnerPart::RightLeg: {
            const glm::vec3 joint = part == RunnerPart::LeftLeg ? LeftHip : RightHip;
            reach = glm::distance(centre, joint) + glm::distance(joint, p);
            break;
        }
        case RunnerPart::LeftArm:
        case RunnerPart::RightArm: {
            const glm::vec3 joint = part == RunnerPart::LeftArm ? LeftShoulder : RightShoulder;
            reach =
                glm::distance(centre, Hips) + glm::distance(Hips, joint) + glm::distance(joint, p);
            break;
        }
        case RunnerPart::Body:
        case RunnerPart::Head:
            reach = glm::distance(centre, Hips) + glm::distance(Hips, p);
            break;
    }
    return reach + RunnerBob;
}

void AddDecal(MeshData& mesh) {
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::uint32_t first = Next(mesh);
    for (const glm::vec2& c : corners) {
        mesh.Vertices.push_back({{c.x * 0.5f, c.y * 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f}, c});
    }
    // Facing -z: counter-clockwise seen from there.
    mesh.Indices.insert(mesh.Indices.end(),
                        {first, first + 2, first + 1, first, first + 3, first + 2});
}

}  // namespace

MeshData MakeShape(MeshShape shape) {
    MeshData mesh;
    switch (shape) {
        case MeshShape::Box:
            AddBox(mesh);
            break;
        case MeshShape::Sphere:
            AddLathe(mesh, SphereProfile(24, 0.5f, 0.0f, true, true), 32);
            break;
        case MeshShape::Capsule:
            AddLathe(mesh, CapsuleProfile(0.5f, -0.5f, 0.5f, 20), 32);
            break;
        case MeshShape::Cylinder:
            AddCylinder(mesh);
            break;
        case MeshShape::Plane:
            AddGrid(mesh, 10.0f, 1);
            break;
        case MeshShape::Water:
            AddGrid(mesh, 10.0f, 48);
            break;
        case MeshShape::Runner:
            AddRunner(mesh, NearRunner);
            break;
        case MeshShape::Decal:
            AddDecal(mesh);
            break;
    }
    return mesh;
}

RunnerPiece PieceOf(RunnerPart part) {
    switch (part) {
        case RunnerPart::LeftArm:
            return RunnerPiece::LeftArm;
        case RunnerPart::RightArm:
            return RunnerPiece::RightArm;
        case RunnerPart::LeftLeg:
            return RunnerPiece::LeftLeg;
        case RunnerPart::RightLeg:
            return RunnerPiece::RightLeg;
        case RunnerPart::Body:
        case RunnerPart::Head:
            break;
    }
    return RunnerPiece::Trunk;
}

MeshData PieceOfFigure(const MeshData& figure, RunnerPiece piece) {
    constexpr std::uint32_t Unused = ~std::uint32_t{0};
    std::vector<std::uint32_t> renumbered(figure.Vertices.size(), Unused);
    const auto inPiece = [&](std::uint32_t index) {
        const float part = figure.Vertices[index].Extra.x;
        return PieceOf(static_cast<RunnerPart>(static_cast<int>(part + 0.5f))) == piece;
    };
    MeshData mesh;
    for (std::size_t i = 0; i + 2 < figure.Indices.size(); i += 3) {
        // A triangle is one part's: the figure has no skin across its joints.
        if (!inPiece(figure.Indices[i])) {
            continue;
        }
        for (std::size_t corner = i; corner < i + 3; ++corner) {
            const std::uint32_t index = figure.Indices[corner];
            if (renumbered[index] == Unused) {
                renumbered[index] = Next(mesh);
                mesh.Vertices.push_back(figure.Vertices[index]);
            }
            mesh.Indices.push_back(renumbered[index]);
        }
    }
    return mesh;
}

MeshData MakeMiddleRunner() {
    MeshData mesh;
    AddRunner(mesh, MiddleRunner);
    return mesh;
}

MeshData MakeDistantRunner() {
    MeshData mesh;
    AddRunner(mesh, FarRunner);
    return mesh;
}

BoundingSphere ShapeBounds(MeshShape shape) {
    const MeshData mesh = MakeShape(shape);
    if (mesh.Vertices.empty()) {
        return {};
    }
    glm::vec3 low = mesh.Vertices.front().Position;
    glm::vec3 high = low;
    for (const Vertex& vertex : mesh.Vertices) {
        low = glm::min(low, vertex.Position);
        high = glm::max(high, vertex.Position);
    }
    BoundingSphere bounds{(low + high) * 0.5f, 0.0f};
    for (const Vertex& vertex : mesh.Vertices) {
        const float reach = shape == MeshShape::Runner
                                ? RunnerReach(vertex, bounds.Centre)
                                : glm::distance(bounds.Centre, vertex.Position);
        bounds.Radius = std::max(bounds.Radius, reach);
    }
    if (shape == MeshShape::Water) {
        bounds.Radius += WaveHeight;
    }
    return bounds;
}

MeshData MakeCornerQuad() {
    MeshData mesh;
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
        mesh.Vertices.push_back({{c.x, c.y, 0.0f}, {0.0f, 0.0f, 1.0f}, c});
    }
    mesh.Indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

}  // namespace Engine::Render

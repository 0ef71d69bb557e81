#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/CopyBatch.h"
#include "engine/render/CrowdBatch.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RunnerPose.h"
#include "engine/render/ShaderProgram.h"

namespace Engine::Render {

// Pictures of the runner for figures too small on screen to need their
// triangles. A crowd is hundreds of figures a few dozen pixels tall, and a
// software GL pays for every triangle on the CPU, however few pixels it
// covers: so each such figure is one square facing the camera, showing the
// runner as the full mesh looks from about that side (the nearest of 24) in
// about that pose (the nearest of 29).
//
// The pictures hold the figure's surface normals (and where its eyes are),
// not its colours: each figure is lit where it stands, in its own colour, glow
// and haze, as the finer cuts are.
namespace Impostor {

// The poses' pictures, one after another: standing, running, jumping and
// celebrating.
inline constexpr int StandingFrames = 2;
inline constexpr int RunningFrames = 8;
inline constexpr int JumpingFrames = 3;
// The celebration's wave and hop repeat every two cycles.
inline constexpr int CelebratingFrames = 16;
inline constexpr int FrameCount =
    StandingFrames + RunningFrames + JumpingFrames + CelebratingFrames;
// Sides the figure is seen from: around it every 45 degrees, and from 15, 35
// and 55 degrees above the ground.
inline constexpr int Headings = 8;
inline constexpr int Elevations = 3;
inline constexpr int ViewCount = Headings * Elevations;
// Pixels across a picture at its finest; each coarser level halves it.
inline constexpr int CellPixels = 64;
inline constexpr int Levels = 4;

struct Frame {
    RunnerPose Pose = RunnerPose::Standing;
    float Phase = 0.0f;
    float Seconds = 0.0f;
};

// The pose a frame shows.
Frame FrameAt(int frame);
// The frame nearest to a pose at phase (in cycles) after seconds in it.
int FrameFor(RunnerPose pose, float phase, float seconds);
// From the figure towards the camera, in the figure's own space, for a view.
glm::vec3 ViewDirection(int view);
// The view nearest to a direction towards the camera in the figure's space.
int ViewFor(glm::vec3 towardsCamera);

}  // namespace Impostor

// What the impostor shaders read for each corner of a figure's square.
struct ImpostorVertex {
    glm::vec3 Position{0.0f};
    glm::vec2 TexCoord{0.0f};
    // From the figure's middle towards the camera, in the world.
    glm::vec3 Facing{0.0f, 0.0f, -1.0f};
    std::uint32_t Color = 0;
    std::uint32_t Emission = 0;
};

// The figures' squares, drawn in one call, and the atlas of pictures they
// show, made from the finest cut on first use.
class CrowdImpostors {
  public:
    // Needs a current GL context; throws RenderError when a shader fails.
    // figure is the cut the pictures are made from, bounds its sphere.
    CrowdImpostors(const MeshData& figure, const BoundingSphere& bounds);

    // Makes the pictures on first use; false when the GL cannot draw them,
    // and then Build and Draw do nothing.
    bool Ready();

    // Places a square for each figure of both lists, those of then after
    // those of first, facing the camera at eye, and uploads them.
    void Build(const std::vector<RunnerFigure>& first, const std::vector<RunnerFigure>& then,
               glm::vec3 eye);
    // Draws count of the squares last built from first on, with the program
    // in use: binds the atlas to texture unit 0.
    void Draw(std::size_t first, std::size_t count);

    const ShaderProgram& Program() const { return program_; }

  private:
    void Bake();
    void FindOutlines(int width, int height);

    MeshData figure_;
    BoundingSphere bounds_;
    ShaderProgram program_;
    GlTexture atlas_;
    bool baked_ = false;
    // Each picture's figure in its cell, from (-1, -1) to (1, 1): left,
    // bottom, right, top.
    std::vector<glm::vec4> outlines_;
    std::vector<ImpostorVertex> corners_;
    CopyBatch copies_;
};

}  // namespace Engine::Render

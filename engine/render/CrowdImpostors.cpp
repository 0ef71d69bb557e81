/*
 * Draws runners as flat squares that show pictures of the figure made beforehand. Bake renders
 * each pose frame from each view into one atlas, a column per frame and a row per view, and
 * FindOutlines measures how much of each cell is covered. Build then picks the nearest picture for
 * each figure and writes a square turned to the eye, cut down to that outline; Draw shows a run of
 * those squares. FrameFor and ViewFor undo FrameAt and ViewDirection, so each pair must change
 * together. Ready bakes at most once, and without an atlas Build uploads nothing and Draw does
 * nothing.
 */
#include "engine/render/CrowdImpostors.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <numbers>

#include "engine/render/SceneShaders.h"

namespace Engine::Render {
namespace Impostor {
namespace {

constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;
constexpr float HeadingStep = 360.0f / Headings;
constexpr float LowestElevation = 15.0f;
// The rows of views lie at 15, 35, 55 degrees and so on above the level.
constexpr float ElevationStep = 20.0f;
// Jumping throws the arms up over its first sixth of a second (see PosePieces).
constexpr float JumpRise = 1.0f / 6.0f;

// The atlas columns run standing, running, jumping, celebrating; FrameAt and FrameFor both rely on
// this order.
constexpr int FirstRunning = StandingFrames;
constexpr int FirstJumping = FirstRunning + RunningFrames;
constexpr int FirstCelebrating = FirstJumping + JumpingFrames;

// The nearest of count frames over a repeating span of cycles.
int Nearest(float phase, float cycles, int count) {
    // With 8 frames to 1 cycle, phase 0.95 gives 7.6, rounds to 8 and wraps to frame 0; phase
    // -0.25 gives -2 and wraps to 6.
    const float at = phase / cycles * static_cast<float>(count);
    const float step = std::floor(at + 0.5f);
    const float wrapped = step - std::floor(step / static_cast<float>(count)) * count;
    // Float rounding at large phases could leave wrapped outside the frames, so the index is held
    // in range.
    return std::clamp(static_cast<int>(wrapped), 0, count - 1);
}

}  // namespace

Frame FrameAt(int frame) {
    frame = std::clamp(frame, 0, FrameCount - 1);
    if (frame < FirstRunning) {
        return {RunnerPose::Standing, static_cast<float>(frame) / StandingFrames, 0.0f};
    }
    if (frame < FirstJumping) {
        return {RunnerPose::Running, static_cast<float>(frame - FirstRunning) / RunningFrames,
                0.0f};
    }
    if (frame < FirstCelebrating) {
        // A jump's rise does not repeat, so its frames include both ends: the first is at 0
        // seconds, the last at a full sixth. The repeating poses divide by the whole count
        // instead, as their end is their first frame again.
        const float rise = static_cast<float>(frame - FirstJumping) / (JumpingFrames - 1);
        return {RunnerPose::Jumping, 0.0f, rise * JumpRise};
    }
    // The celebration repeats over two cycles, hence the 2 here and in FrameFor.
    return {RunnerPose::Celebrating,
            2.0f * static_cast<float>(frame - FirstCelebrating) / CelebratingFrames, 0.0f};
}

int FrameFor(RunnerPose pose, float phase, float seconds) {
    // Converting NaN or infinity to an int is undefined, so such a phase counts as the start of
    // the cycle.
    if (!std::isfinite(phase)) {
        phase = 0.0f;
    }
    switch (pose) {
        case RunnerPose::Running:
            return FirstRunning + Nearest(phase, 1.0f, RunningFrames);
        case RunnerPose::Jumping: {
            // Past the rise the jump holds its last frame, and so does a time that is not finite.
            // At 0.1 seconds rise is 0.6, which with 5 frames gives 2.4 and so the third.
            const float rise =
                std::isfinite(seconds) ? std::clamp(seconds / JumpRise, 0.0f, 1.0f) : 1.0f;
            return FirstJumping + static_cast<int>(std::floor(rise * (JumpingFrames - 1) + 0.5f));
        }
        case RunnerPose::Celebrating:
            return FirstCelebrating + Nearest(phase, 2.0f, CelebratingFrames);
        case RunnerPose::Standing:
            break;
    }
    // Standing comes here, and so would a pose value outside the enumeration.
    return Nearest(phase, 1.0f, StandingFrames);
}

glm::vec3 ViewDirection(int view) {
    view = std::clamp(view, 0, ViewCount - 1);
    const float heading = static_cast<float>(view % Headings) * HeadingStep * Degrees;
    // The whole-number division gives the row of elevations, the remainder above the heading
    // within it. View 0 is heading 0 at 15 degrees, about (0, 0.26, 0.97).
    const float elevation =
        (LowestElevation + static_cast<float>(view / Headings) * ElevationStep) * Degrees;
    return {std::cos(elevation) * std::sin(heading), std::sin(elevation),
            std::cos(elevation) * std::cos(heading)};
}

int ViewFor(glm::vec3 towardsCamera) {
    const float length = glm::length(towardsCamera);
    // Written as a negated test so that NaN is caught along with zero.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return 0;
    }
    const glm::vec3 t = towardsCamera / length;
    // x before z, because ViewDirection puts the sine of the heading in x and the cosine in z.
    const float heading = std::atan2(t.x, t.z) / Degrees;
    // Rounding can push t.y just past 1, where asin would give NaN.
    const float elevation = std::asin(std::clamp(t.y, -1.0f, 1.0f)) / Degrees;
    const int around = Nearest(heading, 360.0f, Headings);
    // An elevation of 50 gives 1.75 and rounds to row 2, at 55 degrees. A camera below the lowest
    // row uses row 0, one overhead the top row.
    const int up = std::clamp(
        static_cast<int>(std::floor((elevation - LowestElevation) / ElevationStep + 0.5f)), 0,
        Elevations - 1);
    return up * Headings + around;
}

}  // namespace Impostor

namespace {

// The camera's right and up for a square seen along -towardsCamera: the
// right stays level, and a view straight down keeps x as its right.
void Facing(glm::vec3 towardsCamera, glm::vec3& right, glm::vec3& up) {
    const glm::vec3 forward = -towardsCamera;
    // This shrinks to nothing as the view nears the vertical, where it no longer gives a
    // direction; hence the threshold below.
    const glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    const float length = glm::length(across);
    right = length > 1e-4f ? across / length : glm::vec3(1.0f, 0.0f, 0.0f);
    up = glm::cross(forward, right);
}

// Anticlockwise from the lower left as seen along the view; the index pattern in the constructor
// turns them clockwise, so the two must change together.
constexpr glm::vec2 Corners[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

}  // namespace

CrowdImpostors::CrowdImpostors(const MeshData& figure, const BoundingSphere& bounds)
    : figure_(figure),
      bounds_(bounds),
      program_("runner pictures", Shaders::ImpostorVertex, Shaders::ImpostorFragment),
      // Each square's corners clockwise on the screen, as the scene's front
      // faces are.
      copies_({0, 2, 1, 0, 3, 2}, 4) {
    copies_.Layout([] {
        constexpr auto stride = static_cast<GLsizei>(sizeof(ImpostorVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(ImpostorVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(ImpostorVertex, TexCoord)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(ImpostorVertex, Facing)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              BufferOffset(offsetof(ImpostorVertex, Color)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              BufferOffset(offsetof(ImpostorVertex, Emission)));
    });
    // The sampler reads texture unit 0, the unit Draw binds the atlas to. Draw does not choose a
    // program, so the right one must be in use before it is called.
    program_.Use();
    program_.Set("uAtlas", 0);
}

bool CrowdImpostors::Ready() {
    if (!baked_) {
        // Set before the attempt, so a GL that cannot draw the atlas is not asked again every
        // frame.
        baked_ = true;
        Bake();
    }
    return static_cast<bool>(atlas_);
}

// Every picture of the atlas at every level, drawn from the figure's finest
// cut into the level's cell, the view's camera looking at the figure's sphere
// from outside it. Puts back the framebuffer, viewport, clear colour, program
// and culling; leaves no atlas when the GL cannot draw into it.
void CrowdImpostors::Bake() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);

    using namespace Impostor;
    const int width = FrameCount * CellPixels;
    const int height = ViewCount * CellPixels;
    atlas_ = MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.Get());
    for (int level = 0; level < Levels; ++level) {
        // Each level halves the whole atlas, and Bake halves its cells alike, so a picture keeps
        // the same texture coordinates at every level.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width >> level, height >> level, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    // Texels blend within a level, which the pictures are made for (see
    // Shaders::ImpostorFragment); a level is never blended with the next.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The chain stops well before a 1x1 level unless Levels says otherwise; without this limit a
    // short chain would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Levels - 1);

    std::vector<RunnerFigure> cells;
    cells.reserve(static_cast<std::size_t>(FrameCount * ViewCount));
    for (int view = 0; view < ViewCount; ++view) {
        glm::vec3 right;
        glm::vec3 up;
        const glm::vec3 towards = ViewDirection(view);
        Facing(towards, right, up);
        // Rows: the view's right, up and forward.
        const glm::mat3 turn = glm::transpose(glm::mat3(right, up, -towards));
        glm::mat4 model(turn);
        // Moves the sphere's centre to the origin: the turned centre plus this offset is zero.
        model[3] = glm::vec4(turn * -bounds_.Centre, 1.0f);
        for (int frame = 0; frame < FrameCount; ++frame) {
            const Frame pose = FrameAt(frame);
            RunnerFigure cell;
            cell.Model = model;
            // The turn is a pure rotation, so it is its own inverse transpose.
            cell.Normal = turn;
            cell.Pose = pose.Pose;
            cell.Phase = pose.Phase;
            cell.Seconds = pose.Seconds;
            // Cells are stored view by view, so a picture's number is view * FrameCount + frame,
            // as in the drawing loop and outlines_.
            cells.push_back(cell);
        }
    }
    CrowdBatch batch(figure_);
    batch.Build(cells, {});
    const ShaderProgram bake("runner picture making", Shaders::ImpostorBakeVertex,
                             Shaders::ImpostorBakeFragment);
    bake.Use();
    bake.Set("uRadius", bounds_.Radius);

    GLuint target = 0;
    glGenFramebuffers(1, &target);
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // Both sides of each triangle are drawn, so winding plays no part in the pictures.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clearing obeys the depth mask, so writes must be on before glClear.
    glDepthMask(GL_TRUE);
    // No normal, nothing covered.
    glClearColor(0.5f, 0.5f, 0.0f, 0.0f);
    glClearDepth(1.0);
    bool complete = true;
    for (int level = 0; level < Levels && complete; ++level) {
        // WebGL wants every attachment of one size: a depth buffer per level.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width >> level,
                              height >> level);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_.Get(),
                               level);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!complete) {
            break;
        }
        glViewport(0, 0, width >> level, height >> level);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const int cell = CellPixels >> level;
        for (int view = 0; view < ViewCount; ++view) {
            for (int frame = 0; frame < FrameCount; ++frame) {
                // The viewport confines a figure to its own cell. With 64-pixel cells, frame 2 of
                // view 1 starts at (128, 64).
                glViewport(frame * cell, view * cell, cell, cell);
                batch.Draw(static_cast<std::size_t>(view * FrameCount + frame), 1);
            }
        }
        // The outlines are read back from the bound framebuffer, so this must happen while level 0
        // is still attached.
        if (level == 0) {
            FindOutlines(width, height);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &depth);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glUseProgram(static_cast<GLuint>(program));
    if (culling == GL_TRUE) {
        glEnable(GL_CULL_FACE);
    }
    // Dropping the atlas makes Ready return false from now on.
    if (!complete) {
        atlas_.Reset();
    }
}

// The rectangle each picture's figure covers at the finest level, a texel
// wider all round, so that a square need cover no more than that: most of a
// picture is the empty space around the figure.
void CrowdImpostors::FindOutlines(int width, int height) {
    using namespace Impostor;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows must follow each other without padding, as the indexing below assumes; a wider
    // alignment set elsewhere could add some.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // A picture with nothing covered keeps this zero outline, and its square shrinks to a point.
    outlines_.assign(static_cast<std::size_t>(FrameCount * ViewCount), glm::vec4(0.0f));
    for (int view = 0; view < ViewCount; ++view) {
        for (int frame = 0; frame < FrameCount; ++frame) {
            // Both start beyond the opposite end of the cell, so the first covered texel replaces
            // them; a high still at -1 means none was found.
            glm::ivec2 low(CellPixels);
            glm::ivec2 high(-1);
            for (int y = 0; y < CellPixels; ++y) {
                const std::size_t row = static_cast<std::size_t>(view * CellPixels + y) *
                                        static_cast<std::size_t>(width);
                for (int x = 0; x < CellPixels; ++x) {
                    const std::size_t at =
                        (row + static_cast<std::size_t>(frame * CellPixels + x)) * 4;
                    // The atlas was cleared to alpha 0, so any other alpha is part of the figure.
                    if (texels[at + 3] != 0) {
                        low = glm::min(low, glm::ivec2(x, y));
                        high = glm::max(high, glm::ivec2(x, y));
                    }
                }
            }
            if (high.x < 0) {
                continue;
            }
            const auto edge = [](int texel) {
                // Turns a texel edge into the square's -1 to 1: in a 64-pixel cell, edge 16
                // becomes -0.5. The clamp keeps the added margin inside the cell.
                return std::clamp(static_cast<float>(texel) / CellPixels * 2.0f - 1.0f, -1.0f,
                                  1.0f);
            };
            // high is the last covered texel, so its far edge is one on and the margin another.
            // Texels 10 to 53 of 64 give edges 9 and 55, about -0.72 and 0.72.
            outlines_[static_cast<std::size_t>(view * FrameCount + frame)] = {
                edge(low.x - 1), edge(low.y - 1), edge(high.x + 2), edge(high.y + 2)};
        }
    }
}

void CrowdImpostors::Build(const std::vector<RunnerFigure>& first,
                           const std::vector<RunnerFigure>& then, glm::vec3 eye) {
    const std::size_t figures = first.size() + then.size();
    corners_.resize(figures * 4);
    if (figures == 0) {
        return;
    }
    // Unless Ready ran earlier, the bake happens here. It also fills outlines_, so it must come
    // before the loop.
    if (!Ready()) {
        return;
    }
    using namespace Impostor;
    ImpostorVertex* out = corners_.data();
    for (const std::vector<RunnerFigure>* list : {&first, &then}) {
        for (const RunnerFigure& figure : *list) {
            const BoundingSphere sphere = Transformed(bounds_, figure.Model);
            glm::vec3 towards = eye - sphere.Centre;
            const float distance = glm::length(towards);
            // With the eye at the sphere's centre there is no direction to take, so a fixed one
            // avoids dividing by zero.
            towards = distance > 1e-6f ? towards / distance : glm::vec3(0.0f, 0.0f, -1.0f);
            // The direction in the figure's own space: its normal matrix is
            // its turn over its scale.
            const int view = ViewFor(glm::transpose(figure.Normal) * towards);
            const int frame = FrameFor(figure.Pose, figure.Phase, figure.Seconds);
            glm::vec3 right;
            glm::vec3 up;
            Facing(towards, right, up);
            const glm::vec4& outline =
                outlines_[static_cast<std::size_t>(view * FrameCount + frame)];
            for (const glm::vec2 side : Corners) {
                // The sign only chooses which edge of the outline to use; the outline holds left,
                // bottom, right and top.
                const glm::vec2 corner(side.x < 0.0f ? outline.x : outline.z,
                                       side.y < 0.0f ? outline.y : outline.w);
                ImpostorVertex& vertex = *out++;
                vertex.Position =
                    sphere.Centre + (right * corner.x + up * corner.y) * sphere.Radius;
                // The same corner serves place and picture, so trimming the square does not
                // stretch the figure. Frame 3 of 10 with corner.x 0.5 gives (3 + 0.75) / 10 =
                // 0.375.
                vertex.TexCoord = {(static_cast<float>(frame) + (corner.x + 1.0f) * 0.5f) /
                                       static_cast<float>(FrameCount),
                                   (static_cast<float>(view) + (corner.y + 1.0f) * 0.5f) /
                                       static_cast<float>(ViewCount)};
                // All four corners carry the same direction, so it stays constant across the
                // square.
                vertex.Facing = towards;
                vertex.Color = figure.Color;
                vertex.Emission = figure.Emission;
            }
        }
    }
    copies_.Upload(corners_.data(), corners_.size() * sizeof(ImpostorVertex), figures);
}

void CrowdImpostors::Draw(std::size_t first, std::size_t count) {
    // The atlas is absent both before the first bake and after a failed one, when no squares were
    // uploaded.
    if (count == 0 || !atlas_) {
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.Get());
    copies_.Draw(first, count);
}

}  // namespace Engine::Render

#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/fx/MeshFilter.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Instances.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RunnerPose.h"
#include "engine/render/ShaderProgram.h"

namespace Engine {
class Camera;
class Scene;
class SceneObject;
class MeshRenderer;
class Transform;
}  // namespace Engine

namespace Engine::Render {

// Draws the scene's 3D part as its main camera sees it: the sky, every mesh
// renderer with the built-in shape of its MeshFilter (all copies of a shape in
// one call), the runner figures posed by their animation controllers (a call
// for each piece of the figure, all figures at once) with a blob shadow under
// each, the water, the decals and the particles.
//
// What lies wholly outside the camera's view is left out before it is
// uploaded: each copy by a sphere around its shape in any pose, each shadow
// and particle by its own; so a frame costs what is on screen, however many
// agents are behind the camera or beside the picture.
//
// Colours come from the material: "_Color" (white when absent, its alpha
// making the object see-through) and "_EmissionColor" (light of its own).
class SceneRenderer {
  public:
    // Needs a current GL 3.3 context; throws RenderError when a shader fails.
    SceneRenderer();

    // Off draws each copy with a call of its own, to check that instancing
    // changes nothing of the picture.
    void SetInstancing(bool on) { instancing_ = on; }

    // Into the bound framebuffer, of pixels size. Without a camera only the
    // sky is drawn.
    void Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats);

  private:
    static constexpr std::size_t ShapeCount = 8;
    struct Batches {
        std::array<std::vector<ObjectInstance>, ShapeCount> Opaque;
        std::array<std::vector<ObjectInstance>, ShapeCount> Clear;
        // Runners small on screen, drawn with the cheaper figures.
        std::vector<ObjectInstance> MiddleOpaque;
        std::vector<ObjectInstance> MiddleClear;
        std::vector<ObjectInstance> DistantOpaque;
        std::vector<ObjectInstance> DistantClear;
        std::vector<SpriteInstance> Shadows;
        std::vector<SpriteInstance> Particles;
        void Reset();
    };

    void Collect(const Scene& scene, const Frustum& view, RenderStats& stats);
    void AddRenderer(const SceneObject& object, const MeshRenderer& renderer, int index,
                     const Frustum& view, RenderStats& stats);
    void AddShadow(const Transform& transform, glm::vec3 feet, const Frustum& view);
    using Pieces = std::array<std::unique_ptr<GpuMesh>, RunnerPieceCount>;
    void DrawObjects(std::array<std::vector<ObjectInstance>, ShapeCount>& lists,
                     const std::vector<ObjectInstance>& middle,
                     const std::vector<ObjectInstance>& distant, RenderStats& stats);
    void DrawRunners(Pieces& pieces, const std::vector<ObjectInstance>& figures,
                     RenderStats& stats);
    void DrawSprites(GpuMesh& mesh, const std::vector<SpriteInstance>& sprites, RenderStats& stats);
    void DrawBatch(GpuMesh& mesh, const void* data, std::size_t stride, std::size_t count,
                   RenderStats& stats);
    void WarnOnce(const std::string& message);

    ShaderProgram objects_;
    ShaderProgram sky_;
    ShaderProgram decals_;
    ShaderProgram shadows_;
    ShaderProgram particles_;
    std::vector<std::unique_ptr<GpuMesh>> shapes_;
    std::array<BoundingSphere, ShapeCount> bounds_{};
    // This frame's camera position, and how many pixels tall a thing one
    // unit high is at one unit from it.
    glm::vec3 eye_{0.0f};
    float pixelsAtUnitDistance_ = 0.0f;
    GpuMesh shadowQuad_;
    GpuMesh particleQuad_;
    // The runner's pieces in each cut, each drawn for all figures at once.
    Pieces nearRunner_;
    Pieces middleRunner_;
    Pieces distantRunner_;
    // One piece of each figure, where its pose puts it.
    std::vector<ObjectInstance> posed_;
    GlVertexArray empty_;
    Batches batches_;
    bool instancing_ = true;
    std::set<std::string> warned_;
};

}  // namespace Engine::Render

#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/MeshFilter.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Instances.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

namespace Engine {
class Camera;
class Scene;
class SceneObject;
class MeshRenderer;
}  // namespace Engine

namespace Engine::Render {

// Draws the scene's 3D part as its main camera sees it: the sky, every mesh
// renderer with the built-in shape of its MeshFilter (all copies of a shape in
// one call), the runner figures posed by their animation controllers with a
// blob shadow under each, the water, the decals and the particles.
//
// Colours come from the material: "_Color" (white when absent, its alpha
// making the object see-through) and "_EmissionColor" (light of its own).
class SceneRenderer {
  public:
    // Needs a current GL 3.3 context; throws RenderError when a shader fails.
    SceneRenderer();

    // Off draws each copy with a call of its own: the baseline the crowd
    // benchmark measures instancing against.
    void SetInstancing(bool on) { instancing_ = on; }

    // Into the bound framebuffer, of pixels size. Without a camera only the
    // sky is drawn.
    void Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats);

  private:
    static constexpr std::size_t ShapeCount = 8;
    struct Batches {
        std::array<std::vector<ObjectInstance>, ShapeCount> Opaque;
        std::array<std::vector<ObjectInstance>, ShapeCount> Clear;
        std::vector<SpriteInstance> Shadows;
        std::vector<SpriteInstance> Particles;
        void Reset();
    };

    void Collect(const Scene& scene, RenderStats& stats);
    void AddRenderer(const SceneObject& object, const MeshRenderer& renderer, int index,
                     RenderStats& stats);
    void DrawObjects(std::array<std::vector<ObjectInstance>, ShapeCount>& lists,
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
    GpuMesh shadowQuad_;
    GpuMesh particleQuad_;
    GlVertexArray empty_;
    Batches batches_;
    bool instancing_ = true;
    std::set<std::string> warned_;
};

}  // namespace Engine::Render

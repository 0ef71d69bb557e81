#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fx/MeshFilter.h"
#include "engine/render/CrowdBatch.h"
#include "engine/render/CrowdImpostors.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Instances.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RunnerPose.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteBatch.h"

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
// one call), the runner figures posed by their animation controllers (the
// large ones as meshes, see CrowdBatch, the rest as pictures, see
// CrowdImpostors, each in one call) with a blob shadow under each, the water,
// the decals and the particles.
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

    // Off draws each copy, and each figure, with a call of its own, to check
    // that batching changes nothing of the picture.
    void SetInstancing(bool on) { instancing_ = on; }

    // Into the bound framebuffer, of pixels size. Without a camera only the
    // sky is drawn.
    void Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats);

  private:
    static constexpr std::size_t ShapeCount = 8;
    static constexpr std::size_t RunnerCuts = 2;
    struct Batches {
        std::array<std::vector<ObjectInstance>, ShapeCount> Opaque;
        std::array<std::vector<ObjectInstance>, ShapeCount> Clear;
        // The runners by cut: the mesh, then the pictures.
        std::array<std::vector<RunnerFigure>, RunnerCuts> FiguresOpaque;
        std::array<std::vector<RunnerFigure>, RunnerCuts> FiguresClear;
        std::vector<SpriteInstance> Shadows;
        std::vector<SpriteInstance> Particles;
        void Reset();
    };

    void Collect(const Scene& scene, const Frustum& view, RenderStats& stats);
    void AddRenderer(const SceneObject& object, const MeshRenderer& renderer, int index,
                     const Frustum& view, RenderStats& stats);
    void AddShadow(const Transform& transform, glm::vec3 feet, const Frustum& view);
    void AddRunner(const SceneObject& object, const ObjectInstance& instance,
                   const BoundingSphere& sphere, RenderStats& stats);
    // The pose a clip's name shows, worked out once per name.
    RunnerPose PoseOf(const std::string& clip);
    void SetScene(const ShaderProgram& program, const glm::mat4& viewProjection, float time) const;
    void DrawObjects(std::array<std::vector<ObjectInstance>, ShapeCount>& lists, bool clear,
                     RenderStats& stats);
    void DrawRunners(bool clear, RenderStats& stats);
    void DrawSprites(SpriteBatch& batch, const std::vector<SpriteInstance>& sprites,
                     RenderStats& stats);
    void DrawBatch(GpuMesh& mesh, const void* data, std::size_t stride, std::size_t count,
                   RenderStats& stats);
    void WarnOnce(const std::string& message);

    ShaderProgram objects_;
    ShaderProgram crowd_;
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
    // This frame's game time, for figures without an animation of their own.
    float time_ = 0.0f;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    static constexpr std::size_t MostRememberedClips = 256;
    std::unordered_map<std::string, RunnerPose, NameHash, std::equal_to<>> poses_;
    SpriteBatch shadowSprites_;
    SpriteBatch particleSprites_;
    // The runners drawn as meshes, and those drawn as pictures.
    std::unique_ptr<CrowdBatch> runners_;
    std::unique_ptr<CrowdImpostors> impostors_;
    GlVertexArray empty_;
    Batches batches_;
    bool instancing_ = true;
    std::set<std::string> warned_;
};

}  // namespace Engine::Render

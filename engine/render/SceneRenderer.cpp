/*
 * Draws one frame of a scene in two stages. Draw sets the camera values and has Collect sort what
 * the camera sees into per-shape lists of instances, runner figures, shadows and particles; the
 * passes then draw those lists. The order is sky, opaque figures and shapes, decals and shadows,
 * clear figures and shapes, then particles, and each pass relies on the blend, depth and culling
 * state left by the one before. Figures are uploaded once a frame and drawn by range, so their
 * lists must not change between that upload and the clear pass.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/AnimationController.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/RunnerPose.h"
#include "engine/render/SceneShaders.h"

namespace Engine::Render {
namespace {

// The look of the world: a bright day under a clear sky.
constexpr glm::vec3 Zenith{0.30f, 0.66f, 0.93f};
// Also the clear colour and the fog colour, so that fogged things fade into the same tone as the
// foot of the sky. Change it here and all three follow.
constexpr glm::vec3 Horizon{0.80f, 0.92f, 0.99f};
constexpr glm::vec3 LightColor{1.05f, 0.98f, 0.90f};
constexpr glm::vec3 SkyLight{0.30f, 0.38f, 0.50f};
constexpr glm::vec3 GroundLight{0.22f, 0.19f, 0.16f};
constexpr glm::vec3 ShadowColor{0.05f, 0.08f, 0.16f};
constexpr float FogDensity = 0.009f;
// Towards the light: high, from behind the usual camera's left shoulder.
const glm::vec3 LightDirection = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));

// For a figure of scale 1 standing on its ground; AddShadow shrinks and fades it with height.
constexpr float ShadowRadius = 0.34f;
constexpr float ShadowStrength = 0.42f;
// Below this many pixels across its sphere (a figure of about 85 pixels
// tall, taller than any of a crowd in the game's view) a runner is drawn as a
// picture (see CrowdImpostors): its cells are 64 pixels across the sphere at
// their finest, and blended texels keep a picture of up to about twice that
// as smooth as the mesh.
constexpr float PictureRunnerPixels = 140.0f;
// From the centre of a flat or camera-facing sprite of radius 1 to its corners.
constexpr float SpriteCorner = 1.4143f;

// The enum value is the index into bounds_, shapes_ and the per-shape lists. The constructor casts
// indices back to shapes, so the values must run from 0 without gaps.
std::size_t Slot(MeshShape shape) {
    return static_cast<std::size_t>(shape);
}

int KindOf(MeshShape shape) {
    switch (shape) {
        case MeshShape::Runner:
            return Shaders::KindRunner;
        case MeshShape::Water:
            return Shaders::KindWater;
        default:
            return Shaders::KindSolid;
    }
}

// The fallback stands in when the material has no such property.
glm::vec4 ColorOf(const Material& material, std::string_view property, glm::vec4 fallback) {
    const Color* color = material.FindColor(property);
    return color != nullptr ? color->ToVec4() : fallback;
}

// The same small spread for an object every frame and every run, so that a
// crowd does not move in lockstep and pictures stay the same.
float Variation(int index) {
    // Multiples of the golden ratio's fraction spread evenly however many there are: index 1 gives
    // 0.618, 2 gives 0.236, 3 gives 0.854, so neighbours land far apart.
    const float golden = 0.6180339887f;
    // The fraction left of a positive float is exact, as fmod's is.
    const float turns = static_cast<float>(index) * golden;
    return turns - std::floor(turns);
}

}  // namespace

// Clearing a vector keeps its capacity, so a steady scene stops allocating after the first frames.
void SceneRenderer::Batches::Reset() {
    for (auto& list : Opaque) {
        list.clear();
    }
    for (auto& list : Clear) {
        list.clear();
    }
    for (auto& list : FiguresOpaque) {
        list.clear();
    }
    for (auto& list : FiguresClear) {
        list.clear();
    }
    Shadows.clear();
    Particles.clear();
}

// Compiles the programs and builds the meshes, so a GL context has to be current already.
SceneRenderer::SceneRenderer()
    : objects_("objects", Shaders::ObjectVertex, Shaders::ObjectFragment),
      crowd_("crowd", Shaders::CrowdVertex, Shaders::ObjectFragment),
      sky_("sky", Shaders::SkyVertex, Shaders::SkyFragment),
      decals_("decals", Shaders::DecalVertex, Shaders::DecalFragment),
      shadows_("shadows", Shaders::ShadowVertex, Shaders::ShadowFragment),
      particles_("particles", Shaders::ParticleVertex, Shaders::ParticleFragment),
      empty_(MakeVertexArray()) {
    // The runner's slot holds null rather than being skipped, so that shapes_ stays indexed by
    // Slot. Its bounds are still worked out, for culling and for the pictures.
    for (std::size_t i = 0; i < ShapeCount; ++i) {
        const auto shape = static_cast<MeshShape>(i);
        // The runner is drawn by its pieces.
        shapes_.push_back(
            shape == MeshShape::Runner
                ? nullptr
                : std::make_unique<GpuMesh>(MakeShape(shape), InstanceLayout::Object));
        bounds_[i] = ShapeBounds(shape);
    }
    runners_ = std::make_unique<CrowdBatch>(MakeShape(MeshShape::Runner));
    // Must follow the loop, which fills in the bounds passed here.
    impostors_ = std::make_unique<CrowdImpostors>(MakeShape(MeshShape::Runner),
                                                  bounds_[Slot(MeshShape::Runner)]);
}

// Keyed by the whole text: two objects with the same problem but different names are each
// reported, while the same object is not reported again every frame.
void SceneRenderer::WarnOnce(const std::string& message) {
    if (warned_.insert(message).second) {
        Log::Warning(message);
    }
}

// Turns one mesh renderer into an instance in the list its shape and alpha call for, or into a
// figure by way of AddRunner. An object without a MeshFilter is warned about and counted nowhere.
void SceneRenderer::AddRenderer(const SceneObject& object, const MeshRenderer& renderer, int index,
                                const Frustum& view, RenderStats& stats) {
    const MeshFilter* filter = object.FindComponent<MeshFilter>();
    if (filter == nullptr) {
        WarnOnce(renderer.Mesh().IsEmpty()
                     ? "the mesh renderer of '" + object.Name() +
                           "' has no Engine.MeshFilter to say which shape it shows, so it is "
                           "not drawn"
                     : "the mesh file \"" + renderer.Mesh().Relative() + "\" of '" + object.Name() +
                           "' is not drawn: the renderer draws the built-in shapes of "
                           "Engine.MeshFilter only");
        return;
    }
    const MeshShape shape = filter->Shape();
    const Transform& transform = object.GetTransform();
    ObjectInstance instance;
    instance.Model = transform.LocalToWorldMatrix();
    // The shadow lies on the figure's ground, which a jump can take out of
    // the figure's own sphere: it is seen or not by itself.
    if (shape == MeshShape::Runner) {
        AddShadow(transform, glm::vec3(instance.Model[3]), view);
    }
    // The bounds are in the shape's own space, so the model matrix carries them into the world
    // before the test. The costlier normal matrix and material lookups wait until the object is
    // known to be seen.
    const BoundingSphere sphere = Transformed(bounds_[Slot(shape)], instance.Model);
    if (!view.Sees(sphere)) {
        ++stats.Culled;
        return;
    }
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(instance.Model));
    for (int column = 0; column < 3; ++column) {
        instance.NormalColumns[column] = glm::vec4(normal[column], 0.0f);
    }
    const Material& material = renderer.GetMaterial();
    // This alpha picks the pass: below 0.999 the object goes to the clear lists, which blend and
    // write no depth.
    instance.Color = ColorOf(material, "_Color", glm::vec4(1.0f));
    instance.Emission = ColorOf(material, "_EmissionColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // The only part of the pose set here. AddRunner reads it back as the figure's offset in phase.
    instance.Pose.z = Variation(index);
    ++stats.Objects;
    // Runners are counted as objects too, but leave here so that they never enter the per-shape
    // lists, whose slot for them has no mesh.
    if (shape == MeshShape::Runner) {
        AddRunner(object, instance, sphere, stats);
        return;
    }
    (instance.Color.a < 0.999f ? batches_.Clear : batches_.Opaque)[Slot(shape)].push_back(instance);
}

// Remembers the pose for each clip name, so the words in a name are matched once rather than per
// figure per frame.
RunnerPose SceneRenderer::PoseOf(const std::string& clip) {
    if (const auto known = poses_.find(std::string_view(clip)); known != poses_.end()) {
        return known->second;
    }
    // Content names its clips: a few dozen at most, unless something makes
    // names up as it goes, and then the memo starts over rather than grow.
    if (poses_.size() >= MostRememberedClips) {
        // Emptied before the new entry goes in, so the memo never holds more than
        // MostRememberedClips.
        poses_.clear();
    }
    const RunnerPose pose = PoseForClip(clip);
    poses_.emplace(clip, pose);
    return pose;
}

void SceneRenderer::AddRunner(const SceneObject& object, const ObjectInstance& instance,
                              const BoundingSphere& sphere, RenderStats& stats) {
    ++stats.Runners;
    // The controller is looked for from the object upwards first, and among its children only if
    // that finds none.
    const AnimationController* controller = object.FindComponentInParent<AnimationController>();
    // Declared outside the branch so that it lives as long as the raw pointer taken from it.
    Ref<AnimationController> below;
    if (controller == nullptr) {
        below = object.GetComponentInChildren<AnimationController>();
        controller = below.Get();
    }
    RunnerFigure figure;
    figure.Model = instance.Model;
    figure.Normal =
        glm::mat3(glm::vec3(instance.NormalColumns[0]), glm::vec3(instance.NormalColumns[1]),
                  glm::vec3(instance.NormalColumns[2]));
    figure.Color = PackColor(instance.Color);
    figure.Emission = PackColor(instance.Emission);
    // Without a controller in some state, the figure keeps its default pose and the game's time
    // drives it.
    float seconds = time_;
    if (controller != nullptr && !controller->CurrentState().empty()) {
        figure.Pose = PoseOf(controller->CurrentClip());
        seconds = controller->StateTime();
    }
    const float variation = instance.Pose.z;
    // Whole cycles are kept. For instance, 2 seconds at 1.5 cycles a second with a variation of
    // 0.236 give 3.236.
    figure.Phase = seconds * CyclesPerSecond(figure.Pose) + variation;
    figure.Seconds = seconds;
    const glm::vec3 offset = glm::vec3(instance.Model[3]) - eye_;
    // The squared distance sorts the same as the distance and saves a square root.
    figure.Away = glm::dot(offset, offset);

    // The sphere's diameter in pixels. With 935 pixels at unit distance, a radius of 0.6 seen from
    // 8 away gives 1.2 * 935 / 8 = 140.25, just enough for the mesh; from 10 away it gives 112, a
    // picture. The lower limit on the distance avoids dividing by zero when the eye is at the
    // centre.
    const float across = 2.0f * sphere.Radius * pixelsAtUnitDistance_ /
                         std::max(glm::distance(eye_, sphere.Centre), 1e-3f);
    // Cut 0 is the mesh and cut 1 the pictures. DrawRunners takes the last cut for the pictures,
    // so 1 has to equal RunnerCuts - 1.
    std::size_t cut = 0;
    if (across < PictureRunnerPixels) {
        cut = 1;
    }
    (instance.Color.a < 0.999f ? batches_.FiguresClear : batches_.FiguresOpaque)[cut].push_back(
        figure);
}

// The figure's ground is the object it stands in (the crowd's container, a
// group): its height stays put while the figure jumps.
void SceneRenderer::AddShadow(const Transform& transform, glm::vec3 feet, const Frustum& view) {
    const Transform* parent = transform.Parent();
    // With no parent the feet are their own ground, so the height is 0 and the shadow stays at
    // full size and strength.
    const float ground = parent != nullptr ? parent->Position().y : feet.y;
    const float height = feet.y - ground;
    // A figure this far below its ground has fallen off it, and casts nothing.
    if (height <= -0.3f) {
        return;
    }
    // Capped at 3, where the size is down to 0.64 and the strength to 0.34 of their full values.
    // Without the cap both factors would go negative for high enough figures.
    const float lift = glm::clamp(height, 0.0f, 3.0f);
    const float size = ShadowRadius * transform.LossyScale().x * (1.0f - lift * 0.12f);
    const float strength = ShadowStrength * (1.0f - lift * 0.22f);
    // Under the feet when they dip slightly below the ground, otherwise on the ground. The small
    // rise keeps the blob from lying in the same plane as the surface.
    const glm::vec3 centre(feet.x, std::min(feet.y, ground) + 0.015f, feet.z);
    // A mirrored scale makes the size negative, hence the absolute value. The sphere reaches the
    // sprite's corners, not just its edges.
    if (view.Sees({centre, std::abs(size) * SpriteCorner})) {
        batches_.Shadows.push_back(
            {glm::vec4(centre, size), glm::vec4(0.0f, 0.0f, 0.0f, strength)});
    }
}

// Refills the batches from the scene. It reads eye_, time_ and pixelsAtUnitDistance_ through
// AddRunner, so Draw must set those first.
void SceneRenderer::Collect(const Scene& scene, const Frustum& view, RenderStats& stats) {
    batches_.Reset();
    int index = 0;
    scene.VisitObjects(false, [&](SceneObject& object) {
        // Counts every visited object, drawn or not, so culling or a disabled renderer does not
        // shift the variation of the others. Adding or removing an object does shift those visited
        // after it.
        ++index;
        object.ForEachComponent<MeshRenderer>([&](const MeshRenderer& renderer) {
            if (renderer.Enabled()) {
                AddRenderer(object, renderer, index, view, stats);
            }
        });
        object.ForEachComponent<ParticleEffect>([&](const ParticleEffect& effect) {
            if (!effect.Enabled()) {
                return;
            }
            for (const Particle& particle : effect.Particles()) {
                // The particle's size is its diameter, while the sprite carries a radius.
                const float radius = particle.CurrentSize * 0.5f;
                if (view.Sees({particle.Position, std::abs(radius) * SpriteCorner})) {
                    batches_.Particles.push_back(
                        {glm::vec4(particle.Position, radius), particle.CurrentColor.ToVec4()});
                }
            }
        });
        return true;
    });
    // Only the particles in view, as the others were never added.
    stats.Particles = static_cast<int>(batches_.Particles.size());
}

// Draws count instances lying stride bytes apart, with the program already in use. Without
// instancing each one is uploaded and drawn by itself, which gives the baseline its cost.
void SceneRenderer::DrawBatch(GpuMesh& mesh, const void* data, std::size_t stride,
                              std::size_t count, RenderStats& stats) {
    if (count == 0) {
        return;
    }
    if (instancing_) {
        mesh.SetInstances(data, stride * count);
        mesh.Draw(static_cast<int>(count));
        ++stats.DrawCalls;
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < count; ++i) {
        mesh.SetInstances(bytes + i * stride, stride);
        mesh.Draw(1);
        ++stats.DrawCalls;
    }
}

// All figures of a cut in one call, the meshes and then the pictures. The
// clear figures of a cut are placed after its opaque ones, so that one upload
// a frame serves both passes.
void SceneRenderer::DrawRunners(bool clear, RenderStats& stats) {
    for (std::size_t cut = 0; cut < RunnerCuts; ++cut) {
        const std::size_t opaque = batches_.FiguresOpaque[cut].size();
        // With 300 opaque and 20 clear figures in a cut, the opaque pass draws 0 to 299 and the
        // clear pass 300 to 319.
        const std::size_t first = clear ? opaque : 0;
        const std::size_t count = clear ? batches_.FiguresClear[cut].size() : opaque;
        if (count == 0) {
            continue;
        }
        if (cut == RunnerCuts - 1) {
            impostors_->Program().Use();
            if (instancing_) {
                impostors_->Draw(first, count);
                ++stats.DrawCalls;
            } else {
                for (std::size_t i = 0; i < count; ++i) {
                    impostors_->Draw(first + i, 1);
                    ++stats.DrawCalls;
                }
            }
            continue;
        }
        crowd_.Use();
        if (instancing_) {
            runners_->Draw(first, count);
            ++stats.DrawCalls;
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            runners_->Draw(first + i, 1);
            ++stats.DrawCalls;
        }
    }
    // The crowd or picture program may be in use by now, and DrawObjects sets uKind on this one
    // next.
    objects_.Use();
}

void SceneRenderer::DrawObjects(std::array<std::vector<ObjectInstance>, ShapeCount>& lists,
                                bool clear, RenderStats& stats) {
    // The figures first: they stand in front of the ground and the water,
    // whose pixels behind them the depth test then skips.
    DrawRunners(clear, stats);
    // Every shape but the runner, drawn above, and the decal, which has a pass of its own. A new
    // shape must be added here as well: the array's length follows ShapeCount, and an entry left
    // out would be filled with the shape of value 0.
    constexpr std::array<MeshShape, ShapeCount - 2> order{MeshShape::Box,     MeshShape::Sphere,
                                                          MeshShape::Capsule, MeshShape::Cylinder,
                                                          MeshShape::Plane,   MeshShape::Water};
    for (const MeshShape shape : order) {
        const std::size_t slot = Slot(shape);
        if (lists[slot].empty()) {
            continue;
        }
        objects_.Set("uKind", KindOf(shape));
        DrawBatch(*shapes_[slot], lists[slot].data(), sizeof(ObjectInstance), lists[slot].size(),
                  stats);
    }
}

// Uploads all the sprites once, then draws them together or one by one. The caller has the program
// in use with its uniforms set.
void SceneRenderer::DrawSprites(SpriteBatch& batch, const std::vector<SpriteInstance>& sprites,
                                RenderStats& stats) {
    if (sprites.empty()) {
        return;
    }
    batch.Build(sprites);
    if (instancing_) {
        batch.Draw(0, sprites.size());
        ++stats.DrawCalls;
        return;
    }
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        batch.Draw(i, 1);
        ++stats.DrawCalls;
    }
}

// Sets the uniforms that the object, crowd and picture programs share, and leaves the given
// program in use.
void SceneRenderer::SetScene(const ShaderProgram& program, const glm::mat4& viewProjection,
                             float time) const {
    program.Use();
    program.Set("uViewProjection", viewProjection);
    program.Set("uTime", time);
    program.Set("uCameraPosition", eye_);
    program.Set("uLightDirection", LightDirection);
    program.Set("uLightColor", LightColor);
    program.Set("uSkyLight", SkyLight);
    program.Set("uGroundLight", GroundLight);
    program.Set("uFogColor", Horizon);
    program.Set("uFogDensity", FogDensity);
}

void SceneRenderer::Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats) {
    glViewport(0, 0, pixels.x, pixels.y);
    // glClear respects the depth mask, so with writes off the old depths would survive.
    glDepthMask(GL_TRUE);
    glClearColor(Horizon.r, Horizon.g, Horizon.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Ref<Camera> camera = Camera::Main(scene);
    // The picture is then just the horizon colour. Leaving here also keeps a height of 0 out of
    // the aspect ratio.
    if (!camera || pixels.x <= 0 || pixels.y <= 0) {
        return;
    }
    const float aspect = static_cast<float>(pixels.x) / static_cast<float>(pixels.y);
    const glm::mat4 viewProjection =
        camera->ProjectionMatrix(aspect) * camera->WorldToCameraMatrix();
    // From here to time_, these are the values Collect needs to size, sort and pose the figures.
    eye_ = camera->GetTransform().Position();
    const float halfView = glm::radians(camera->VerticalFieldOfView(aspect)) * 0.5f;
    // How many pixels something 1 high covers from 1 away. A view 1080 pixels high with a 60
    // degree field gives 540 / tan(30°), about 935.
    pixelsAtUnitDistance_ = static_cast<float>(pixels.y) * 0.5f / std::tan(halfView);
    time_ = static_cast<float>(scene.GetRuntime().GetTime().GameTime());
    Collect(scene, Frustum(viewProjection), stats);
    const Transform& eye = camera->GetTransform();

    glDisable(GL_BLEND);
    // The sky neither tests nor writes depth, so whatever is drawn later covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.Use();
    sky_.Set("uInverseViewProjection", glm::inverse(viewProjection));
    sky_.Set("uCameraPosition", eye_);
    sky_.Set("uZenith", Zenith);
    sky_.Set("uHorizon", Horizon);
    // No vertex buffers feed the sky's triangle, but a core profile still needs some vertex array
    // bound to draw.
    glBindVertexArray(empty_.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound for right-handed axes; the scene's are left-handed.
    glFrontFace(GL_CW);

    for (const ShaderProgram* program :
         {&std::as_const(crowd_), &impostors_->Program(), &std::as_const(objects_)}) {
        SetScene(*program, viewProjection, time_);
    }
    crowd_.Use();
    // Once is enough, since this program draws nothing but runners.
    crowd_.Set("uKind", KindOf(MeshShape::Runner));
    // Without their pictures the small figures are drawn as meshes.
    constexpr std::size_t pictures = RunnerCuts - 1;
    // Readiness is asked only when some figure wants a picture. The move to the mesh lists must
    // come before the sort and the upload below, which fix what each cut holds.
    if ((!batches_.FiguresOpaque[pictures].empty() || !batches_.FiguresClear[pictures].empty()) &&
        !impostors_->Ready()) {
        WarnOnce("the GL cannot draw the runner's pictures, so every runner is drawn as a mesh");
        for (auto* lists : {&batches_.FiguresOpaque, &batches_.FiguresClear}) {
            std::vector<RunnerFigure>& small = (*lists)[pictures];
            (*lists)[0].insert((*lists)[0].end(), small.begin(), small.end());
            small.clear();
        }
    }
    // Counted after the move above, so it is 0 when the pictures cannot be drawn.
    stats.DistantRunners = static_cast<int>(batches_.FiguresOpaque[pictures].size() +
                                            batches_.FiguresClear[pictures].size());
    // Nearest first, so that a crowd's front rows hide the rows behind them
    // from the depth test rather than being painted over them.
    for (std::size_t cut = 0; cut < RunnerCuts; ++cut) {
        std::vector<RunnerFigure>& opaque = batches_.FiguresOpaque[cut];
        std::sort(opaque.begin(), opaque.end(),
                  [](const RunnerFigure& a, const RunnerFigure& b) { return a.Away < b.Away; });
        // Both lists go up together here, and the clear pass later draws from this same upload.
        if (cut == RunnerCuts - 1) {
            impostors_->Build(opaque, batches_.FiguresClear[cut], eye_);
        } else {
            runners_->Build(opaque, batches_.FiguresClear[cut]);
        }
    }
    objects_.Use();
    DrawObjects(batches_.Opaque, false, stats);

    // Everything lying on surfaces blends over them without writing depth.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source of 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Stays off through the clear shapes and the particles too, so none of them hides another by
    // depth.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls decals and shadows towards the viewer in depth. Level with the surface they lie on,
    // they would fail the GL_LESS test or flicker against it.
    glPolygonOffset(-1.0f, -4.0f);
    const std::size_t decal = Slot(MeshShape::Decal);
    // Decals blend whatever their alpha, so both lists are drawn here; DrawObjects leaves them
    // out.
    if (!batches_.Opaque[decal].empty() || !batches_.Clear[decal].empty()) {
        decals_.Use();
        decals_.Set("uViewProjection", viewProjection);
        decals_.Set("uSkyLight", SkyLight);
        decals_.Set("uLightColor", LightColor);
        for (auto* list : {&batches_.Opaque[decal], &batches_.Clear[decal]}) {
            DrawBatch(*shapes_[decal], list->data(), sizeof(ObjectInstance), list->size(), stats);
        }
    }
    if (!batches_.Shadows.empty()) {
        shadows_.Use();
        shadows_.Set("uViewProjection", viewProjection);
        shadows_.Set("uShadowColor", ShadowColor);
        DrawSprites(shadowSprites_, batches_.Shadows, stats);
    }
    // Off again before the clear shapes, which must be tested at their true depth.
    glDisable(GL_POLYGON_OFFSET_FILL);

    glEnable(GL_CULL_FACE);
    objects_.Use();
    // The figures are not uploaded again: the flag makes DrawRunners start past the opaque ones.
    DrawObjects(batches_.Clear, true, stats);
    glDisable(GL_CULL_FACE);

    if (!batches_.Particles.empty()) {
        particles_.Use();
        particles_.Set("uViewProjection", viewProjection);
        // The camera's own axes, along which the sprites are spread so that they face it.
        particles_.Set("uCameraRight", eye.Right());
        particles_.Set("uCameraUp", eye.Up());
        DrawSprites(particleSprites_, batches_.Particles, stats);
    }

    // Leaves depth writes on, and blending, depth testing and culling off, for whatever draws
    // next. With no vertex array bound, a later index buffer binding cannot alter a mesh's.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace Engine::Render

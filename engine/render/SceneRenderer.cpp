#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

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
constexpr glm::vec3 Horizon{0.80f, 0.92f, 0.99f};
constexpr glm::vec3 LightColor{1.05f, 0.98f, 0.90f};
constexpr glm::vec3 SkyLight{0.30f, 0.38f, 0.50f};
constexpr glm::vec3 GroundLight{0.22f, 0.19f, 0.16f};
constexpr glm::vec3 ShadowColor{0.05f, 0.08f, 0.16f};
constexpr float FogDensity = 0.009f;
// Towards the light: high, from behind the usual camera's left shoulder.
const glm::vec3 LightDirection = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));

constexpr float ShadowRadius = 0.34f;
constexpr float ShadowStrength = 0.42f;
// Below this many pixels across its sphere (a figure of about 48 pixels
// tall) a runner is drawn with the middle cut, and below the second (about
// 24 pixels tall) with the distant one; their outlines differ by half a pixel
// there.
constexpr float MiddleRunnerPixels = 80.0f;
constexpr float DistantRunnerPixels = 40.0f;
// From the centre of a flat or camera-facing sprite of radius 1 to its corners.
constexpr float SpriteCorner = 1.4143f;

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

glm::vec4 ColorOf(const Material& material, std::string_view property, glm::vec4 fallback) {
    return material.HasColor(property) ? material.GetColor(property).ToVec4() : fallback;
}

// The same small spread for an object every frame and every run, so that a
// crowd does not move in lockstep and pictures stay the same.
float Variation(int index) {
    const float golden = 0.6180339887f;
    return std::fmod(static_cast<float>(index) * golden, 1.0f);
}

}  // namespace

void SceneRenderer::Batches::Reset() {
    for (auto& list : Opaque) {
        list.clear();
    }
    for (auto& list : Clear) {
        list.clear();
    }
    MiddleOpaque.clear();
    MiddleClear.clear();
    DistantOpaque.clear();
    DistantClear.clear();
    Shadows.clear();
    Particles.clear();
}

SceneRenderer::SceneRenderer()
    : objects_("objects", Shaders::ObjectVertex, Shaders::ObjectFragment),
      sky_("sky", Shaders::SkyVertex, Shaders::SkyFragment),
      decals_("decals", Shaders::DecalVertex, Shaders::DecalFragment),
      shadows_("shadows", Shaders::ShadowVertex, Shaders::ShadowFragment),
      particles_("particles", Shaders::ParticleVertex, Shaders::ParticleFragment),
      shadowQuad_(MakeCornerQuad(), InstanceLayout::Sprite),
      particleQuad_(MakeCornerQuad(), InstanceLayout::Sprite),
      empty_(MakeVertexArray()) {
    for (std::size_t i = 0; i < ShapeCount; ++i) {
        const auto shape = static_cast<MeshShape>(i);
        // The runner is drawn by its pieces.
        shapes_.push_back(
            shape == MeshShape::Runner
                ? nullptr
                : std::make_unique<GpuMesh>(MakeShape(shape), InstanceLayout::Object));
        bounds_[i] = ShapeBounds(shape);
    }
    const MeshData near = MakeShape(MeshShape::Runner);
    const MeshData middle = MakeMiddleRunner();
    const MeshData distant = MakeDistantRunner();
    for (std::size_t i = 0; i < RunnerPieceCount; ++i) {
        const auto piece = static_cast<RunnerPiece>(i);
        nearRunner_[i] =
            std::make_unique<GpuMesh>(PieceOfFigure(near, piece), InstanceLayout::Object);
        middleRunner_[i] =
            std::make_unique<GpuMesh>(PieceOfFigure(middle, piece), InstanceLayout::Object);
        distantRunner_[i] =
            std::make_unique<GpuMesh>(PieceOfFigure(distant, piece), InstanceLayout::Object);
    }
}

void SceneRenderer::WarnOnce(const std::string& message) {
    if (warned_.insert(message).second) {
        Log::Warning(message);
    }
}

void SceneRenderer::AddRenderer(const SceneObject& object, const MeshRenderer& renderer, int index,
                                const Frustum& view, RenderStats& stats) {
    const Ref<MeshFilter> filter = object.GetComponent<MeshFilter>();
    if (!filter) {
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
    instance.Color = ColorOf(material, "_Color", glm::vec4(1.0f));
    instance.Emission = ColorOf(material, "_EmissionColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const float variation = Variation(index);
    instance.Pose.z = variation;

    if (shape == MeshShape::Runner) {
        ++stats.Runners;
        Ref<AnimationController> controller = object.GetComponentInParent<AnimationController>();
        if (!controller) {
            controller = object.GetComponentInChildren<AnimationController>();
        }
        RunnerPose pose = RunnerPose::Standing;
        float seconds = static_cast<float>(object.GetScene().GetRuntime().GetTime().GameTime());
        if (controller && !controller->CurrentState().empty()) {
            pose = PoseForClip(controller->CurrentClip());
            seconds = controller->StateTime();
        }
        instance.Pose = {static_cast<float>(pose), seconds * CyclesPerSecond(pose) + variation,
                         variation, seconds};
    }
    const bool clear = instance.Color.a < 0.999f;
    const float across = 2.0f * sphere.Radius * pixelsAtUnitDistance_ /
                         std::max(glm::distance(eye_, sphere.Centre), 1e-3f);
    if (shape == MeshShape::Runner && across < DistantRunnerPixels) {
        (clear ? batches_.DistantClear : batches_.DistantOpaque).push_back(instance);
        ++stats.DistantRunners;
    } else if (shape == MeshShape::Runner && across < MiddleRunnerPixels) {
        (clear ? batches_.MiddleClear : batches_.MiddleOpaque).push_back(instance);
    } else {
        (clear ? batches_.Clear : batches_.Opaque)[Slot(shape)].push_back(instance);
    }
    ++stats.Objects;
}

// The figure's ground is the object it stands in (the crowd's container, a
// group): its height stays put while the figure jumps.
void SceneRenderer::AddShadow(const Transform& transform, glm::vec3 feet, const Frustum& view) {
    const Transform* parent = transform.Parent();
    const float ground = parent != nullptr ? parent->Position().y : feet.y;
    const float height = feet.y - ground;
    if (height <= -0.3f) {
        return;
    }
    const float lift = glm::clamp(height, 0.0f, 3.0f);
    const float size = ShadowRadius * transform.LossyScale().x * (1.0f - lift * 0.12f);
    const float strength = ShadowStrength * (1.0f - lift * 0.22f);
    const glm::vec3 centre(feet.x, std::min(feet.y, ground) + 0.015f, feet.z);
    if (view.Sees({centre, std::abs(size) * SpriteCorner})) {
        batches_.Shadows.push_back(
            {glm::vec4(centre, size), glm::vec4(0.0f, 0.0f, 0.0f, strength)});
    }
}

void SceneRenderer::Collect(const Scene& scene, const Frustum& view, RenderStats& stats) {
    batches_.Reset();
    int index = 0;
    scene.VisitObjects(false, [&](SceneObject& object) {
        ++index;
        for (const Ref<MeshRenderer>& renderer : object.GetComponents<MeshRenderer>()) {
            if (renderer->Enabled()) {
                AddRenderer(object, *renderer, index, view, stats);
            }
        }
        for (const Ref<ParticleEffect>& effect : object.GetComponents<ParticleEffect>()) {
            if (!effect->Enabled()) {
                continue;
            }
            for (const Particle& particle : effect->Particles()) {
                const float radius = particle.CurrentSize * 0.5f;
                if (view.Sees({particle.Position, std::abs(radius) * SpriteCorner})) {
                    batches_.Particles.push_back(
                        {glm::vec4(particle.Position, radius), particle.CurrentColor.ToVec4()});
                }
            }
        }
        return true;
    });
    stats.Particles = static_cast<int>(batches_.Particles.size());
}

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

// Each piece of every figure in one call: the pose goes into the piece's model
// matrix here, once per figure, so the vertices need no more than their
// transform. The normal matrix of a piece is the figure's turned by the
// piece's rotation.
void SceneRenderer::DrawRunners(Pieces& pieces, const std::vector<ObjectInstance>& figures,
                                RenderStats& stats) {
    if (figures.empty()) {
        return;
    }
    const std::size_t count = figures.size();
    posed_.resize(count * RunnerPieceCount);
    for (std::size_t figure = 0; figure < count; ++figure) {
        const ObjectInstance& whole = figures[figure];
        const auto pose = static_cast<RunnerPose>(static_cast<int>(whole.Pose.x + 0.5f));
        const std::array<glm::mat4, RunnerPieceCount> placed =
            PosePieces(pose, whole.Pose.y, whole.Pose.w);
        const glm::mat3 normal(glm::vec3(whole.NormalColumns[0]), glm::vec3(whole.NormalColumns[1]),
                               glm::vec3(whole.NormalColumns[2]));
        for (std::size_t piece = 0; piece < RunnerPieceCount; ++piece) {
            ObjectInstance& instance = posed_[piece * count + figure];
            instance = whole;
            instance.Model = whole.Model * placed[piece];
            const glm::mat3 turned = normal * glm::mat3(placed[piece]);
            for (int column = 0; column < 3; ++column) {
                instance.NormalColumns[column] = glm::vec4(turned[column], 0.0f);
            }
        }
    }
    objects_.Set("uKind", KindOf(MeshShape::Runner));
    for (std::size_t piece = 0; piece < RunnerPieceCount; ++piece) {
        DrawBatch(*pieces[piece], posed_.data() + piece * count, sizeof(ObjectInstance), count,
                  stats);
    }
}

void SceneRenderer::DrawObjects(std::array<std::vector<ObjectInstance>, ShapeCount>& lists,
                                const std::vector<ObjectInstance>& middle,
                                const std::vector<ObjectInstance>& distant, RenderStats& stats) {
    // The figures first: they stand in front of the ground and the water,
    // whose pixels behind them the depth test then skips.
    constexpr std::array<MeshShape, ShapeCount - 1> order{
        MeshShape::Runner,   MeshShape::Box,   MeshShape::Sphere, MeshShape::Capsule,
        MeshShape::Cylinder, MeshShape::Plane, MeshShape::Water};
    for (const MeshShape shape : order) {
        const std::size_t slot = Slot(shape);
        if (shape == MeshShape::Runner) {
            DrawRunners(nearRunner_, lists[slot], stats);
            DrawRunners(middleRunner_, middle, stats);
            DrawRunners(distantRunner_, distant, stats);
            continue;
        }
        if (lists[slot].empty()) {
            continue;
        }
        objects_.Set("uKind", KindOf(shape));
        DrawBatch(*shapes_[slot], lists[slot].data(), sizeof(ObjectInstance), lists[slot].size(),
                  stats);
    }
}

void SceneRenderer::DrawSprites(GpuMesh& mesh, const std::vector<SpriteInstance>& sprites,
                                RenderStats& stats) {
    DrawBatch(mesh, sprites.data(), sizeof(SpriteInstance), sprites.size(), stats);
}

void SceneRenderer::Draw(const Scene& scene, glm::ivec2 pixels, RenderStats& stats) {
    glViewport(0, 0, pixels.x, pixels.y);
    glDepthMask(GL_TRUE);
    glClearColor(Horizon.r, Horizon.g, Horizon.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Ref<Camera> camera = Camera::Main(scene);
    if (!camera || pixels.x <= 0 || pixels.y <= 0) {
        return;
    }
    const float aspect = static_cast<float>(pixels.x) / static_cast<float>(pixels.y);
    const glm::mat4 viewProjection =
        camera->ProjectionMatrix(aspect) * camera->WorldToCameraMatrix();
    eye_ = camera->GetTransform().Position();
    pixelsAtUnitDistance_ =
        static_cast<float>(pixels.y) * 0.5f / std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    Collect(scene, Frustum(viewProjection), stats);
    const Transform& eye = camera->GetTransform();
    const glm::vec3 eyePosition = eye.Position();
    const float time = static_cast<float>(scene.GetRuntime().GetTime().GameTime());

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.Use();
    sky_.Set("uInverseViewProjection", glm::inverse(viewProjection));
    sky_.Set("uCameraPosition", eyePosition);
    sky_.Set("uZenith", Zenith);
    sky_.Set("uHorizon", Horizon);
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

    objects_.Use();
    objects_.Set("uViewProjection", viewProjection);
    objects_.Set("uTime", time);
    objects_.Set("uCameraPosition", eyePosition);
    objects_.Set("uLightDirection", LightDirection);
    objects_.Set("uLightColor", LightColor);
    objects_.Set("uSkyLight", SkyLight);
    objects_.Set("uGroundLight", GroundLight);
    objects_.Set("uFogColor", Horizon);
    objects_.Set("uFogDensity", FogDensity);
    // Nearest first, so that a crowd's front rows hide the rows behind them
    // from the depth test rather than being painted over them.
    const auto nearestFirst = [&](std::vector<ObjectInstance>& list) {
        const auto away = [&](const ObjectInstance& instance) {
            const glm::vec3 offset = glm::vec3(instance.Model[3]) - eyePosition;
            return glm::dot(offset, offset);
        };
        std::sort(list.begin(), list.end(), [&](const ObjectInstance& a, const ObjectInstance& b) {
            return away(a) < away(b);
        });
    };
    nearestFirst(batches_.Opaque[Slot(MeshShape::Runner)]);
    nearestFirst(batches_.MiddleOpaque);
    DrawObjects(batches_.Opaque, batches_.MiddleOpaque, batches_.DistantOpaque, stats);

    // Everything lying on surfaces blends over them without writing depth.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    const std::size_t decal = Slot(MeshShape::Decal);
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
        DrawSprites(shadowQuad_, batches_.Shadows, stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    glEnable(GL_CULL_FACE);
    objects_.Use();
    DrawObjects(batches_.Clear, batches_.MiddleClear, batches_.DistantClear, stats);
    glDisable(GL_CULL_FACE);

    if (!batches_.Particles.empty()) {
        particles_.Use();
        particles_.Set("uViewProjection", viewProjection);
        particles_.Set("uCameraRight", eye.Right());
        particles_.Set("uCameraUp", eye.Up());
        DrawSprites(particleQuad_, batches_.Particles, stats);
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace Engine::Render

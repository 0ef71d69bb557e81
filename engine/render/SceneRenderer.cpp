#include "engine/render/SceneRenderer.h"

#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include "engine/AnimationController.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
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
        shapes_.push_back(std::make_unique<GpuMesh>(MakeShape(static_cast<MeshShape>(i)),
                                                    InstanceLayout::Object));
    }
}

void SceneRenderer::WarnOnce(const std::string& message) {
    if (warned_.insert(message).second) {
        Log::Warning(message);
    }
}

void SceneRenderer::AddRenderer(const SceneObject& object, const MeshRenderer& renderer, int index,
                                RenderStats& stats) {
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

        // The figure's ground is the object it stands in (the crowd's
        // container, a group): its height stays put while the figure jumps.
        const glm::vec3 feet = transform.Position();
        const Transform* parent = transform.Parent();
        const float ground = parent != nullptr ? parent->Position().y : feet.y;
        const float height = feet.y - ground;
        if (height > -0.3f) {
            const float lift = glm::clamp(height, 0.0f, 3.0f);
            const float size = ShadowRadius * transform.LossyScale().x * (1.0f - lift * 0.12f);
            const float strength = ShadowStrength * (1.0f - lift * 0.22f);
            batches_.Shadows.push_back(
                {glm::vec4(feet.x, std::min(feet.y, ground) + 0.015f, feet.z, size),
                 glm::vec4(0.0f, 0.0f, 0.0f, strength)});
        }
    }
    auto& lists = instance.Color.a < 0.999f ? batches_.Clear : batches_.Opaque;
    lists[Slot(shape)].push_back(instance);
    ++stats.Objects;
}

void SceneRenderer::Collect(const Scene& scene, RenderStats& stats) {
    batches_.Reset();
    int index = 0;
    scene.VisitObjects(false, [&](SceneObject& object) {
        ++index;
        for (const Ref<MeshRenderer>& renderer : object.GetComponents<MeshRenderer>()) {
            if (renderer->Enabled()) {
                AddRenderer(object, *renderer, index, stats);
            }
        }
        for (const Ref<ParticleEffect>& effect : object.GetComponents<ParticleEffect>()) {
            if (!effect->Enabled()) {
                continue;
            }
            for (const Particle& particle : effect->Particles()) {
                batches_.Particles.push_back(
                    {glm::vec4(particle.Position, particle.CurrentSize * 0.5f),
                     particle.CurrentColor.ToVec4()});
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

void SceneRenderer::DrawObjects(std::array<std::vector<ObjectInstance>, ShapeCount>& lists,
                                RenderStats& stats) {
    for (std::size_t slot = 0; slot < ShapeCount; ++slot) {
        const auto shape = static_cast<MeshShape>(slot);
        if (shape == MeshShape::Decal || lists[slot].empty()) {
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
    Collect(scene, stats);

    const float aspect = static_cast<float>(pixels.x) / static_cast<float>(pixels.y);
    const glm::mat4 viewProjection =
        camera->ProjectionMatrix(aspect) * camera->WorldToCameraMatrix();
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
    DrawObjects(batches_.Opaque, stats);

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
    DrawObjects(batches_.Clear, stats);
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

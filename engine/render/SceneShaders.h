#pragma once

#include <string>
#include <string_view>

namespace Engine::Render::Shaders {

// GLSL 3.30 sources of the scene's passes (the version line is added when
// they are compiled). Colours arrive as they are authored, in display values;
// lighting works on linear values and turns the result back.

// Lit shapes and the water, told apart by uKind; the fragment shader also
// lights the crowd's figures (uKind runner).
extern const std::string_view ObjectVertex;
extern const std::string ObjectFragment;
// The crowd's figures, placed in the world on the CPU: drawn with the object
// pass's fragment shader (as uKind runner).
extern const std::string_view CrowdVertex;
// Figures small enough on screen: a square showing a picture of the
// runner's normals (see CrowdImpostors), lit as the figures are; and the
// pass that draws those pictures.
extern const std::string ImpostorVertex;
extern const std::string ImpostorFragment;
extern const std::string_view ImpostorBakeVertex;
extern const std::string_view ImpostorBakeFragment;
// The sky behind everything: a gradient over the view direction.
extern const std::string_view SkyVertex;
extern const std::string_view SkyFragment;
// Splats lying on surfaces (blood).
extern const std::string_view DecalVertex;
extern const std::string_view DecalFragment;
// Soft dark spots on the ground under the figures.
extern const std::string_view ShadowVertex;
extern const std::string_view ShadowFragment;
// Camera-facing round particles.
extern const std::string_view ParticleVertex;
extern const std::string_view ParticleFragment;

// uKind values of the object pass.
inline constexpr int KindSolid = 0;
inline constexpr int KindRunner = 1;
inline constexpr int KindWater = 2;

}  // namespace Engine::Render::Shaders

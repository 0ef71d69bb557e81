/*
 * Holds the GLSL text of the scene's passes as constants, paired so that one stage's outputs match
 * the next stage's inputs by name and type. ObjectVertex and CrowdVertex write the same five
 * outputs, which lets ObjectFragment shade both. The bake pair draws the normals that
 * ImpostorFragment later samples, so a change to that encoding has to be made on both sides. Three
 * sources are joined at start-up around one shared lighting block; the rest are plain literals.
 * The header's extern declarations give these constants external linkage, which a const at
 * namespace scope would otherwise lack.
 */
#include "engine/render/SceneShaders.h"

#include <string>

namespace Engine::Render::Shaders {

// Locations 3 to 6 are the columns of the model matrix and 7 to 9 those of the normal matrix, one
// set per copy. Water is displaced after the model transform and its phases come from world x and
// z, so neighbouring pieces carry the same wave across their border. Waves() returns the exact
// derivative of its height as slope, so each frequency (0.9, 1.7, 3.1) and amplitude stands in
// both lines and must change in both. The surface moves at most 0.07 + 0.035 + 0.015 = 0.12 up or
// down, which a bound around the water has to allow for.
const std::string_view ObjectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aExtra;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;

uniform mat4 uViewProjection;
uniform int uKind;
uniform float uTime;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec2 vExtra;

// Rolling waves: a few travelling sines, with their slope for the normal.
float Waves(vec2 xz, out vec2 slope) {
    vec2 d1 = normalize(vec2(0.3, 1.0));
    vec2 d2 = normalize(vec2(-0.8, 0.6));
    vec2 d3 = normalize(vec2(0.9, 0.2));
    float p1 = dot(xz, d1) * 0.9 + uTime * 1.6;
    float p2 = dot(xz, d2) * 1.7 + uTime * 2.1;
    float p3 = dot(xz, d3) * 3.1 + uTime * 2.9;
    float h = 0.07 * sin(p1) + 0.035 * sin(p2) + 0.015 * sin(p3);
    slope = 0.07 * 0.9 * cos(p1) * d1 + 0.035 * 1.7 * cos(p2) * d2 + 0.015 * 3.1 * cos(p3) * d3;
    return h;
}

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 normalMatrix = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 normal = normalize(normalMatrix * aNormal);
    if (uKind == 2) {
        vec2 slope;
        world.y += Waves(world.xz, slope);
        normal = normalize(vec3(-slope.x, 1.0, -slope.y));
    }
    vWorld = world.xyz;
    vNormal = normal;
    vColor = aColor;
    vEmission = aEmission.rgb;
    vExtra = aExtra;
    gl_Position = uViewProjection * world;
}
)";

namespace {

// The light of the day on a surface, for the object pass's pixels and the
// crowd's vertices alike: put between a shader's declarations and its main.
constexpr std::string_view Lighting = R"(
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uFogColor;
uniform float uFogDensity;

// Gamma 2 rather than 2.2: the same look for a square and a root, which a
// software rasteriser draws far faster than pow.
vec3 Linear(vec3 c) { return c * c; }
vec3 Display(vec3 c) { return sqrt(max(c, vec3(0.0))); }

// A surface of linear colour base and unit normal n at world, in the sun and
// the sky's light, with a highlight of the given strength and power.
vec3 Lit(vec3 n, vec3 world, vec3 base, float shine, float power) {
    vec3 toCamera = normalize(uCameraPosition - world);
    float light = dot(n, uLightDirection);
    // Wrapped diffuse: soft terminators, as on toys under a big window.
    float diffuse = clamp((light + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
    vec3 colour = base * (uLightColor * diffuse + ambient);
    vec3 halfway = normalize(uLightDirection + toCamera);
    colour += uLightColor * shine * pow(max(dot(n, halfway), 0.0), power) * step(0.0, light);
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0);
    colour += uSkyLight * rim * 0.35 * base;
    return colour;
}

// Haze thickening with distance, in linear colour.
vec3 Fogged(vec3 colour, vec3 world) {
    float distance = length(uCameraPosition - world);
    float haze = distance * uFogDensity;
    float fog = 1.0 - exp(-haze * haze);
    return mix(colour, Linear(uFogColor), clamp(fog, 0.0, 1.0));
}
)";

// Joins the three parts in the order GLSL needs: a function must be declared before main calls it.
// The result owns its text, so the constants built here are std::string and are filled during
// dynamic initialisation; a static initialiser in another source file can't count on them being
// ready. Nothing is put between the parts, so each has to end in a complete statement or a
// newline.
std::string WithLighting(std::string_view declarations, std::string_view main) {
    std::string source(declarations);
    // This brings in the camera, light and fog uniforms, so the declarations passed in must not
    // declare those names again.
    source += Lighting;
    source += main;
    return source;
}

}  // namespace

// Colours are squared into linear values first, then lit, given their emission, fogged, and only
// at the end turned back by a root; emission is added before the fog so that glowing things fade
// with distance too. Back faces flip their normal, so both sides of a thin shape are lit. The eye
// test is tied to uKind 1 because the second extra value has that meaning only for runners. Water
// goes by viewing angle: a linear base of 0.4 becomes 0.4 * 0.55 = 0.22 seen head-on and 0.4 *
// 0.75 + 0.25 = 0.55 at a grazing angle. Alpha passes through unchanged.
const std::string ObjectFragment = WithLighting(R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec2 vExtra;

uniform int uKind;
uniform float uTime;

out vec4 fragColor;
)",
                                                R"(
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 base = Linear(vColor.rgb);
    float shine = 0.15;
    float power = 24.0;
    if (uKind == 1 && vExtra.y > 0.5) {
        // The runner's eyes.
        base = vec3(0.02);
        shine = 0.6;
    }
    if (uKind == 2) {
        vec3 toCamera = normalize(uCameraPosition - vWorld);
        float facing = clamp(dot(n, toCamera), 0.0, 1.0);
        vec3 deep = base * 0.55;
        vec3 shallow = mix(base, vec3(1.0), 0.25);
        base = mix(shallow, deep, pow(facing, 0.6));
        // Drifting bands of foam.
        float foam = sin(vWorld.x * 0.7 + sin(vWorld.z * 0.35 + uTime * 0.6) * 2.0 + uTime * 0.8);
        base += vec3(0.10) * smoothstep(0.93, 1.0, foam);
        shine = 1.0;
        power = 90.0;
    }
    vec3 colour = Lit(n, vWorld, base, shine, power) + Linear(vEmission);
    fragColor = vec4(Display(Fogged(colour, vWorld)), vColor.a);
}
)");

// The crowd's figures come placed in the world, one small vertex each (see
// CrowdBatch), lit by the object pass's fragment shader.
const std::string_view CrowdVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aEmission;

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec2 vExtra;

void main() {
    vWorld = aPosition;
    vNormal = aNormal.xyz;
    vColor = aColor;
    vEmission = aEmission.rgb;
    vExtra = vec2(0.0, aEmission.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A figure's square: its corners placed in the world, facing the camera.
// A picture's normals are seen from its view, as right, up and towards the
// camera; what its light needs, the sun, the world's up and the highlight's
// halfway, is turned into those axes here, once for the figure, so that a
// pixel lights its normal as it stands in the picture. The haze, the same
// all over so small a figure, is worked out here too.
const std::string ImpostorVertex = WithLighting(R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec3 aFacing;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aEmission;

uniform mat4 uViewProjection;

out vec2 vTexCoord;
flat out vec3 vSun;
flat out vec3 vUp;
flat out vec3 vHalfway;
flat out vec3 vBase;
flat out float vAlpha;
flat out vec3 vEmission;
flat out float vFog;
)",
                                                R"(
void main() {
    vec3 forward = -aFacing;
    vec3 across = cross(vec3(0.0, 1.0, 0.0), forward);
    vec3 right = dot(across, across) > 1e-8 ? normalize(across) : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(forward, right);
    // Rows: the picture's right, up and towards the camera.
    mat3 seen = transpose(mat3(right, up, aFacing));
    vTexCoord = aTexCoord;
    vSun = seen * uLightDirection;
    vUp = seen * vec3(0.0, 1.0, 0.0);
    vHalfway = seen * normalize(uLightDirection + aFacing);
    vBase = Linear(aColor.rgb);
    vAlpha = aColor.a;
    vEmission = Linear(aEmission.rgb);
    float haze = length(uCameraPosition - aPosition) * uFogDensity;
    vFog = clamp(1.0 - exp(-haze * haze), 0.0, 1.0);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)");

// The picture's texels: in alpha 1 on the figure and 0 around it; in red and
// green 0.5 plus half the normal's right and up as seen from its view (its
// part towards the camera follows from them), times the alpha; in blue the
// alpha on the eyes, 0 elsewhere. Filtered, the texels thus still hold the
// figure's normal and eyes over its share of them, so its outline and
// shading come out smooth however large the picture is drawn. Lit as Lit()
// does.
const std::string ImpostorFragment = WithLighting(R"(
in vec2 vTexCoord;
flat in vec3 vSun;
flat in vec3 vUp;
flat in vec3 vHalfway;
flat in vec3 vBase;
flat in float vAlpha;
flat in vec3 vEmission;
flat in float vFog;

uniform sampler2D uAtlas;

out vec4 fragColor;
)",
                                                  R"(
void main() {
    vec4 picture = texture(uAtlas, vTexCoord);
    if (picture.a < 0.5) {
        discard;
    }
    vec2 across = (picture.rg * 2.0 - 1.0) / picture.a;
    float towards = sqrt(max(1.0 - dot(across, across), 0.0));
    vec3 n = vec3(across, towards);
    vec3 base = vBase;
    float shine = 0.15;
    if (picture.b > 0.5 * picture.a) {
        base = vec3(0.02);
        shine = 0.6;
    }
    float light = dot(n, vSun);
    float diffuse = clamp((light + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uGroundLight, uSkyLight, dot(n, vUp) * 0.5 + 0.5);
    vec3 colour = base * (uLightColor * diffuse + ambient);
    // The highlight's power of 24 and the rim's of 3 by products.
    float h = max(dot(n, vHalfway), 0.0);
    float h2 = h * h;
    float h8 = h2 * h2 * h2 * h2;
    colour += uLightColor * shine * (h8 * h8 * h8) * step(0.0, light);
    float edge = 1.0 - towards;
    colour += uSkyLight * (edge * edge * edge) * 0.35 * base;
    colour += vEmission;
    colour = mix(colour, Linear(uFogColor), vFog);
    fragColor = vec4(Display(colour), vAlpha);
}
)");

// The pictures themselves: the figure placed in its view's space around its
// sphere's centre, seen straight along z.
const std::string_view ImpostorBakeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 3) in vec4 aEmission;
uniform float uRadius;
out vec3 vNormal;
out float vEye;
void main() {
    vNormal = aNormal.xyz;
    vEye = aEmission.a;
    gl_Position = vec4(aPosition / uRadius, 1.0);
}
)";

// Packs the normal's x and y from -1..1 into 0..1: an x of 0.6 is stored as 0.8, and 0 as 0.5. The
// normal is brought back to unit length first, as interpolation shortens it. Its z is not stored,
// so its sign is lost and the reading shader takes it as pointing towards the camera. Alpha is 1
// wherever the figure covers a pixel; what surrounds the figure is left as the target was cleared.
const std::string_view ImpostorBakeFragment = R"(
in vec3 vNormal;
in float vEye;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    fragColor = vec4(n.xy * 0.5 + 0.5, vEye > 0.5 ? 1.0 : 0.0, 1.0);
}
)";

// Needs no vertex attributes, just a draw of three vertices. Numbers 0, 1 and 2 give the corners
// (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole -1..1 square without a diagonal
// seam. Depth comes out as exactly 1, the far plane, so a depth test of "less" against a buffer
// cleared to 1 would reject it.
const std::string_view SkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole screen, from the vertex number alone.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Takes the pixel's point on the far plane back into the world and looks at it from the camera, so
// the matrix and uCameraPosition must belong to the same view. The divide by w is needed because
// the inverse projection yields homogeneous coordinates. Rays with y at or below -0.02 show the
// plain horizon colour, those from 0.55 up the plain zenith, and y = 0.265 an even mix. The two
// colours are blended and written in display values, without the linear step of the lit passes.
const std::string_view SkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - uCameraPosition);
    float up = smoothstep(-0.02, 0.55, ray.y);
    fragColor = vec4(mix(uHorizon, uZenith, up), 1.0);
}
)";

// Reads the same locations as ObjectVertex for position, extra, model matrix and colour, and
// leaves out the normals and emission, as a splat is not lit by its normal. The third part of
// aPose is the seed; it belongs to the copy, so all its corners pass the same value and the
// outline holds still over the shape.
const std::string_view DecalVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aExtra;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 10) in vec4 aColor;
layout(location = 12) in vec4 aPose;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out float vSeed;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vCorner = aExtra;
    vColor = aColor;
    vSeed = aPose.z;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// The outline is a radius that varies with the angle, between 0.62 - 0.17 = 0.45 and 0.62 + 0.17 =
// 0.79. The angle's factors 5, 9 and 14 must stay whole numbers: atan jumps from pi to -pi, and
// only whole waves meet there without a notch. Everything random derives from the seed, so a splat
// keeps its shape from frame to frame. Only the light's red part dims the colour, which stays in
// display values.
const std::string_view DecalFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vSeed;
uniform vec3 uSkyLight;
uniform vec3 uLightColor;
out vec4 fragColor;

float Hash(float x) { return fract(sin(x * 91.345) * 47453.5453); }

void main() {
    float r = length(vCorner);
    float a = atan(vCorner.y, vCorner.x);
    float s = vSeed * 40.0;
    // A ragged blot with a few drops flung around it.
    float edge = 0.62 + 0.09 * sin(5.0 * a + s) + 0.05 * sin(9.0 * a + s * 1.7) +
                 0.03 * sin(14.0 * a + s * 2.3);
    float blot = smoothstep(edge + 0.02, edge - 0.02, r);
    for (int i = 0; i < 5; ++i) {
        float fi = float(i);
        float angle = Hash(s + fi) * 6.2831853;
        float distance = 0.7 + 0.22 * Hash(s + fi * 3.1);
        float size = 0.05 + 0.06 * Hash(s + fi * 7.7);
        vec2 centre = vec2(cos(angle), sin(angle)) * distance;
        blot = max(blot, smoothstep(size + 0.02, size - 0.02, length(vCorner - centre)));
    }
    if (blot < 0.01) {
        discard;
    }
    vec3 colour = vColor.rgb * mix(0.75, 1.0, smoothstep(0.0, edge, r));
    // A wet glint.
    colour += vec3(0.25) * smoothstep(0.12, 0.0, length(vCorner - vec2(-0.2, 0.22)));
    fragColor = vec4(colour * (0.85 + 0.15 * uLightColor.r), vColor.a * blot);
}
)";

// Builds the square from the corner alone, spread in world x and z at the centre's height, so it
// lies level whatever the ground's slope. The centre's w is half the side: around (2, 0, 5) with w
// 0.5, corner (1, -1) lands at (2.5, 0, 4.5). Of the instance's colour only alpha is used, as the
// shadow's strength; the tint is a uniform shared by all.
const std::string_view ShadowVertex = R"(
layout(location = 2) in vec2 aExtra;
layout(location = 3) in vec4 aCentre;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vStrength;
void main() {
    vCorner = aExtra;
    vStrength = aColor.a;
    vec3 world = aCentre.xyz + vec3(aExtra.x, 0.0, aExtra.y) * aCentre.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength out to r = 0.3, half at 0.65 and nothing from 1 on, which turns the square into a
// round spot. The square's corners are still written, with alpha 0, so the pass relies on alpha
// blending to leave them unseen.
const std::string_view ShadowFragment = R"(
in vec2 vCorner;
in float vStrength;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float soft = 1.0 - smoothstep(0.3, 1.0, r);
    fragColor = vec4(uShadowColor, vStrength * soft);
}
)";

// Takes the same instance layout as ShadowVertex, but spreads the square along the camera's axes
// so that it faces the viewer. uCameraRight and uCameraUp have to be unit vectors, or the
// particle's size, half its side in w, would be scaled with them.
const std::string_view ParticleVertex = R"(
layout(location = 2) in vec2 aExtra;
layout(location = 3) in vec4 aCentre;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aExtra;
    vColor = aColor;
    vec3 world = aCentre.xyz + (uCameraRight * aExtra.x + uCameraUp * aExtra.y) * aCentre.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The disc is solid to r = 0.7 and fades to nothing at 1; beyond that the pixel is discarded, so
// the square's corners write neither colour nor depth. The discard also keeps 1 - r positive in
// the brightening, which runs from 1.25 times the colour in the middle to 1 at the rim and is
// capped at 1. At r = 0.85 the alpha is halved and the colour raised by 3.75 percent.
const std::string_view ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float disc = 1.0 - smoothstep(0.7, 1.0, r);
    if (disc <= 0.0) {
        discard;
    }
    // A touch brighter in the middle, so a cloud of them has some body.
    vec3 colour = vColor.rgb * (1.0 + 0.25 * (1.0 - r));
    fragColor = vec4(min(colour, vec3(1.0)), vColor.a * disc);
}
)";

}  // namespace Engine::Render::Shaders

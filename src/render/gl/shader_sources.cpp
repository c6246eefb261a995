/*
 * Holds the GLSL of the scene, interface and occlusion-box shaders as string pieces and joins them
 * into complete 330 core texts. The three scene vertex stages share one unpacking of vertices and
 * one set of outputs, which a single fragment stage reads, so a change to an output has to be made
 * on both sides. A getter builds its text on the first call, keeps it in a function-local static
 * and returns a pointer into it, so callers must not free it. The #if switches stay unresolved in
 * the text: whoever compiles it has to define them, and different values give different programs
 * from the same source.
 */
#include "render/gl/shader_sources.h"

#include <string>

#include "render/block_materials.h"

namespace game::shaders {

namespace {

// Shared by the three scene vertex shaders and the fragment shader: the
// packed-vertex decoding, the block sets and the four water waves.
const char* const kCommon = R"GLSL(
const vec3 kNormals[6] = vec3[6](vec3(1.0, 0.0, 0.0), vec3(-1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0),
                                 vec3(0.0, -1.0, 0.0), vec3(0.0, 0.0, 1.0), vec3(0.0, 0.0, -1.0));
const vec4 kWaves[4] = vec4[4](vec4(0.96, 0.28, 0.55, 0.110), vec4(-0.37, 0.93, 0.90, 0.070),
                               vec4(0.66, -0.75, 1.60, 0.035), vec4(-0.95, -0.31, 2.70, 0.018));
const float kWaveSpeed[4] = float[4](1.1, 1.6, 2.3, 3.1);

// Height and its two slopes; phases are reduced before sin and cos because
// some drivers lose precision on large arguments.
vec3 WaveSample(vec2 p, float t, int n) {
  vec3 r = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= n) break;
    vec4 w = kWaves[i];
    float phase = mod(dot(w.xy, p) * w.z + t * kWaveSpeed[i], 6.2831853);
    float slope = w.w * w.z * cos(phase);
    r += vec3(w.w * sin(phase), w.x * slope, w.y * slope);
  }
  return r;
}
)GLSL";

// The packed word holds, from the low bit up, 6 bits each of x, y and z, 3 of normal, 2 of
// occlusion and 8 of colour. For example 73928898 decodes to position (2, 3, 1), normal 2 (+Y), ao
// 0.9998 and colour 8, which the terrain stage treats as a water top. Normal values 6 and 7 are
// clamped to 5 because kNormals has six entries. FogFactor divides by at least 0.001, so a fog
// that starts where it ends becomes a hard edge and not a division by zero. It reads uniforms of
// kVertexInterface, so that piece has to come first.
const char* const kVertexCommon = R"GLSL(
struct Packed { vec3 pos; int normal; float ao; int colour; };

Packed Decode(uint d) {
  Packed p;
  p.pos = vec3(float(d & 63u), float((d >> 6u) & 63u), float((d >> 12u) & 63u));
  p.normal = min(int((d >> 18u) & 7u), 5);
  p.ao = 0.50 + 0.1666 * float((d >> 21u) & 3u);
  p.colour = int((d >> 23u) & 255u);
  return p;
}

float FogFactor(vec3 world) {
  return clamp((distance(world, u_CameraPos) - u_FogStart) / max(u_FogEnd - u_FogStart, 0.001), 0.0, 1.0);
}

)GLSL";

// Names, types and flat qualifiers here have to agree with the inputs of kFragmentBody. Every
// scene body writes all the outputs, since one left unwritten would reach the fragment stage
// undefined. v_Flags.x is 0 for plain, 1 for a water top, 2 for leaves and 3 for glass, and
// v_Flags.y is 1 for a surface shown without lighting. v_Ore.a is 0 for nothing, 1 for ore and the
// pattern number plus one for a pattern. Both are flat because a blend between two codes would
// name a third. u_CameraPos, u_Time and u_Ambient are declared in the fragment stage too, and the
// linker needs the same types there.
const char* const kVertexInterface = R"GLSL(
uniform mat4 u_ViewProjection;
uniform vec3 u_CameraPos;
uniform float u_FogStart;
uniform float u_FogEnd;
uniform float u_Time;
uniform float u_Ambient;
out vec4 v_Color;
out vec3 v_Normal;
out float v_FogFactor;
out vec3 v_WorldPos;
flat out vec2 v_Flags;
out vec2 v_Light;
flat out vec4 v_Ore;
)GLSL";

// inInstance.w carries scale and lighting together: above 0 is a lit mesh at that scale, between
// -64 and 0 an unlit one at the absolute value, and from -64 down an emissive one at -w - 64, so
// -65 is emissive at scale 1. A palette alpha of 12 sets neither the leaf nor the ore bit and
// picks pattern row 3. Ore, patterns and snow need a scale above 0.5. For ore, v_Ore.rgb is the
// ore colour divided by the host's, so the fragment stage can multiply it onto the already shaded
// stone. A pattern is written afterwards and replaces it.
const char* const kTerrainBody = R"GLSL(
layout(location = 0) in uint inPackedData;
layout(location = 1) in vec4 inInstance;
layout(location = 2) in uint inLight;
uniform float u_Sway;
uniform vec4 u_SeasonTint;
uniform float u_SnowCover;
// Colour, and in alpha the colour's kind bits (leaf 1, ore 2, pattern row
// from 4 up).
uniform vec4 u_Palette[256];

void main() {
  Packed v = Decode(inPackedData);
  vec3 origin = inInstance.xyz;
  float w = inInstance.w;
  bool emissive = w <= -64.0;
  float scale = emissive ? (-w - 64.0) : abs(w);
  vec3 world = v.pos * scale + origin;
  int kinds = int(u_Palette[v.colour].a);
  bool leafColour = (kinds & 1) != 0;

#if LEAF_SWAY
  if (leafColour) {
    float phase = u_Time * 1.3 + world.x * 0.35 + world.z * 0.27 + world.y * 0.2;
    world.x += sin(phase) * 0.045;
    world.z += cos(phase * 0.8) * 0.045;
  }
  if (u_Sway > 0.0) {
    float bend = v.pos.y * scale;
    float phase = u_Time * 2.1 + origin.x * 0.31 + origin.z * 0.23;
    world.x += sin(phase) * 0.12 * bend * u_Sway;
    world.z += cos(phase * 0.7) * 0.08 * bend * u_Sway;
  }

#endif
  bool leaves = leafColour || u_Sway > 0.0;
  bool waterTop = v.colour == 8 && v.normal == 2;
  if (waterTop) {

#if FANCY_WATER
    world.y += WaveSample(world.xz, u_Time, 2).x - 0.16;

#else
    world.y -= 0.16;

#endif
  }
  gl_Position = u_ViewProjection * vec4(world, 1.0);
  v_Normal = kNormals[v.normal];
  v_WorldPos = world;
  float flag = 0.0;
  if (waterTop) flag = 1.0;
  else if (leaves) flag = 2.0;
  else if (v.colour == 48 && scale > 0.99) flag = 3.0;
  v_Flags = vec2(flag, 0.0);
  vec3 colour = u_Palette[v.colour].rgb * v.ao;
  v_Ore = vec4(0.0);
  if (scale > 0.5 && (kinds & 2) != 0) {
    vec3 host = u_Palette[3].rgb;
    v_Ore = vec4(u_Palette[v.colour].rgb / max(host, vec3(0.01)), 1.0);
    colour = host * v.ao;
  }
  if (scale > 0.5) {
    vec4 pattern = u_PatternRows[kinds >> 2];
    if (pattern.w > 0.0) v_Ore = vec4(pattern.rgb, pattern.w + 1.0);
  }
  if ((leaves || v.colour == 1 || v.colour == 17) && u_SeasonTint.a > 0.0) {
    colour = mix(colour, colour * u_SeasonTint.rgb, u_SeasonTint.a);
  }
  float sky = float((inLight >> 4u) & 15u) / 15.0;
  if (u_SnowCover > 0.0 && scale > 0.5 && v.normal == 2 && !waterTop) {
    float open = clamp((sky - 0.55) * 5.0, 0.0, 1.0);
    colour = mix(colour, vec3(0.95, 0.97, 1.0) * v.ao, u_SnowCover * open);
  }
  v_Light = vec2(float(inLight & 15u) / 15.0, sky);
  if (w < 0.0) {
    float light = emissive ? 1.1 : clamp(u_Ambient * 1.7, 0.0, 1.0);
    colour = u_Palette[v.colour].rgb * light;
    v_Flags.y = 1.0;
  }
  v_Color = vec4(colour, 1.0);
  v_FogFactor = FogFactor(world);
}
)GLSL";

// The matrix comes from u_Model or, when instanced, from four attributes that mat4() takes as
// columns, so despite their names inModelRow3 holds the translation. Normals go through the same
// matrix and are normalised, which keeps them right for rotation and uniform scale. The block
// light is the larger of the vertex's and the place's, the sky light the smaller: own (0, 1) at a
// place of (0.6, 0.3) gives (0.6, 0.3). A palette alpha above 0 makes the colour glow: it drops
// the occlusion, scales by 0.85 + 0.5 * alpha (0.3 gives 1.0) and skips the lighting.
const char* const kModelBody = R"GLSL(
layout(location = 0) in uint inPackedData;
layout(location = 2) in uint inLight;
layout(location = 4) in vec4 inModelRow0;
layout(location = 5) in vec4 inModelRow1;
layout(location = 6) in vec4 inModelRow2;
layout(location = 7) in vec4 inModelRow3;
layout(location = 8) in vec4 inModelLight;
uniform mat4 u_Model;
uniform vec4 u_ModelPalette[256];
uniform float u_ModelLight;
uniform float u_ModelSky;
uniform int u_ModelInstanced;

void main() {
  Packed v = Decode(inPackedData);
  mat4 m = u_Model;
  vec2 place = vec2(u_ModelLight, u_ModelSky);
  if (u_ModelInstanced != 0) {
    m = mat4(inModelRow0, inModelRow1, inModelRow2, inModelRow3);
    place = inModelLight.xy;
  }
  vec3 world = (m * vec4(v.pos, 1.0)).xyz;
  gl_Position = u_ViewProjection * vec4(world, 1.0);
  v_Normal = normalize((m * vec4(kNormals[v.normal], 0.0)).xyz);
  v_WorldPos = world;
  v_Flags = vec2(0.0);
  v_Ore = vec4(0.0);
  vec2 own = vec2(float(inLight & 15u), float((inLight >> 4u) & 15u)) / 15.0;
  // At least as bright as the torches around it, never brighter under the
  // sky than its place allows.
  v_Light = vec2(max(own.x, place.x), min(own.y, place.y));
  vec4 entry = u_ModelPalette[v.colour];
  vec3 colour = entry.rgb * v.ao;
  if (entry.a > 0.0) {
    colour = entry.rgb * (0.85 + 0.5 * entry.a);
    v_Flags.y = 1.0;
  }
  v_Color = vec4(colour, 1.0);
  v_FogFactor = FogFactor(world);
}
)GLSL";

// The mesh turns about its point (4, 4, 4), which is moved to the origin first. inInstanceRot
// holds yaw, pitch, phase and a signed motion. Positive motion swings the part behind the centre
// sideways, more the further back: at z = -4 with motion 1 the swing reaches 4 * 0.22 = 0.88.
// Negative motion lifts what lies more than 0.35 from the middle, and as that branch does not read
// u_Time the caller has to advance the phase. The bend comes before the turns so that it follows
// the body's own axes, and pitch comes before yaw. Normals are turned but not bent.
const char* const kSwarmBody = R"GLSL(
layout(location = 0) in uint inPackedData;
layout(location = 1) in vec4 inInstancePos;
layout(location = 2) in uint inLight;
layout(location = 3) in vec4 inInstanceRot;
uniform vec4 u_Palette[256];

void main() {
  Packed v = Decode(inPackedData);
  vec3 p = v.pos - vec3(4.0);
  float m = inInstanceRot.w;
  float phase = inInstanceRot.z;
  if (m > 0.001) {
    float tail = max(0.0, -p.z);
    p.x += sin(u_Time * 9.0 + phase + p.z * 1.5) * m * 0.22 * tail;
  } else if (m < -0.001) {
    float span = max(0.0, abs(p.x) - 0.35);
    p.y += sin(phase) * (-m) * span * 0.38;
  }
  vec3 n = kNormals[v.normal];
  float cp = cos(inInstanceRot.y), sp = sin(inInstanceRot.y);
  float cy = cos(inInstanceRot.x), sy = sin(inInstanceRot.x);
  p = vec3(p.x, p.y * cp - p.z * sp, p.y * sp + p.z * cp);
  n = vec3(n.x, n.y * cp - n.z * sp, n.y * sp + n.z * cp);
  p = vec3(p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy);
  n = vec3(n.x * cy + n.z * sy, n.y, -n.x * sy + n.z * cy);
  vec3 world = p * inInstancePos.w + inInstancePos.xyz;
  gl_Position = u_ViewProjection * vec4(world, 1.0);
  v_Normal = normalize(n);
  v_WorldPos = world;
  v_Flags = vec2(0.0);
  v_Ore = vec4(0.0);
  v_Light = vec2(float(inLight & 15u), float((inLight >> 4u) & 15u)) / 15.0;
  v_Color = vec4(u_Palette[v.colour].rgb * v.ao, 1.0);
  v_FogFactor = FogFactor(world);
}
)GLSL";

// main() leaves early where it can: unlit surfaces get only fog, MINIMAL_SHADING ends everything
// but water after one cheap light, and the cut-away part of glass is discarded before the
// lighting. The rest is lit, passed through ToDisplay and only then fogged, so u_FogColor is mixed
// as a display colour while the water's reflection takes u_FogLinear. v_Ore.a picks the material:
// 1 is ore, and 10 draws pattern 9. Points outside the shadow map count as lit, and shadows fade
// over the last fifth of their radius: with a radius of 100, a point 90 away is halfway back to
// fully lit.
const char* const kFragmentBody = R"GLSL(
in vec4 v_Color;
in vec3 v_Normal;
in float v_FogFactor;
in vec3 v_WorldPos;
flat in vec2 v_Flags;
in vec2 v_Light;
flat in vec4 v_Ore;
out vec4 FragColor;
uniform vec3 u_CameraPos;
uniform float u_Time;
uniform vec3 u_LightDirection;
uniform vec3 u_LightColor;
uniform vec3 u_FogColor;
uniform float u_Ambient;
uniform vec4 u_CarriedLight;
// Two vec4 a light: position and radius, then colour and intensity.
uniform vec4 u_PointLights[32];
uniform int u_PointLightCount;
// The frame's colours as the lighting uses them, worked out once a frame on
// the CPU: a software rasteriser would redo them for every pixel. In
// linear light: the sun, the ambient, the fog, the carried light and the
// sun rays' colour; the sky's share of the ambient tint.
uniform vec3 u_SunLinear;
uniform float u_AmbientLinear;
uniform vec3 u_FogLinear;
uniform vec3 u_CarriedLinear;
uniform vec3 u_RayColour;
uniform vec3 u_SkyTint;

#if SUN_SHADOWS
uniform mat4 u_ShadowViewProj;
uniform vec4 u_ShadowParams;
uniform sampler2DShadow u_ShadowMap;

#endif

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);
const vec3 kGround = vec3(0.80, 0.74, 0.66);
const vec3 kBlockLight = vec3(1.0, 0.60, 0.30);
const vec3 kLeafTint = vec3(1.15, 1.30, 0.40);

vec3 ToLinear(vec3 c) {

#if TONE_MAPPING
  return pow(max(c, vec3(0.0)), vec3(2.2));

#else
  return c;

#endif
}

vec3 ToDisplay(vec3 c) {

#if TONE_MAPPING
  float peak = max(c.r, max(c.g, c.b));
  if (peak > 0.72) {
    float over = (peak - 0.72) / (1.0 - 0.72);
    float mapped = 0.72 + (1.0 - 0.72) * (1.0 - exp(-over));
    c *= mapped / peak;
  }
  return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));

#else
  return clamp(c, 0.0, 1.0);

#endif
}

float Luminance(vec3 c) { return dot(c, kLuma); }

// Whole powers by multiplying: a software rasteriser makes each pow() a
// logarithm and an exponential.
float Pow6(float x) {
  float x2 = x * x;
  return x2 * x2 * x2;
}

float Pow28(float x) {
  float x4 = x * x;
  x4 *= x4;
  float x8 = x4 * x4;
  return x8 * x8 * x8 * x4;
}

vec3 AmbientTint(vec3 n) {

#if SKY_AMBIENT
  return mix(kGround, u_SkyTint, n.y * 0.5 + 0.5);

#else
  return vec3(1.0);

#endif
}

vec3 BlockLightColor(float level) {

#if BLOCK_LIGHT
  float intensity = clamp((pow(0.78, 15.0 - 15.0 * level) - 0.024) / (1.0 - 0.024), 0.0, 1.0);
  return kBlockLight * intensity * 1.5;

#else
  return vec3(0.0);

#endif
}

float SunShadow(vec3 p, vec3 n) {

#if SUN_SHADOWS
  if (u_ShadowParams.w < 0.5) return 1.0;
  vec4 q = u_ShadowViewProj * vec4(p + n * 0.06, 1.0);
  vec2 uv = q.xy * 0.5 + 0.5;
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || q.z < 0.0 || q.z > 1.0) return 1.0;
  float ref = (q.z - u_ShadowParams.y) * 0.5 + 0.5;
  float lit = 0.0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      lit += texture(u_ShadowMap, vec3(uv + vec2(float(i), float(j)) * u_ShadowParams.x, ref));
  lit /= 9.0;
  float d = distance(p.xz, u_CameraPos.xz);
  float radius = u_ShadowParams.z;
  return mix(lit, 1.0, clamp((d - 0.8 * radius) / (0.2 * radius), 0.0, 1.0));

#else
  return 1.0;

#endif
}

vec3 SceneLight(vec3 n, vec2 levels, float shadow) {
  vec3 sun = u_SunLinear;
  float a = u_AmbientLinear;
  float ndotl = max(dot(n, u_LightDirection), 0.0) * shadow;
  float skyLight = mix(0.08, 1.0, levels.y);
  vec3 light = sun * (a * AmbientTint(n) + (1.0 - a) * ndotl) * skyLight;
  return light + BlockLightColor(levels.x) * (1.0 - 0.8 * clamp(Luminance(light), 0.0, 1.0));
}

vec3 CarriedLight(vec3 p, vec3 n) {
  if (u_CarriedLight.w <= 0.0) return vec3(0.0);
  vec3 offset = u_CarriedLight.xyz - p;
  float d = length(offset);
  float level = clamp(1.0 - d / u_CarriedLight.w, 0.0, 1.0);
  float facing = 0.45 + 0.55 * clamp(dot(n, offset / max(d, 0.001)), 0.0, 1.0);
  return u_CarriedLinear * level * level * facing * 1.2;
}

// Spells, glowing eyes and the like: each light falls off like the carried
// one, in its own colour (given in linear light) and strength.
vec3 PointLights(vec3 p, vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < u_PointLightCount; ++i) {
    vec4 at = u_PointLights[2 * i];
    vec4 colour = u_PointLights[2 * i + 1];
    vec3 offset = at.xyz - p;
    float d = length(offset);
    float level = clamp(1.0 - d / at.w, 0.0, 1.0);
    float facing = 0.45 + 0.55 * clamp(dot(n, offset / max(d, 0.001)), 0.0, 1.0);
    sum += colour.rgb * (level * level * facing * 1.2 * colour.a);
  }
  return sum;
}

// The finaliser of every integer hash of the fragment stage, with the
// MurmurHash2 multiplier: exact on every GPU, unlike float hashes.
const uint kMurmur = 1540483477u;

uint Finalise(uint h) {
  h ^= h >> 13u;
  h *= kMurmur;
  return h ^ (h >> 15u);
}

float Hash21(vec2 p) {
  uvec2 cell = uvec2(ivec2(floor(p)) + ivec2(65536));
  return float(Finalise((cell.x * 73856093u) ^ (cell.y * 19349663u)) & 65535u) / 65535.0;
}

float ValueNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = p - i;
  vec2 s = f * f * (3.0 - 2.0 * f);
  float a = Hash21(i), b = Hash21(i + vec2(1.0, 0.0));
  float c = Hash21(i + vec2(0.0, 1.0)), d = Hash21(i + vec2(1.0, 1.0));
  return mix(mix(a, b, s.x), mix(c, d, s.x), s.y);
}

// Block materials. Everything is integer arithmetic on the block cell, the
// face and the sub-cell, so the same block looks the same on every GPU and
// after every remesh; detail fades into plain colour with distance.
uint CellBits(ivec3 cell) {
  uvec3 c = uvec3(cell);
  return (c.x * 73856093u) ^ (c.y * 19349663u) ^ (c.z * 83492791u);
}

struct BlockFace {
  vec2 uv;     // 0..1 across the face
  ivec3 cell;  // the block the face belongs to
  uint face;   // -Z 0, -Y 1, -X 2, +X 4, +Y 5, +Z 6
  bool level;  // a top or bottom face
};

BlockFace FaceOf(vec3 p, vec3 normal) {
  // The interpolated normal of a flat face is the face's own; rounding
  // keeps the cell and the face number exact.
  vec3 n = floor(normal + 0.5);
  vec3 an = abs(n);
  BlockFace f;
  f.uv = fract(an.x > 0.5 ? p.zy : (an.y > 0.5 ? p.xz : p.xy));
  f.cell = ivec3(floor(p - n * 0.5));
  f.face = uint(int(dot(n, vec3(1.0, 2.0, 3.0)) + 3.5));
  f.level = an.y > 0.5;
  return f;
}

// Glass keeps a frame one sixteenth wide and two short diagonal glints; the
// rest is cut away and the world behind shows through without sorting.
bool GlassKeeps(vec2 uv) {
  ivec2 c = ivec2(floor(uv * 16.0));
  if (c.x < 1 || c.y < 1 || c.x > 14 || c.y > 14) return true;
  int s = c.x + c.y;
  return ((s == 9 || s == 10) && c.x > 3 && c.x < 8) || (s == 13 && c.x > 5 && c.x < 9);
}

// Stone with a 4 x 4 grid of texels, about 38 % of them in the ore's colour;
// from 28 to 56 blocks the face fades to the average, which hides aliasing.
vec3 OreSpeckle(vec3 rock, vec3 ratio, BlockFace f, float eyeDistance) {
  ivec2 t = min(ivec2(floor(f.uv * 4.0)), ivec2(3));
  uint h = Finalise(CellBits(f.cell) ^ (uint(t.x + t.y * 4 + int(f.face) * 16) * 2654435761u));
  vec3 ore = rock * ratio;
  vec3 stone = rock * (0.92 + 0.16 * float((h >> 16u) & 255u) / 255.0);
  vec3 texel = float(h & 65535u) < 0.38 * 65535.0 ? ore : stone;
  float fade = clamp((eyeDistance - 28.0) / 28.0, 0.0, 1.0);
  return mix(texel, mix(rock, ore, 0.38), fade);
}

bool Border(vec2 uv, float lo) { return uv.x < lo || uv.y < lo || uv.x > 1.0 - lo || uv.y > 1.0 - lo; }

// The drawn pattern of a building block. Strokes take the accent colour;
// lit strokes (glowing mortar, sparkles, runes) set `glow` above 0.5 while
// nearer than 80 blocks, and the caller then shows them unlit in the accent.
// Unlit detail fades towards the base colour between 40 and 80 blocks.
vec3 BlockPattern(vec3 base, vec3 accent, int pattern, BlockFace f, float eyeDistance, out float glow) {
  uint h = Finalise(CellBits(f.cell));
  float fade = clamp((eyeDistance - 40.0) / 40.0, 0.0, 1.0);
  float u = f.uv.x, v = f.uv.y;
  vec3 c = base;
  bool lit = false;
  if (pattern == 1) {
    uint hb = h ^ (uint(floor(v * 4.0)) * 2654435761u);
    c = base * (0.9 + 0.18 * float((hb >> 8u) & 255u) / 255.0);
    if (fract(v * 4.0) < 0.08 || abs(fract(u + float(hb & 7u) * 0.17) - 0.5) < 0.015) c = accent;
  } else if (pattern == 2 || pattern == 9) {
    int row = int(floor(v * 2.0));
    float uu = u * 2.0 + float(row % 2) * 0.5;
    uint hb = h ^ (uint(row * 7 + int(floor(uu))) * 2654435761u);
    c = base * (0.88 + 0.2 * float((hb >> 8u) & 255u) / 255.0);
    if (fract(v * 2.0) < 0.07 || fract(uu) < 0.05) {
      c = accent;
      lit = pattern == 9;
    }
  } else if (pattern == 3) {
    float row = floor(v * 4.0);
    c = base * (0.72 + 0.4 * fract(v * 4.0));
    if (fract(u * 2.0 + row * 0.5) < 0.05 || fract(v * 4.0) < 0.06) c = accent;
  } else if (pattern == 4) {
    c = base * (1.0 + 0.07 * sin((u + v) * 9.0 + float(h & 15u)));
    if (Border(f.uv, 0.04)) c = accent;
  } else if (pattern == 5) {
    if (f.level) {
      if (Border(f.uv, 0.08)) c = accent;
    } else {
      c = base * (0.78 + 0.3 * sin(fract(u * 4.0) * 3.14159));
      if (v < 0.08 || v > 0.92) c = accent;
    }
  } else if (pattern == 6) {
    if (fract(u * 3.0) < 0.3 || fract(v * 3.0) < 0.3)
      c = base * (0.9 + 0.15 * sin(v * 18.0));
    else
      c = accent;
  } else if (pattern == 7) {
    if (Border(f.uv, 0.09)) {
      c = accent;
    } else {
      ivec2 t = clamp(ivec2(floor((f.uv - 0.09) / 0.82 * 4.0)), ivec2(0), ivec2(3));
      uint g = h ^ (f.face * 2654435769u);
      g ^= g >> 7u;
      g *= kMurmur;
      if (((g >> uint(t.x + t.y * 4)) & 1u) != 0u) c = accent;
    }
  } else if (pattern == 8) {
    if ((v > 0.1 && v < 0.22) || (v > 0.78 && v < 0.9)) {
      c = base * 0.75;
      if (abs(fract(u * 4.0) - 0.5) < 0.09) c = accent;
    }
  } else if (pattern == 10) {
    ivec2 t = min(ivec2(floor(f.uv * 8.0)), ivec2(7));
    uint s = Finalise(h ^ (uint(t.x + t.y * 8 + int(f.face) * 64) * 2654435761u));
    c = base * (0.9 + 0.15 * v);
    if ((s & 255u) < 10u) {
      c = accent;
      lit = true;
    }
  } else if (pattern == 11) {
    if (Border(f.uv, 0.06)) {
      c = base * 0.6;
    } else {
      ivec2 t = clamp(ivec2(floor((f.uv - 0.06) / 0.88 * 6.0)), ivec2(0), ivec2(5));
      uint r = h ^ (f.face * 2246822507u);
      r ^= r >> 9u;
      r *= kMurmur;
      r ^= r >> 15u;
      bool stroke = (t.x == 1 || t.x == 4) ? ((r >> uint(t.y)) & 1u) != 0u
                                           : ((t.y == 1 || t.y == 4) && ((r >> uint(8 + t.x)) & 1u) != 0u);
      c = base * (0.95 + 0.1 * sin(u * 20.0));
      if (stroke) {
        c = accent;
        lit = true;
      }
    }
  }
  glow = lit ? 1.0 - fade * 0.5 : 0.0;
  return lit ? c : mix(c, base, fade * 0.7);
}

void main() {
  vec3 fog = u_FogColor;
  if (v_Flags.y > 0.5) {
    FragColor = vec4(mix(clamp(v_Color.rgb, 0.0, 1.0), fog, v_FogFactor), 1.0);
    return;
  }
  // A build without WATER_SURFACE, ORE_SPECKS or BLOCK_PATTERNS draws meshes
  // that hold no water surface, no ore or no patterned or glass blocks: the
  // same picture without the code a software rasteriser would run for every
  // pixel.
#if WATER_SURFACE
  bool water = abs(v_Flags.x - 1.0) < 0.5;
#else
  const bool water = false;
#endif
  bool leaves = abs(v_Flags.x - 2.0) < 0.5;

#if MINIMAL_SHADING
  if (!water) {
    vec3 n0 = normalize(v_Normal);
    float ndl = max(dot(n0, u_LightDirection), 0.0);
    float skyL = mix(0.08, 1.0, v_Light.y);
    vec3 flatLight = u_LightColor * (u_Ambient + (1.0 - u_Ambient) * ndl) * skyL;
    flatLight += vec3(1.0, 0.6, 0.3) * v_Light.x * v_Light.x * (1.0 - 0.8 * clamp(Luminance(flatLight), 0.0, 1.0));
    FragColor = vec4(mix(clamp(v_Color.rgb * flatLight, 0.0, 1.0), fog, v_FogFactor), 1.0);
    return;
  }

#endif
  vec3 albedo = v_Color.rgb;
  // Block materials: glass shows only its frame, ores carry specks of their
  // colour in the host stone, patterned blocks draw their strokes.
#if ORE_SPECKS || BLOCK_PATTERNS

#if BLOCK_PATTERNS
  bool glass = abs(v_Flags.x - 3.0) < 0.5;

#else
  const bool glass = false;

#endif
  if (glass || v_Ore.a > 0.5) {
    BlockFace face = FaceOf(v_WorldPos, v_Normal);
    float eyeDistance = distance(v_WorldPos, u_CameraPos);

#if ORE_SPECKS
    if (v_Ore.a > 0.5 && v_Ore.a < 1.5) albedo = OreSpeckle(albedo, v_Ore.rgb, face, eyeDistance);

#endif

#if BLOCK_PATTERNS
    if (glass && !GlassKeeps(face.uv)) discard;
    if (v_Ore.a > 1.5) {
      float glow = 0.0;
      albedo = BlockPattern(albedo, v_Ore.rgb, int(v_Ore.a - 1.0 + 0.5), face, eyeDistance, glow);
      if (glow > 0.5) {
        FragColor = vec4(mix(v_Ore.rgb, fog, v_FogFactor), 1.0);
        return;
      }
    }

#endif
  }

#endif
  vec3 geomNormal = normalize(v_Normal);
  vec3 n = geomNormal;
  vec3 wave = vec3(0.0);

#if FANCY_WATER && WATER_SURFACE
  if (water) {
    wave = WaveSample(v_WorldPos.xz, u_Time, 4);
    n = normalize(vec3(-wave.y, 1.0, -wave.z));
  }

#endif
  vec3 toEye = normalize(u_CameraPos - v_WorldPos);
  float skyLight = mix(0.08, 1.0, v_Light.y);
  float shadow = SunShadow(v_WorldPos, geomNormal);
  vec3 light = SceneLight(n, v_Light, shadow);
#if LOCAL_LIGHTS
  light += (CarriedLight(v_WorldPos, n) + PointLights(v_WorldPos, n)) * (1.0 - 0.8 * clamp(Luminance(light), 0.0, 1.0));
#endif
  vec3 colour = ToLinear(albedo) * light;

#if LEAF_TRANSLUCENCY
  if (leaves) {
    float view = clamp(dot(toEye, -u_LightDirection), 0.0, 1.0);
    float back = clamp(dot(-n, u_LightDirection), 0.0, 1.0);
    float sss = pow(view * 0.60 + back * 0.40, 2.5) * 1.8;
    float above = clamp(u_LightDirection.y * 4.0, 0.0, 1.0);
    colour += ToLinear(v_Color.rgb) * u_SunLinear * kLeafTint * sss * skyLight * above *
              (0.3 + 0.7 * shadow);
  }

#endif

#if SUN_REFLECTIONS
  if (!water && !leaves && dot(n, u_LightDirection) > 0.0) {
    vec3 halfV = normalize(u_LightDirection + toEye);
    float specular = Pow28(clamp(dot(n, halfV), 0.0, 1.0)) * 0.22;
    colour += u_SunLinear * specular * skyLight * clamp(u_LightDirection.y * 4.0, 0.0, 1.0) * shadow;
  }

#endif

#if WATER_SURFACE
  if (water) {
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    vec3 skyReflection = u_FogLinear * mix(0.08, 1.0, v_Light.y);
    vec2 p = v_WorldPos.xz;
    float crest = clamp((wave.x - 0.10) * 9.0, 0.0, 1.0);

#if WATER_DEBUG == 7
    crest = 0.0;

#endif

#if WATER_DEBUG == 1
    FragColor = vec4(vec3(wave.x * 2.0 + 0.5), 1.0); return;

#elif WATER_DEBUG == 2
    FragColor = vec4(n * 0.5 + 0.5, 1.0); return;

#elif WATER_DEBUG == 3
    FragColor = vec4(vec3(ValueNoise(p * 1.7 + u_Time * 0.35) * 0.6 + ValueNoise(p * 4.1 - u_Time * 0.5) * 0.4), 1.0); return;

#elif WATER_DEBUG == 4
    FragColor = vec4(fract(v_WorldPos.x), fract(v_WorldPos.z), 0.0, 1.0); return;

#elif WATER_DEBUG == 5
    FragColor = vec4(ToDisplay(colour), 1.0); return;

#elif WATER_DEBUG == 6
    FragColor = vec4(vec3(facing), 1.0); return;

#elif WATER_DEBUG == 8
    FragColor = vec4(vec3(Hash21(floor(p))), 1.0); return;

#elif WATER_DEBUG == 9
    FragColor = vec4(vec3(ValueNoise(p * 1.7)), 1.0); return;

#elif WATER_DEBUG == 10
    FragColor = vec4(vec3(ValueNoise(p * 1.7 + u_Time * 0.35)), 1.0); return;

#elif WATER_DEBUG == 11
    FragColor = vec4(vec3(ValueNoise(p * 1.7 + 1200.0)), 1.0); return;

#elif WATER_DEBUG == 12
    FragColor = vec4(vec3(ValueNoise(p * 4.1)), 1.0); return;

#elif WATER_DEBUG == 13
    FragColor = vec4(vec3(crest), 1.0); return;

#elif WATER_DEBUG == 14
    FragColor = vec4(wave.y * 4.0 + 0.5, wave.z * 4.0 + 0.5, 0.0, 1.0); return;

#endif

#if FANCY_WATER
    float fresnel = 0.04 + 0.76 * pow(1.0 - facing, 4.0);
    colour = mix(colour, skyReflection, fresnel);
    vec3 halfW = normalize(u_LightDirection + toEye);
    float ndoth = clamp(dot(n, halfW), 0.0, 1.0);
    float aboveW = clamp(u_LightDirection.y * 5.0, 0.0, 1.0);

#if SUN_REFLECTIONS
    colour += u_SunLinear * (pow(ndoth, 180.0) * 2.5 + pow(ndoth, 20.0) * 0.55) * aboveW * shadow;

#else
    colour += u_SunLinear * pow(ndoth, 220.0) * 2.2 * aboveW * shadow;

#endif
    if (crest > 0.02) {
      float lace = ValueNoise(p * 1.7 + u_Time * 0.35) * 0.6 + ValueNoise(p * 4.1 - u_Time * 0.5) * 0.4;
      float footprint = fwidth(p.x) + fwidth(p.y);
      float fade = clamp(1.6 - footprint * 4.0, 0.0, 1.0);
      float foam = crest * smoothstep(0.45, 0.8, lace) * (1.0 - v_FogFactor) * fade;
      colour = mix(colour, light * 0.95, foam * 0.6);
    }

#else
    colour = mix(colour, skyReflection, 0.04 + 0.5 * pow(1.0 - facing, 4.0));

#endif
  }

#endif
  vec3 final = mix(ToDisplay(colour), fog, v_FogFactor);

#if SUN_RAYS
  if (u_LightDirection.y > -0.05) {
    vec3 viewDir = normalize(v_WorldPos - u_CameraPos);
    float s = clamp(dot(viewDir, u_LightDirection), 0.0, 1.0);
    if (s > 0.0) {
      float s6 = Pow6(s);
      float glow = s6 * 0.16 + Pow6(s6) * 0.35;
      final += u_RayColour * glow * (0.25 + 0.75 * v_FogFactor);
    }
  }

#endif
  FragColor = vec4(final, 1.0);
}
)GLSL";

// Positions are pixels from the top-left corner with y going down, so y is flipped on the way to
// clip space: on an 800 x 600 screen (400, 150) becomes (0, 0.5). The size is held to at least 1
// so that a window with no area does not divide by zero. With w fixed at 1 there is no
// perspective, and u_Depth goes straight into the depth, where 1 is the far plane.
const char* const kUiVertex = R"GLSL(
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 2) in vec4 inColor;
uniform vec2 u_ScreenSize;
// 0, or 1 to lie at the far end of the scene's depth.
uniform float u_Depth;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  vec2 size = max(u_ScreenSize, vec2(1.0));
  gl_Position = vec4(inPosition.x / size.x * 2.0 - 1.0, 1.0 - inPosition.y / size.y * 2.0, u_Depth, 1.0);
  v_UV = inUV;
  v_Color = inColor;
}
)GLSL";

// Both modes share one sampler, so drawing a picture means binding its texture and setting
// u_ImageMode, and text drawn after it needs the mode back at 0. For glyphs only the red channel
// counts and it scales the alpha alone: alpha 0.8 with coverage 0.25 gives 0.2, which shows as a
// soft edge only with blending on. A picture is multiplied by the vertex colour in all four
// channels, so opaque white leaves it unchanged.
const char* const kUiFragment = R"GLSL(
in vec2 v_UV;
in vec4 v_Color;
out vec4 FragColor;
uniform sampler2D u_FontTexture;
// 1 while a picture is drawn: its texture holds colours, not glyph coverage.
uniform float u_ImageMode;
void main() {
  vec4 texel = texture(u_FontTexture, v_UV);
  FragColor = u_ImageMode > 0.5 ? v_Color * texel : vec4(v_Color.rgb, v_Color.a * texel.r);
}
)GLSL";

// The boxes of the occlusion tests: corners of a unit cube stretched over
// the box, nothing written.
const char* const kOcclusionBoxVertex = R"GLSL(
layout(location = 0) in vec3 inCorner;
uniform mat4 u_ViewProjection;
uniform vec3 u_BoxMin;
uniform vec3 u_BoxMax;
void main() { gl_Position = u_ViewProjection * vec4(mix(u_BoxMin, u_BoxMax, inCorner), 1.0); }
)GLSL";

// The colour value does not matter, as the query counts samples that pass the depth test. What
// matters is that the stage neither discards nor writes its own depth: either would change which
// samples are counted.
const char* const kOcclusionBoxFragment = R"GLSL(
out vec4 FragColor;
void main() { FragColor = vec4(0.0); }
)GLSL";

// Joins the pieces in the given order behind the version line. Order counts, because GLSL needs a
// name declared before its use. Each pointer has to be a non-null, null-terminated string, but it
// need not outlive the call since the text is copied. An empty list gives the version line alone.
std::string Build(std::initializer_list<const char*> parts) {
  // GLSL wants #version ahead of everything but comments and blank space, so the switch
  // definitions have to go in after this line and before the first #if that tests them. They need
  // a value even when off, as GLSL does not take an undefined name in #if to be 0.
  std::string text = "#version 330 core\n";
  for (const char* p : parts) text += p;
  return text;
}

}  // namespace

// Joins the shared waves and normals, the interface, the decoding and then the terrain's main().
// The result lives until the program ends, and C++ makes the first call's initialisation safe when
// several threads arrive together.
const char* TerrainVertex() {
  // The array's length is written from the C++ constant so that the shader and the code filling
  // the rows cannot disagree. A count of 12 would give "uniform vec4 u_PatternRows[12];". It has
  // to be at least 1, as GLSL has no empty arrays, and above the highest row in a palette alpha,
  // since the shader does not check the index.
  static const std::string patterns = "uniform vec4 u_PatternRows[" + std::to_string(kPatternRowCount) + "];\n";
  // The declaration goes in ahead of kTerrainBody, whose main() indexes the rows. It has to be
  // initialised before this static, which reads it.
  static const std::string s = Build({kCommon, kVertexInterface, kVertexCommon, patterns.c_str(), kTerrainBody});
  return s.c_str();
}
// Uses the same shared pieces as the terrain but no pattern rows: models write v_Ore as zero, so
// the fragment stage never takes them for ore or a patterned block.
const char* ModelVertex() {
  static const std::string s = Build({kCommon, kVertexInterface, kVertexCommon, kModelBody});
  return s.c_str();
}
// Shares u_Palette's layout with the terrain stage but reads only its rgb, so the kind bits in
// alpha have no effect on these meshes.
const char* SwarmVertex() {
  static const std::string s = Build({kCommon, kVertexInterface, kVertexCommon, kSwarmBody});
  return s.c_str();
}
// One text serves all three scene vertex stages. kCommon is needed for WaveSample: with
// FANCY_WATER the normal and foam use four waves while the terrain stage moves the surface with
// two, so the finer ripples exist only in the shading. Block light falls by a factor of 0.78 a
// level, with 0.024 taken off so that level 0 ends up dark: level 10 of 15 gives 0.78^5 = 0.289,
// then about 0.27 after rescaling. Block, carried and point lights are dimmed by up to 80 % where
// the light already there is bright, which keeps torches from washing out daylight.
const char* SceneFragment() {
  static const std::string s = Build({kCommon, kFragmentBody});
  return s.c_str();
}
// Needs none of the scene pieces. Its v_UV and v_Color have to match the inputs of UiFragment by
// name and type.
const char* UiVertex() {
  static const std::string s = Build({kUiVertex});
  return s.c_str();
}
// Each corner component picks a side of the box: with a minimum of 16 and a maximum of 32, 0 gives
// 16 and 1 gives 32. The sway and waves of the terrain stage are not applied here, so a box has to
// be large enough to hold its contents when they move.
const char* OcclusionBoxVertex() {
  static const std::string s = Build({kOcclusionBoxVertex});
  return s.c_str();
}
// Linked with OcclusionBoxVertex, which passes it nothing but the position, so the two have no
// outputs to keep in step.
const char* OcclusionBoxFragment() {
  static const std::string s = Build({kOcclusionBoxFragment});
  return s.c_str();
}
// Links with UiVertex for both text and pictures, so switching between them changes a uniform and
// a texture but not the program.
const char* UiFragment() {
  static const std::string s = Build({kUiFragment});
  return s.c_str();
}

}  // namespace game::shaders

/*
 * Turns GLSL texts into linked programs and feeds them the frame's values. The switches become
 * #define lines in the text, so changing one means deleting and rebuilding the scene programs, and
 * a failed rebuild falls back to a simpler setting. Uniform locations are read after each link and
 * kept per program. Camera, time, environment and lights are only recorded, with frameDirty_ set;
 * UploadFrameUniforms later derives the shader values from them once and sends the result to the
 * built terrain programs and the model program.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "render/block_materials.h"
#include "render/block_palette.h"
#include "render/gl/device.h"
#include "render/gl/gl_api.h"
#include "render/gl/shader_sources.h"

namespace game {

namespace {

// The shader source assembly reads the options through these, one device per
// process.
uint8_t MinimalShadingMirror = 0;
// Both mirrors must hold the new value before a rebuild starts, because BuildShaders and
// BuildTerrainShading read them and not the device's own minimalShading_ and waterProbe_.
uint32_t WaterProbeMirror = 0;

constexpr char kVersionLine[] = "#version 330 core";
// Leaves out the terminating zero, so the comparison covers just the 17 characters of the version
// line.
constexpr std::size_t kVersionLength = sizeof(kVersionLine) - 1;

void PrintInfoLog(const char* log) { std::fprintf(stderr, "%s\n", log); }

// The shader's conversion to linear light: a power of 2.2 with tone
// mapping, none without.
float ToLinear(float c, bool toneMapping) { return toneMapping ? std::pow(std::max(c, 0.0f), 2.2f) : c; }

// t is not clamped here; callers pass 0 to 1, where 0 gives a and 1 gives b.
float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// The scene fragment shader for meshes that need `shading`: its switches
// go after the first line, like the quality's.
std::string WithShading(std::string text, uint8_t shading) {
  // A switch that is off is still defined, as 0, so the shader can test its value and not merely
  // its presence.
  auto on = [shading](uint8_t bit) { return (shading & bit) != 0 ? " 1\n" : " 0\n"; };
  // kTerrainShadings serves as a bit here, although BuildEveryTerrainShading uses it as a count: a
  // shading with that bit set is compiled with LOCAL_LIGHTS 0.
  const bool localLights = (shading & kTerrainShadings) == 0;
  const std::string defines = std::string("#define ORE_SPECKS") + on(kShadingOre) + "#define BLOCK_PATTERNS" +
                              on(kShadingPatterns) + "#define WATER_SURFACE" + on(kShadingWater) +
                              "#define LOCAL_LIGHTS" + (localLights ? " 1\n" : " 0\n");
  // GLSL wants #version ahead of everything but comments and blanks, so the defines go after the
  // first line break. Applied to an assembled text, this puts them before the quality's defines. A
  // text without a line break gets them at its start.
  const std::size_t lineBreak = text.find('\n');
  text.insert(lineBreak == std::string::npos ? 0 : lineBreak + 1, defines);
  return text;
}

}  // namespace

// Builds the final text in two steps: the version line is widened with two fixed defines, then the
// quality's block is inserted right after #version, so it ends up ahead of those two. A null
// quality stops after the first step, which is what the UI shaders use; minimalShading and
// waterProbe are then ignored.
std::string AssembleShaderSource(const char* source, const GraphicsQuality* quality, bool minimalShading,
                                 uint32_t waterProbe) {
  std::string text = source;
  if (text.compare(0, kVersionLength, kVersionLine) == 0) {
    // The replacement has no line break at its end because the source's own one, after the version
    // line, is still there. A source that begins otherwise is left as it is.
    text.replace(0, kVersionLength, "#version 330 core\n#define MEDIUMP\n#define PALETTE_TEXTURE 0");
  }
  if (quality == nullptr) return text;
  // Paired with kNames by position: a new switch needs its entry at the same index in both arrays,
  // and both sizes and the loop's bound raised.
  const uint8_t switches[9] = {quality->skyAmbient,       quality->toneMapping, quality->blockLight,
                               quality->leafSway,         quality->fancyWater,  quality->sunReflections,
                               quality->leafTranslucency, quality->sunRays,     quality->sunShadows};
  static constexpr const char* kNames[9] = {"SKY_AMBIENT",       "TONE_MAPPING", "BLOCK_LIGHT",
                                            "LEAF_SWAY",         "FANCY_WATER",  "SUN_REFLECTIONS",
                                            "LEAF_TRANSLUCENCY", "SUN_RAYS",     "SUN_SHADOWS"};
  std::string defines;
  for (int i = 0; i < 9; ++i) {
    defines += "#define ";
    defines += kNames[i];
    // Any nonzero byte counts as on, so a 2 also gives " 1".
    defines += switches[i] ? " 1\n" : " 0\n";
  }
  defines += minimalShading ? "#define MINIMAL_SHADING 1\n" : "#define MINIMAL_SHADING 0\n";
  defines += "#define WATER_DEBUG " + std::to_string(waterProbe) + "\n";
  const std::size_t lineBreak = text.find('\n');
  text.insert(lineBreak == std::string::npos ? 0 : lineBreak + 1, defines);
  return text;
}

// Returns the shader's id, which the caller then owns, or 0 after deleting a shader that did not
// compile. The log is cut to 1023 characters; a null tag drops only the tagged copy of it.
uint32_t OpenGLRenderDevice::CompileShader(uint32_t kind, const std::string& source, const char* tag, bool writeLog) {
  const GLuint shader = gl::CreateShader(kind);
  const char* text = source.c_str();
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  if (writeLog) {
    char log[1024] = {};
    gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
    PrintInfoLog(log);
    if (tag != nullptr) std::fprintf(stderr, "%s %s\n", tag, log);
  }
  gl::DeleteShader(shader);
  return 0;
}

// Needs a linked program. A name that the linker dropped or the shader lacks gives -1, which is
// why the uploads test for >= 0; the same list can therefore serve programs with different
// switches.
void OpenGLRenderDevice::ReadUniforms(uint32_t program, SceneUniforms& u) {
  auto at = [program](const char* name) { return gl::GetUniformLocation(program, name); };
  u.viewProjection = at("u_ViewProjection");
  u.model = at("u_Model");
  u.cameraPos = at("u_CameraPos");
  u.fogStart = at("u_FogStart");
  u.fogEnd = at("u_FogEnd");
  u.time = at("u_Time");
  u.sway = at("u_Sway");
  u.lightDirection = at("u_LightDirection");
  u.lightColor = at("u_LightColor");
  u.fogColor = at("u_FogColor");
  u.ambient = at("u_Ambient");
  u.seasonTint = at("u_SeasonTint");
  u.snowCover = at("u_SnowCover");
  u.carriedLight = at("u_CarriedLight");
  u.sunLinear = at("u_SunLinear");
  u.ambientLinear = at("u_AmbientLinear");
  u.fogLinear = at("u_FogLinear");
  u.carriedLinear = at("u_CarriedLinear");
  u.rayColour = at("u_RayColour");
  u.skyTint = at("u_SkyTint");
  u.pointLights = at("u_PointLights");
  u.pointLightCount = at("u_PointLightCount");
  u.shadowViewProj = at("u_ShadowViewProj");
  u.shadowParams = at("u_ShadowParams");
  u.shadowMap = at("u_ShadowMap");
  u.palette = at("u_Palette");
  u.patternRows = at("u_PatternRows");
  u.modelPalette = at("u_ModelPalette");
  u.modelLight = at("u_ModelLight");
  u.modelSky = at("u_ModelSky");
  u.modelInstanced = at("u_ModelInstanced");
}

// Links the terrain program for one shading unless it already exists. BuildShaders must have
// compiled terrainVertex_ first, as all the shadings share it. False means that this shading can't
// be used with the present options.
bool OpenGLRenderDevice::BuildTerrainShading(uint8_t shading) {
  if (terrainPrograms_[shading] != 0) return true;
  // A shading that failed once is not tried again, so a mesh that keeps asking for it does not
  // cost a compilation each time. DeletePrograms clears the bits, since new options give new text.
  if (terrainVertex_ == 0 || (shadingFailures_ & (1u << shading)) != 0) return false;
  const std::string fragment = WithShading(
      AssembleShaderSource(shaders::SceneFragment(), &quality_, MinimalShadingMirror != 0, WaterProbeMirror), shading);
  const uint32_t fragmentShader = CompileShader(GL_FRAGMENT_SHADER, fragment, "[GL]", true);
  GLint ok = 0;
  uint32_t program = 0;
  if (fragmentShader != 0) {
    program = gl::CreateProgram();
    gl::AttachShader(program, terrainVertex_);
    gl::AttachShader(program, fragmentShader);
    gl::LinkProgram(program);
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  }
  // ok is still 0 when the fragment shader did not compile, so both kinds of failure are cleaned
  // up here. The shared vertex shader stays.
  if (!ok) {
    if (program != 0) gl::DeleteProgram(program);
    if (fragmentShader != 0) gl::DeleteShader(fragmentShader);
    shadingFailures_ |= static_cast<uint16_t>(1u << shading);
    return false;
  }
  // Stored only after a good link, so a nonzero entry in terrainPrograms_ stands for a program
  // that can be drawn with.
  sceneFragments_[shading] = fragmentShader;
  terrainPrograms_[shading] = program;
  SceneUniforms& u = terrainU_[shading];
  ReadUniforms(program, u);
  float palette[256 * 4], patternRows[kPatternRowCount * 4];
  TerrainPaletteFloats(palette);
  PatternRowFloats(patternRows);
  // glUniform calls act on the current program, hence the binding. The palette and pattern rows
  // stay in the program object, so sending them once per link is enough.
  gl::UseProgram(program);
  if (u.palette >= 0) gl::Uniform4fv(u.palette, 256, palette);
  if (u.patternRows >= 0) gl::Uniform4fv(u.patternRows, static_cast<GLsizei>(kPatternRowCount), patternRows);
  gl::UseProgram(0);
  // The binding above displaced whatever program was current, so the flag must not go on saying
  // that the model program is bound.
  modelProgramCurrent_ = 0;
  // The frame's values reach it with the next draw.
  frameDirty_ = 1;
  return true;
}

bool OpenGLRenderDevice::BuildEveryTerrainShading() {
  bool all = true;
  // The call stands before "&& all" on purpose: the other way round, the first failure would
  // short-circuit the rest and leave them unbuilt.
  for (uint8_t shading = 0; shading < kTerrainShadings; ++shading) all = BuildTerrainShading(shading) && all;
  return all;
}

uint32_t OpenGLRenderDevice::BuiltTerrainShadings() const {
  uint32_t built = 0;
  // Goes over the whole array, so programs at or above kTerrainShadings are counted too.
  for (uint32_t program : terrainPrograms_) built += program != 0 ? 1u : 0u;
  return built;
}

// Builds the scene's programs from the current quality and mirrors. It frees nothing it finds and
// leaves what it has made when a step fails, so callers run DeletePrograms before a rebuild and
// again before a second attempt.
bool OpenGLRenderDevice::BuildShaders() {
  ++programBuilds_;
  const bool minimal = MinimalShadingMirror != 0;
  const uint32_t probe = WaterProbeMirror;
  float palette[256 * 4];
  BlockPaletteFloats(palette);

  // 1. Terrain programs: the plain and the full one now, the others the
  // first time a mesh needs them. The plain fragment shader also serves
  // the model and swarm programs.
  terrainVertex_ = CompileShader(
      GL_VERTEX_SHADER, AssembleShaderSource(shaders::TerrainVertex(), &quality_, minimal, probe), "[GL]", true);
  if (terrainVertex_ == 0) return false;
  // Shading 0 has to succeed before the steps below, because sceneFragments_[0] is attached to
  // both the model and the swarm program.
  if (!BuildTerrainShading(0) || !BuildTerrainShading(kTerrainShadings - 1)) return false;
  GLint ok = 0;

  // 2. Model program.
  modelVertex_ = CompileShader(GL_VERTEX_SHADER,
                               AssembleShaderSource(shaders::ModelVertex(), &quality_, minimal, probe), "[GL]", true);
  if (modelVertex_ == 0) return false;
  modelProgram_ = gl::CreateProgram();
  gl::AttachShader(modelProgram_, modelVertex_);
  gl::AttachShader(modelProgram_, sceneFragments_[0]);
  gl::LinkProgram(modelProgram_);
  gl::GetProgramiv(modelProgram_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(modelProgram_, sizeof log, nullptr, log);
    PrintInfoLog(log);
    std::fprintf(stderr, "[GL] %s\n", log);
    return false;
  }
  ReadUniforms(modelProgram_, modelU_);
  // A newly linked program starts with its uniforms at zero, so what was remembered as uploaded to
  // an earlier one no longer holds; -1 resets the three records.
  uploadedBlockLight_ = -1.0f;
  uploadedSkyLight_ = -1.0f;
  uploadedPaletteSlot_ = -1;

  // 3. Swarm program.
  swarmVertex_ = CompileShader(
      GL_VERTEX_SHADER, AssembleShaderSource(shaders::SwarmVertex(), &quality_, minimal, probe), "[GL Swarm]", true);
  if (swarmVertex_ == 0) return false;
  swarmProgram_ = gl::CreateProgram();
  gl::AttachShader(swarmProgram_, swarmVertex_);
  gl::AttachShader(swarmProgram_, sceneFragments_[0]);
  gl::LinkProgram(swarmProgram_);
  gl::GetProgramiv(swarmProgram_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(swarmProgram_, sizeof log, nullptr, log);
    PrintInfoLog(log);
    std::fprintf(stderr, "[GL Swarm] %s\n", log);
    return false;
  }
  ReadUniforms(swarmProgram_, swarmU_);
  // The swarm gets the values of BlockPaletteFloats, whereas the terrain programs were given those
  // of TerrainPaletteFloats.
  gl::UseProgram(swarmProgram_);
  if (swarmU_.palette >= 0) gl::Uniform4fv(swarmU_.palette, 256, palette);
  gl::UseProgram(0);
  return true;
}

// Frees the scene's programs and shaders and zeroes their ids and locations, so a second call
// finds nothing to delete. The UI program is untouched: it has no quality switches and survives a
// rebuild. The null test covers a device whose GL functions were not loaded.
void OpenGLRenderDevice::DeletePrograms() {
  if (gl::DeleteProgram == nullptr) return;
  if (swarmProgram_) gl::DeleteProgram(swarmProgram_);
  if (swarmVertex_) gl::DeleteShader(swarmVertex_);
  if (modelProgram_) gl::DeleteProgram(modelProgram_);
  if (modelVertex_) gl::DeleteShader(modelVertex_);
  for (uint8_t shading = 0; shading < kTerrainPrograms; ++shading) {
    if (terrainPrograms_[shading]) gl::DeleteProgram(terrainPrograms_[shading]);
    if (sceneFragments_[shading]) gl::DeleteShader(sceneFragments_[shading]);
    terrainPrograms_[shading] = sceneFragments_[shading] = 0;
    terrainU_[shading] = {};
  }
  shadingFailures_ = 0;
  if (terrainVertex_) gl::DeleteShader(terrainVertex_);
  swarmProgram_ = swarmVertex_ = modelProgram_ = modelVertex_ = terrainVertex_ = 0;
  modelU_ = swarmU_ = {};
  uploadedPaletteSlot_ = -1;
}

// Both shaders are compiled before either is checked, so one run reports the errors of both. The
// vertex array is made here but its attributes are set at each draw, as their offsets in the
// stream buffer change.
bool OpenGLRenderDevice::BuildUiProgram() {
  uiVertex_ =
      CompileShader(GL_VERTEX_SHADER, AssembleShaderSource(shaders::UiVertex(), nullptr, false, 0), nullptr, true);
  uiFragment_ =
      CompileShader(GL_FRAGMENT_SHADER, AssembleShaderSource(shaders::UiFragment(), nullptr, false, 0), nullptr, true);
  if (uiVertex_ == 0 || uiFragment_ == 0) return false;
  uiProgram_ = gl::CreateProgram();
  gl::AttachShader(uiProgram_, uiVertex_);
  gl::AttachShader(uiProgram_, uiFragment_);
  gl::LinkProgram(uiProgram_);
  GLint ok = 0;
  gl::GetProgramiv(uiProgram_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(uiProgram_, sizeof log, nullptr, log);
    PrintInfoLog(log);
    return false;
  }
  uScreenSize_ = gl::GetUniformLocation(uiProgram_, "u_ScreenSize");
  uFontTexture_ = gl::GetUniformLocation(uiProgram_, "u_FontTexture");
  uImageMode_ = gl::GetUniformLocation(uiProgram_, "u_ImageMode");
  uUiDepth_ = gl::GetUniformLocation(uiProgram_, "u_Depth");
  gl::GenVertexArrays(1, &uiVertexArray_);
  return true;
}

// Does only the work that the change calls for: a new msaa rebuilds the canvas, shadows turned off
// free their map, and a changed shader switch rebuilds the programs. Before the first build the
// setting is just stored, for BuildShaders to pick up.
void OpenGLRenderDevice::SetQuality(const GraphicsQuality& q) {
  if (std::memcmp(&q, &quality_, sizeof q) == 0) return;
  // Looks at the first nine bytes only. msaa is the eleventh member, as the fallback's initialiser
  // below shows, so a change of it alone compiles nothing.
  const bool switchChanged = std::memcmp(&q, &quality_, 9) != 0;
  const bool msaaChanged = q.msaa != quality_.msaa;
  quality_ = q;
  if (terrainPrograms_[0] == 0) return;
  if (msaaChanged) BuildCanvas();
  // A 4096 x 4096 depth map is 64 MiB: it goes with the shadows.
  if (!quality_.sunShadows && shadowFramebuffer_ != 0) DeleteShadowMap();
  if (switchChanged) {
    DeletePrograms();
    if (!BuildShaders()) {
      std::fputs("[GL] no compila la calidad pedida; se usa la baja\n", stderr);
      // Removes what the failed attempt left half built. The fallback turns everything else off
      // but keeps msaa, because the canvas was already set up for it.
      DeletePrograms();
      const uint8_t msaa = quality_.msaa;
      quality_ = GraphicsQuality{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, msaa, 0};
      BuildShaders();
    }
    modelProgramCurrent_ = 0;
    frameDirty_ = 1;
  }
}

// Expects the option and its mirror to be set already. If the build fails, only the option just
// changed goes back to 0, and the programs are built again with it off; the other option and the
// quality are kept.
void OpenGLRenderDevice::RebuildAfterOptionChange(const char* failureMessage, bool minimalOption) {
  if (terrainPrograms_[0] == 0) return;
  DeletePrograms();
  if (!BuildShaders()) {
    std::fprintf(stderr, "%s\n", failureMessage);
    if (minimalOption) {
      minimalShading_ = 0;
      MinimalShadingMirror = 0;
    } else {
      waterProbe_ = 0;
      WaterProbeMirror = 0;
    }
    DeletePrograms();
    BuildShaders();
  }
  modelProgramCurrent_ = 0;
  frameDirty_ = 1;
}

void OpenGLRenderDevice::SetMinimalShading(bool minimal) {
  const uint8_t value = minimal ? 1 : 0;
  if (value == minimalShading_) return;
  minimalShading_ = value;
  MinimalShadingMirror = value;
  RebuildAfterOptionChange("GL: el sombreado mínimo no compila; se vuelve al normal", true);
}

void OpenGLRenderDevice::SetWaterProbe(uint32_t mode) {
  if (mode == waterProbe_) return;
  waterProbe_ = mode;
  WaterProbeMirror = mode;
  RebuildAfterOptionChange("GL: la sonda del agua no compila; se vuelve a 0", false);
}

// A null matrix keeps the previous one, but the position is taken in any case.
void OpenGLRenderDevice::SetCamera(const float* viewProjection, const Vector3& position) {
  if (viewProjection != nullptr) std::memcpy(viewProjection_, viewProjection, sizeof viewProjection_);
  cameraPosition_ = position;
  frameDirty_ = 1;
}

void OpenGLRenderDevice::SetTime(float seconds) {
  time_ = seconds;
  frameDirty_ = 1;
}

void OpenGLRenderDevice::SetEnvironment(const FrameEnvironment& environment) {
  environment_ = environment;
  frameDirty_ = 1;
}

// Packs the usable lights without gaps, eight floats each: position and radius, then colour and
// intensity. Of three lights whose second has radius 0, the third lands in slot 1, floats 8 to 15,
// and the count becomes 2.
void OpenGLRenderDevice::SetPointLights(const PointLight* lights, uint32_t count) {
  // Null clears the lights. The limit applies before the filter, so entries past kMaxPointLights
  // are not used to replace rejected ones.
  count = lights == nullptr ? 0u : std::min(count, kMaxPointLights);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const PointLight& l = lights[i];
    const float values[8] = {l.x, l.y, l.z, l.radius, l.r, l.g, l.b, l.intensity};
    // NaN fails these comparisons, but infinity passes them, so the loop below checks all eight
    // values for being finite.
    bool finite = l.radius > 0.0f && l.intensity > 0.0f;
    for (float v : values) finite = finite && std::isfinite(v);
    if (!finite) continue;
    std::copy(values, values + 8, pointLights_ + 8 * kept);
    ++kept;
  }
  // No lights before and none now changes nothing, so the frame's values need not be sent again.
  if (kept == 0 && pointLightCount_ == 0) return;
  pointLightCount_ = kept;
  frameDirty_ = 1;
}

void OpenGLRenderDevice::UploadShadowValues(const SceneUniforms& u) {
  if (u.shadowParams < 0) return;
  // The first value is one texel of a map 4096 wide; the last tells the shader whether a finished
  // map exists, and is 0 while one is being drawn.
  const float params[4] = {1.0f / 4096.0f, 0.0004f, shadowRadius_, shadowMapReady_ ? 1.0f : 0.0f};
  gl::Uniform4fv(u.shadowParams, 1, params);
  if (u.shadowViewProj >= 0) gl::UniformMatrix4fv(u.shadowViewProj, 1, GL_FALSE, lightViewProjection_);
  // Texture unit 1 is where EndShadowPass leaves the depth map bound.
  if (u.shadowMap >= 0) gl::Uniform1i(u.shadowMap, 1);
}

// The program that u was read from must be current, since glUniform writes to the current one. It
// sends raw values from environment_ next to the derived ones in frameValues_; each shader takes
// those it has a location for.
void OpenGLRenderDevice::UploadSceneValues(const SceneUniforms& u, bool seasonAndSnow) {
  const float* e = environment_.values;
  const FrameShaderValues& c = frameValues_;
  if (u.viewProjection >= 0) gl::UniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection_);
  if (u.cameraPos >= 0) gl::Uniform3f(u.cameraPos, cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
  if (u.fogStart >= 0) gl::Uniform1f(u.fogStart, e[13]);
  if (u.fogEnd >= 0) gl::Uniform1f(u.fogEnd, e[14]);
  if (u.time >= 0) gl::Uniform1f(u.time, time_);
  if (u.lightDirection >= 0) gl::Uniform3f(u.lightDirection, c.light[0], c.light[1], c.light[2]);
  if (u.lightColor >= 0) gl::Uniform3f(u.lightColor, e[3], e[4], e[5]);
  if (u.fogColor >= 0) gl::Uniform3f(u.fogColor, e[6], e[7], e[8]);
  if (u.ambient >= 0) gl::Uniform1f(u.ambient, e[12]);
  if (seasonAndSnow) {
    if (u.seasonTint >= 0) gl::Uniform4fv(u.seasonTint, 1, e + 22);
    if (u.snowCover >= 0) gl::Uniform1f(u.snowCover, e[26]);
  }
  if (u.carriedLight >= 0) gl::Uniform4fv(u.carriedLight, 1, e + 15);
  if (u.sunLinear >= 0) gl::Uniform3f(u.sunLinear, c.sun[0], c.sun[1], c.sun[2]);
  if (u.ambientLinear >= 0) gl::Uniform1f(u.ambientLinear, c.ambient);
  if (u.fogLinear >= 0) gl::Uniform3f(u.fogLinear, c.fog[0], c.fog[1], c.fog[2]);
  if (u.carriedLinear >= 0) gl::Uniform3f(u.carriedLinear, c.carried[0], c.carried[1], c.carried[2]);
  if (u.rayColour >= 0) gl::Uniform3f(u.rayColour, c.rays[0], c.rays[1], c.rays[2]);
  if (u.skyTint >= 0) gl::Uniform3f(u.skyTint, c.skyTint[0], c.skyTint[1], c.skyTint[2]);
  if (u.pointLightCount >= 0) gl::Uniform1i(u.pointLightCount, static_cast<GLint>(pointLightCount_));
  // Each light takes two vec4, so three lights send six. The count above is sent even when it is
  // 0, which is what puts out the lights of an earlier frame.
  if (u.pointLights >= 0 && pointLightCount_ > 0)
    gl::Uniform4fv(u.pointLights, static_cast<GLsizei>(2 * pointLightCount_), c.pointLights);
  UploadShadowValues(u);
}

void OpenGLRenderDevice::UploadFrameUniforms() {
  frameDirty_ = 0;
  FrameShaderValues& c = frameValues_;
  const float* e = environment_.values;
  const float length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
  // A direction of almost no length becomes the zero vector instead of being divided by nearly
  // zero.
  for (int k = 0; k < 3; ++k) c.light[k] = length > 1e-5f ? e[k] / length : 0.0f;
  const bool toneMapping = quality_.toneMapping != 0;
  c.ambient = ToLinear(e[12], toneMapping);
  // The sun rays turn from the sun's colour to a low sun's orange.
  constexpr float kSunRay[3] = {1.15f, 0.65f, 0.22f};
  // Grows as the normalised light direction sinks: a height of 0.4 or more gives 0, 0.2 gives 0.5,
  // and 0 or below gives 1, the full orange.
  const float low = std::clamp(1.0f - c.light[1] * 2.5f, 0.0f, 1.0f);
  for (int k = 0; k < 3; ++k) {
    c.sun[k] = ToLinear(e[3 + k], toneMapping);
    c.fog[k] = ToLinear(e[6 + k], toneMapping);
    c.carried[k] = ToLinear(e[19 + k], toneMapping);
    c.rays[k] = Mix(c.sun[k], kSunRay[k], low);
  }
  // The ambient's tint from above: the sky's colour (the fog's when there
  // is none), 35 % of the way from white to its hue, at the brightness
  // of white.
  const float* sky = e[9] + e[10] + e[11] > 0.001f ? e + 9 : e + 6;
  // The floor keeps a black sky from dividing by zero.
  const float peak = std::max(std::max(sky[0], std::max(sky[1], sky[2])), 0.001f);
  float tint[3];
  for (int k = 0; k < 3; ++k) tint[k] = Mix(1.0f, sky[k] / peak, 0.35f);
  const float luminance = std::max(0.2126f * tint[0] + 0.7152f * tint[1] + 0.0722f * tint[2], 0.001f);
  // Scales the tint to a luminance of 1.18. A sky of (0.5, 0.75, 1.0) has peak 1 and tint (0.825,
  // 0.9125, 1.0), whose luminance is about 0.900, so the result is about (1.08, 1.20, 1.31).
  for (int k = 0; k < 3; ++k) c.skyTint[k] = tint[k] / luminance * 1.18f;
  // Converts a copy: pointLights_ keeps the colours as given, otherwise each upload would apply
  // the power again. Only floats 4 to 6 of a light are colour; position, radius and intensity stay
  // as they are.
  std::copy(pointLights_, pointLights_ + 8 * pointLightCount_, c.pointLights);
  for (uint32_t i = 0; i < pointLightCount_; ++i)
    for (int k = 4; k < 7; ++k) c.pointLights[8 * i + k] = ToLinear(c.pointLights[8 * i + k], toneMapping);

  if (terrainPrograms_[0] == 0) return;
  for (uint8_t shading = 0; shading < kTerrainPrograms; ++shading) {
    // A shading not built yet is skipped; building it sets frameDirty_, which asks for another
    // upload.
    if (terrainPrograms_[shading] == 0) continue;
    gl::UseProgram(terrainPrograms_[shading]);
    UploadSceneValues(terrainU_[shading], true);
  }
  if (modelProgram_ != 0) {
    gl::UseProgram(modelProgram_);
    UploadSceneValues(modelU_, false);
  }
  modelProgramCurrent_ = 0;
}

}  // namespace game

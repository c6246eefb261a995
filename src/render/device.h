#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/vertex.h"
#include "world/mesh_device.h"
#include "world/section_mesh.h"
#include "core/vector.h"

namespace game {

// The `graphics` block of settings.json as the device takes it: nine shader
// switches, farLife, then msaa and horizonKm, one byte each.
struct GraphicsQuality {
  uint8_t skyAmbient = 1;
  uint8_t toneMapping = 1;
  uint8_t blockLight = 1;
  uint8_t leafSway = 1;
  uint8_t fancyWater = 1;
  uint8_t sunReflections = 1;
  uint8_t leafTranslucency = 1;
  uint8_t sunRays = 1;
  uint8_t sunShadows = 0;
  uint8_t farLife = 0;
  uint8_t msaa = 0;
  uint8_t horizonKm = 0;
};
static_assert(sizeof(GraphicsQuality) == 12);

// Light, fog, sky, carried light, season tint and snow: set once a frame.
//   0-2 light direction (towards the light), 3-5 light colour, 6-8 fog
//   colour, 9-11 sky colour (0 = use the fog colour), 12 ambient, 13 fog
//   start, 14 fog end, 15-18 carried light position and radius, 19-21
//   carried light colour, 22-25 season tint and strength, 26 snow cover.
struct FrameEnvironment {
  float values[27] = {};
};

// The light a device starts with, and that of the screens outside a world:
// a clear day's white sun from above and behind, the day's ambient, fog far
// off, no carried light, no season tint and no snow.
inline constexpr FrameEnvironment kRestingEnvironment{{
    -0.35f, 0.85f,  -0.4f,         // toward the light
    1.0f,   1.0f,   1.0f,          // the light's colour
    0.431f, 0.694f, 1.0f,          // the fog
    0.0f,   0.0f,   0.0f,          // no sky colour: the fog's
    0.45f,  40.0f,  200.0f,        // ambient, fog start and end
    0.0f,   0.0f,   0.0f,   0.0f,  // no carried light
    0.55f,  1.0f,   0.8f,          // its colour at rest
    1.0f,   1.0f,   1.0f,   0.0f,  // no season tint
    0.0f,                          // no snow
}};

// A point of coloured light that spells, glowing eyes and the like cast on
// the blocks and figures around them: brightest at its position, gone at
// its radius. The device keeps at most kMaxPointLights a frame.
struct PointLight {
  float x = 0, y = 0, z = 0, radius = 0;
  float r = 0, g = 0, b = 0, intensity = 0;  // colour 0..1
};
static_assert(sizeof(PointLight) == 32);
inline constexpr uint32_t kMaxPointLights = 16;

struct FrameStats {
  uint32_t drawCalls = 0;
  uint32_t instancedDrawCalls = 0;
  uint32_t instances = 0;
  uint64_t triangles = 0;
};
// Every draw call, plain and instanced.
inline uint32_t TotalDraws(const FrameStats& s) { return s.drawCalls + s.instancedDrawCalls; }

// The parts of a frame in the order it draws them. The device times each
// part on the GPU and counts its draws, for the performance overlay and the
// measuring runs.
enum class RenderPass : uint8_t {
  kSky,         // the clear and the sky
  kShadow,      // the sun's shadow map
  kFarTerrain,  // the far land beyond the loaded columns
  kTerrain,     // the loaded sections and their plants
  kOcclusion,   // the boxes of the sections tested against the depth drawn
  kScene,       // block models, figures, creatures, vehicles, effects
  kWeather,     // rain, snow and clouds
  kHands,       // the first-person hands
  kGlows,       // glow sprites
  kResolve,     // the scene canvas copied to the window
  kInterface,   // the HUD and the screens
};
inline constexpr uint32_t kRenderPassCount = 11;
// Short names of the passes, in their order, for the overlay and the logs.
inline constexpr const char* kRenderPassNames[kRenderPassCount] = {
    "cielo", "sombra", "lejano", "terreno", "pruebas", "escena", "clima", "manos", "brillos", "final", "interfaz"};

// One frame's figures per pass: the draws of the last finished frame and the
// GPU times of the latest frame whose timers have come back (gpuMs < 0 for
// every pass while none have).
// Fragments are the fragment shader's runs per pass, counted only when the
// passes wait for the GL (-1 otherwise).
struct PassFigures {
  FrameStats stats[kRenderPassCount];
  float gpuMs[kRenderPassCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int64_t fragments[kRenderPassCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool timed = false;
};
// The sum of the passes' GPU times; -1 while there are none.
inline float TotalGpuMs(const PassFigures& figures) {
  if (!figures.timed) return -1.0f;
  float sum = 0.0f;
  for (float ms : figures.gpuMs) sum += ms;
  return sum;
}

// A stretch of a mesh's index list: `count` indices from `first`.
struct IndexRun {
  uint32_t first = 0;
  uint32_t count = 0;
};
// DrawMeshRuns takes at most this many runs: one per axis of the faces.
inline constexpr uint32_t kMaxIndexRuns = 3;

// A box tested against the depth drawn so far in the frame; `key` names
// what it bounds (for the terrain pass, a section) from frame to frame.
struct OcclusionBox {
  uint64_t key = 0;
  Vector3 min;
  Vector3 max;
};

struct SwarmInstance {
  float x = 0, y = 0, z = 0, scale = 0;
  float yaw = 0, pitch = 0, phase = 0, swayMode = 0;
};
static_assert(sizeof(SwarmInstance) == 32);

// Everything the game puts on the screen goes through this device. All calls
// come from the main thread. Matrices are 16 floats, row-major for row
// vectors (a point is v times M, translation in 12..14), depth 0 to 1.
// The mesh uploads it shares with the world model come from IMeshDevice.
class IRenderDevice : public IMeshDevice {
 public:
  ~IRenderDevice() override = default;

  virtual bool Initialize(void* windowBinding, uint32_t width, uint32_t height, bool vsync) = 0;
  virtual void Resize(uint32_t width, uint32_t height) = 0;
  virtual void Shutdown() = 0;
  virtual void BeginFrame(float r, float g, float b) = 0;
  virtual void EndFrame() = 0;
  virtual void SetCamera(const float* viewProjection, const Vector3& position) = 0;
  virtual void ClearDepth() = 0;
  virtual void SetQuality(const GraphicsQuality& quality) = 0;
  virtual void SetRenderScale(float scale) = 0;
  virtual void SetMinimalShading(bool minimal) = 0;
  virtual void SetWaterProbe(uint32_t mode) = 0;
  virtual void BeginShadowPass(const float* lightViewProjection, float radius) = 0;
  virtual void EndShadowPass() = 0;
  virtual void DrawMesh(MeshHandle mesh, const Vector3& origin, float scale) = 0;
  // Draws only the given runs of the mesh's indices (at most kMaxIndexRuns,
  // inside its index count), otherwise as DrawMesh: one draw. A device that
  // cannot draw parts of a mesh draws all of it.
  virtual void DrawMeshRuns(MeshHandle mesh, const Vector3& origin, float scale, const IndexRun* /*runs*/,
                            uint32_t /*runCount*/) {
    DrawMesh(mesh, origin, scale);
  }
  virtual void DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float sway) = 0;
  // Draws only the given runs of the mesh's indices (at most kMaxIndexRuns,
  // inside its index count) for every instance, otherwise as
  // DrawMeshInstanced: one instanced draw per run. A device that cannot
  // draw parts of a mesh draws all of it.
  virtual void DrawMeshInstancedRuns(MeshHandle mesh, const float* instances, uint32_t count, float sway,
                                     const IndexRun* /*runs*/, uint32_t /*runCount*/) {
    DrawMeshInstanced(mesh, instances, count, sway);
  }
  virtual void DrawSwarm(MeshHandle mesh, const SwarmInstance* instances, uint32_t count) = 0;
  virtual void DrawModel(MeshHandle mesh, const float* modelMatrix, uint32_t paletteSlot) = 0;
  virtual void SetModelLight(float blockLight, float skyLight) = 0;
  virtual void BeginModelBatch() = 0;
  virtual void EndModelBatch() = 0;
  virtual bool SetModelPalette(uint32_t slot, const uint8_t* colours) = 0;
  virtual void SetTime(float seconds) = 0;
  virtual void SetEnvironment(const FrameEnvironment& environment) = 0;
  // The frame's point lights; past kMaxPointLights the rest are ignored.
  virtual void SetPointLights(const PointLight* lights, uint32_t count) = 0;
  MeshHandle CreateMesh(const SectionMesh& mesh) override = 0;
  void DestroyMesh(MeshHandle& mesh) override = 0;
  // The 256 x 256 single-channel glyph atlas that every interface quad samples.
  virtual bool UploadFontTexture(const uint8_t* pixels, uint32_t width, uint32_t height) = 0;
  virtual void DrawUI(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount) = 0;
  // A picture among the interface quads: width x height colours 0xAABBGGRR,
  // rows from the top, sampled nearest on the four corners (top left, top
  // right, bottom right, bottom left; their colour is white). A device that
  // draws no interface ignores it.
  virtual void DrawUIImage(const uint32_t* /*pixels*/, uint32_t /*width*/, uint32_t /*height*/,
                           const UiVertex* /*corners*/) {}
  // While on, interface quads and pictures go into the scene behind all
  // that is drawn in it so far, only where nothing is yet: the sky painted
  // after the land costs only the pixels it shows, and the land over it
  // looks as if painted after. Devices that draw no pixels ignore it.
  virtual void SetUiBehindScene(bool /*on*/) {}
  // The finished frame, rows from the top, each pixel blue, green, red, 255.
  virtual bool ReadPixels(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height) = 0;
  virtual bool IsOpenGL() const = 0;
  virtual float GpuFrameMs() const = 0;
  virtual FrameStats GetFrameStats() const = 0;
  // The draws from here on belong to `pass`, until the next call or the end
  // of the frame. A device that does not measure ignores it.
  virtual void BeginPass(RenderPass) {}
  // The latest figures per pass; false from a device that does not measure.
  virtual bool GetPassFigures(PassFigures&) const { return false; }
  // The driver's name for the renderer (GL_RENDERER); empty when unknown.
  virtual std::string RendererName() const { return {}; }
  // Whether boxes can be tested against the depth drawn so far and waiting
  // for the answer costs little: on a software rasteriser, whose threads
  // draw while the caller waits. A graphics card would stall instead.
  virtual bool TestsOcclusionCheaply() const { return false; }
  // Tests each box against the depth drawn so far in the frame (through
  // the current camera), drawing nothing; OcclusionResult answers.
  virtual void TestOcclusion(const OcclusionBox* /*boxes*/, uint32_t /*count*/) {}
  // The latest answer for `key`: 1 when some of its box was in sight, 0 when
  // none was, -1 when none is known. With `wait` the call waits for the
  // last test's answer; without, an answer not back yet leaves the one
  // before it.
  virtual int8_t OcclusionResult(uint64_t /*key*/, bool /*wait*/) { return -1; }
};

// Kind 1 is the OpenGL 3.3 device; every other kind gives no device.
std::unique_ptr<IRenderDevice> CreateRenderDevice(int kind);

}  // namespace game

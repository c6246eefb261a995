#pragma once

// The OpenGL 3.3 core render device on the game's X11 window.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/block_materials.h"
#include "render/device.h"
#include "render/gl/occlusion_tests.h"
#include "render/gl/pass_timers.h"
#include "render/shading_split.h"

namespace game {

// The window binding Initialize takes: the window's NativeWindowHandoff
// (app/window_native.h), with the X display, the window as the GLX drawable
// and the frame-buffer configuration the window was made with.
struct NativeWindowHandoff;

// One instance stream: per-draw data goes through one growing buffer.
struct StreamRecord {
  uint32_t buffer = 0;
  uint32_t capacity = 0;
  uint32_t used = 0;
};

// Where the next write of `size` bytes lands in a mapped ring of the given
// capacity and fill, and whether the store must be specified anew first.
struct RingWrite {
  uint32_t capacity = 0;
  uint32_t offset = 0;
  bool respecify = false;
};
RingWrite PlanRingWrite(uint32_t capacity, uint32_t used, uint32_t size);

// The shader text with the version line widened and, for scene shaders, the
// quality defines inserted after the first line break.
std::string AssembleShaderSource(const char* source, const GraphicsQuality* quality, bool minimalShading,
                                 uint32_t waterProbe);

// One queued model draw; its last 20 floats are exactly one GPU instance.
struct ModelDrawRecord {
  uint64_t meshId = 0;
  uint64_t reserved = 0;
  uint32_t indexCount = 0;
  uint32_t slot = 0;
  float matrix[16] = {};
  float light[4] = {};
};

struct ModelPaletteSlot {
  uint8_t valid = 0;
  float colours[256 * 4] = {};
};

class OpenGLRenderDevice final : public IRenderDevice {
 public:
  OpenGLRenderDevice();
  ~OpenGLRenderDevice() override;

  bool Initialize(void* windowBinding, uint32_t width, uint32_t height, bool vsync) override;
  void Resize(uint32_t width, uint32_t height) override;
  void Shutdown() override;
  void BeginFrame(float r, float g, float b) override;
  void EndFrame() override;
  void SetCamera(const float* viewProjection, const Vector3& position) override;
  void ClearDepth() override;
  void SetQuality(const GraphicsQuality& quality) override;
  void SetRenderScale(float scale) override;
  void SetMinimalShading(bool minimal) override;
  void SetWaterProbe(uint32_t mode) override;
  void BeginShadowPass(const float* lightViewProjection, float radius) override;
  void EndShadowPass() override;
  void DrawMesh(MeshHandle mesh, const Vector3& origin, float scale) override;
  void DrawMeshRuns(MeshHandle mesh, const Vector3& origin, float scale, const IndexRun* runs,
                    uint32_t runCount) override;
  void DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float sway) override;
  void DrawMeshInstancedRuns(MeshHandle mesh, const float* instances, uint32_t count, float sway, const IndexRun* runs,
                             uint32_t runCount) override;
  void DrawSwarm(MeshHandle mesh, const SwarmInstance* instances, uint32_t count) override;
  void DrawModel(MeshHandle mesh, const float* modelMatrix, uint32_t paletteSlot) override;
  void SetModelLight(float blockLight, float skyLight) override;
  void BeginModelBatch() override;
  void EndModelBatch() override;
  bool SetModelPalette(uint32_t slot, const uint8_t* colours) override;
  void SetTime(float seconds) override;
  void SetEnvironment(const FrameEnvironment& environment) override;
  void SetPointLights(const PointLight* lights, uint32_t count) override;
  MeshHandle CreateMesh(const SectionMesh& mesh) override;
  void DestroyMesh(MeshHandle& mesh) override;
  bool UploadFontTexture(const uint8_t* pixels, uint32_t width, uint32_t height) override;
  void DrawUI(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount) override;
  void DrawUIImage(const uint32_t* pixels, uint32_t width, uint32_t height, const UiVertex* corners) override;
  void SetUiBehindScene(bool on) override { uiBehindScene_ = on ? 1 : 0; }
  bool ReadPixels(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height) override;
  bool IsOpenGL() const override { return true; }
  float GpuFrameMs() const override { return TotalGpuMs(passTimers_.latest); }
  FrameStats GetFrameStats() const override { return lastStats_; }
  void BeginPass(RenderPass pass) override;
  bool GetPassFigures(PassFigures& figures) const override;
  std::string RendererName() const override { return rendererName_; }
  bool TestsOcclusionCheaply() const override;
  void TestOcclusion(const OcclusionBox* boxes, uint32_t count) override;
  int8_t OcclusionResult(uint64_t key, bool wait) override;

  // For tests and the statistics overlay.
  const GraphicsQuality& Quality() const { return quality_; }
  float RenderScale() const { return renderScale_; }
  uint32_t CanvasSamples() const { return samples_; }
  uint32_t CanvasWidth() const { return canvasWidth_; }
  uint32_t CanvasHeight() const { return canvasHeight_; }
  bool HasCanvas() const { return canvasFramebuffer_ != 0; }
  bool UsesMappedRing() const { return streamMode_ == 1; }
  bool ShadowsBroken() const { return shadowsBroken_; }
  // Shadow-map edge in texels; tests shrink it to 0 to see an incomplete
  // frame buffer handled.
  void ForceShadowMapSize(int32_t texels) { shadowMapSize_ = texels; }
  uint32_t ShadowMapBuilds() const { return shadowMapBuilds_; }
  bool HasShadowMap() const { return shadowFramebuffer_ != 0; }
  // The first GL error since the last call (0 for none); drains the queue.
  uint32_t TakeGlError();
  std::size_t LiveMeshCount() const { return meshes_.size(); }
  uint32_t ProgramBuilds() const { return programBuilds_; }
  bool UsedCoreContext() const { return coreContext_; }
  // Forces the legacy context path of Initialize, for tests of both paths.
  void ForceLegacyContext(bool on) { forceLegacyContext_ = on; }
  // Starts the device as on a context without timer queries (set before
  // Initialize), for tests of the path without GPU times.
  void ForceNoTimerQueries(bool on) { forceNoTimers_ = on; }
  bool TimesPasses() const { return passTimers_.supported; }
  // Draws every terrain mesh with the program that shades everything, for
  // comparing pictures; and the terrain draws since the last call, by the
  // shading their program has (kShadingOre, kShadingPatterns, kShadingWater
  // bits).
  void ShadeEveryMeshFully(bool on) { shadeFully_ = on ? 1 : 0; }
  // Builds the terrain programs no mesh has asked for yet (the plain and
  // the full one are built with the quality); false if one fails. And how
  // many are built.
  bool BuildEveryTerrainShading();
  uint32_t BuiltTerrainShadings() const;
  std::array<uint32_t, kTerrainShadings> TakeShadingDraws();

 private:
  struct MeshRecord {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;  // 0: the shared quad indices
    uint32_t indexType = 0;
    uint8_t shading = kTerrainShadings - 1;  // the program it needs
    uint8_t split = 0;                       // its plain quads lead each face group (see shading_split.h)
    ShadingSplit groups;
  };
  struct SceneUniforms {
    int32_t viewProjection = -1, model = -1, cameraPos = -1, fogStart = -1, fogEnd = -1, time = -1, sway = -1;
    int32_t lightDirection = -1, lightColor = -1, fogColor = -1, ambient = -1, seasonTint = -1, snowCover = -1;
    int32_t carriedLight = -1, sunLinear = -1, ambientLinear = -1, fogLinear = -1, carriedLinear = -1;
    int32_t rayColour = -1, skyTint = -1;
    int32_t pointLights = -1, pointLightCount = -1;
    int32_t shadowViewProj = -1, shadowParams = -1, shadowMap = -1, palette = -1, patternRows = -1;
    int32_t modelPalette = -1, modelLight = -1, modelSky = -1, modelInstanced = -1;
  };

  // Shaders (shaders.cpp).
  bool BuildShaders();
  void DeletePrograms();
  bool BuildUiProgram();
  void RebuildAfterOptionChange(const char* failureMessage, bool minimalOption);
  // Works out frameValues_, then gives the frame's values to every scene
  // program but the swarms'.
  void UploadFrameUniforms();
  void UploadSceneValues(const SceneUniforms& u, bool seasonAndSnow);
  void UploadShadowValues(const SceneUniforms& u);
  uint32_t CompileShader(uint32_t kind, const std::string& source, const char* tag, bool writeLog);
  void ReadUniforms(uint32_t program, SceneUniforms& u);

  // The shadow map's texture and frame buffer go (shadow.cpp).
  void DeleteShadowMap();

  // Canvas and frames (device.cpp).
  void BuildCanvas();
  void DeleteCanvas();
  void ResolveCanvas();
  void BindSceneTarget();
  // Every draw in depth calls this first: it notes that the scene has begun
  // and, on the screen after the canvas went there, clears the screen's
  // depth for the first such draw.
  void MarkSceneDrawn();

  // Streams and models (meshes.cpp, models.cpp).
  uint32_t StreamBuffer(StreamRecord& stream, uint32_t target, const void* data, uint32_t size);
  // Binds the shared quad indices to the vertex array being made, grown to
  // at least `quads` quads.
  void BindQuadIndices(uint32_t quads);
  const MeshRecord* FindMesh(const MeshHandle& handle) const;
  void BindTerrainMesh(const MeshRecord& record, uint8_t shading, const Vector3& origin, float scale);
  // Draws the runs of a bound terrain mesh.
  void DrawTerrainRuns(const MeshRecord& record, const IndexRun* runs, uint32_t count);
  // Makes the terrain program the record needs current, with its sway.
  void UseTerrainProgram(uint8_t shading, float sway);
  // Compiles and links the terrain program for `shading` unless it is
  // there; a failed one is not tried again until the programs are rebuilt.
  bool BuildTerrainShading(uint8_t shading);
  void DrawInstancedRuns(const MeshRecord& record, const float* instances, uint32_t count, float sway,
                         const IndexRun* runs, uint32_t runCount);
  void FlushModelBatch();
  void UseModelProgram();

  // Window and context.
  NativeWindowHandoff* window_ = nullptr;
  void* context_ = nullptr;
  bool coreContext_ = false;
  bool forceLegacyContext_ = false;
  uint32_t screenWidth_ = 0, screenHeight_ = 0;
  uint8_t vsync_ = 1;
  std::string rendererName_;

  // Programs.
  // One terrain program per shading a mesh needs, and each again without
  // the carried and point lights (kWithoutLocalLights): a software
  // rasteriser runs every branch of a shader for every pixel, so a frame
  // without such lights draws the land with programs that leave their code
  // out. Models and swarms use the plain fragment shader (index 0), as they
  // carry no materials.
  static constexpr uint8_t kWithoutLocalLights = kTerrainShadings;
  static constexpr uint8_t kTerrainPrograms = 2 * kTerrainShadings;
  uint32_t terrainPrograms_[kTerrainPrograms] = {}, sceneFragments_[kTerrainPrograms] = {};
  uint32_t terrainVertex_ = 0;
  uint8_t shadeFully_ = 0;
  uint16_t shadingFailures_ = 0;  // one bit a program
  std::array<uint32_t, kTerrainShadings> shadingDraws_{};
  uint32_t modelProgram_ = 0, modelVertex_ = 0;
  uint32_t swarmProgram_ = 0, swarmVertex_ = 0;
  SceneUniforms terrainU_[kTerrainPrograms], modelU_, swarmU_;
  uint32_t programBuilds_ = 0;

  GraphicsQuality quality_;
  float time_ = 0.0f;
  FrameEnvironment environment_;
  // Two vec4 a light (position and radius, colour and intensity).
  float pointLights_[kMaxPointLights * 8] = {};
  uint32_t pointLightCount_ = 0;

  uint8_t streamMode_ = 0;
  StreamRecord instanceStream_, modelStream_, swarmStream_, uiVertexStream_, uiIndexStream_;

  FrameStats stats_, lastStats_;
  PassTimers passTimers_;
  OcclusionTests occlusionTests_;
  bool forceNoTimers_ = false;

  // Models.
  uint8_t batchOpen_ = 0;
  std::vector<ModelDrawRecord> batch_;
  std::vector<float> batchInstances_;
  float modelBlockLight_ = 0.0f, uploadedBlockLight_ = -1.0f;
  float modelSkyLight_ = 1.0f, uploadedSkyLight_ = -1.0f;
  std::unique_ptr<ModelPaletteSlot[]> palettes_;
  int32_t uploadedPaletteSlot_ = -1;
  uint8_t modelProgramCurrent_ = 0;

  // Camera.
  float viewProjection_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Vector3 cameraPosition_;
  uint8_t frameDirty_ = 1;
  // What every scene program takes of the frame beyond the raw values,
  // worked out each time they change: the light's direction made unit, the
  // colours the scene shader would otherwise redo for every pixel (in
  // linear light, and the sky's share of the ambient tint) and the point
  // lights with their colours in linear light.
  struct FrameShaderValues {
    float light[3] = {};
    float sun[3] = {}, ambient = 0.0f, fog[3] = {}, carried[3] = {}, rays[3] = {}, skyTint[3] = {};
    float pointLights[kMaxPointLights * 8] = {};
  };
  FrameShaderValues frameValues_;

  // Scene canvas.
  uint32_t canvasFramebuffer_ = 0, canvasColour_ = 0, canvasDepth_ = 0, samples_ = 1;
  float renderScale_ = 1.0f;
  uint32_t canvasWidth_ = 0, canvasHeight_ = 0;
  uint8_t canvasResolved_ = 0, sceneDrawn_ = 0;
  // The canvas went to the screen and nothing has been drawn there in depth
  // since: the screen's depth is last frame's. Clearing it only when a draw
  // needs it spares the interface-only rest of the frame a full-screen clear.
  uint8_t screenDepthStale_ = 0;

  uint8_t minimalShading_ = 0;
  uint32_t waterProbe_ = 0;

  // Shadows.
  uint32_t shadowFramebuffer_ = 0, shadowTexture_ = 0;
  float lightViewProjection_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float savedViewProjection_[16] = {};
  float shadowRadius_ = 80.0f;
  uint8_t shadowPassActive_ = 0, shadowMapReady_ = 0;
  bool shadowsBroken_ = false;
  int32_t shadowMapSize_ = 4096;
  uint32_t shadowMapBuilds_ = 0;

  // Meshes.
  std::unordered_map<uint64_t, MeshRecord> meshes_;
  // The plain quad pattern for up to quadIndexQuads_ quads, 16-bit, shared
  // by every mesh made of plain quads.
  uint32_t quadIndexBuffer_ = 0;
  uint32_t quadIndexQuads_ = 0;
  uint64_t nextMeshId_ = 1;

  // Interface.
  uint32_t uiProgram_ = 0, uiVertex_ = 0, uiFragment_ = 0, uiVertexArray_ = 0, fontTexture_ = 0;
  int32_t uScreenSize_ = -1, uFontTexture_ = -1, uImageMode_ = -1, uUiDepth_ = -1;
  uint8_t uiBehindScene_ = 0;
  // The interface's pictures: one texture per picture of the frame, reused
  // frame after frame, so a picture is never rewritten while the GL may
  // still read it for an earlier one.
  struct UiImageTexture {
    uint32_t texture = 0, width = 0, height = 0;
  };
  std::vector<UiImageTexture> uiImageTextures_;
  uint32_t uiImagesThisFrame_ = 0;
  void DrawUiTriangles(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount,
                       uint32_t texture, bool image);
};

}  // namespace game

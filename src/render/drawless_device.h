#pragma once

// The device of a game nobody looks at: the dedicated server's. Every mesh
// it is given is dropped (the world keeps its grids, light and edit log,
// which is all the simulation reads) and every drawing call does nothing,
// so the hidden window's GL context is never asked for a thing. Tests and
// benchmarks build their recording and counting devices on it.

#include <cstdint>
#include <vector>

#include "render/device.h"

namespace game {

class DrawlessDevice : public IRenderDevice {
 public:
  bool Initialize(void*, uint32_t, uint32_t, bool) override { return true; }
  void Resize(uint32_t, uint32_t) override {}
  void Shutdown() override {}
  void BeginFrame(float, float, float) override {}
  void EndFrame() override {}
  void SetCamera(const float*, const Vector3&) override {}
  void ClearDepth() override {}
  void SetQuality(const GraphicsQuality&) override {}
  void SetRenderScale(float) override {}
  void SetMinimalShading(bool) override {}
  void SetWaterProbe(uint32_t) override {}
  void BeginShadowPass(const float*, float) override {}
  void EndShadowPass() override {}
  void DrawMesh(MeshHandle, const Vector3&, float) override {}
  void DrawMeshInstanced(MeshHandle, const float*, uint32_t, float) override {}
  void DrawSwarm(MeshHandle, const SwarmInstance*, uint32_t) override {}
  void DrawModel(MeshHandle, const float*, uint32_t) override {}
  void SetModelLight(float, float) override {}
  void BeginModelBatch() override {}
  void EndModelBatch() override {}
  bool SetModelPalette(uint32_t, const uint8_t*) override { return false; }
  void SetTime(float) override {}
  void SetEnvironment(const FrameEnvironment&) override {}
  void SetPointLights(const PointLight*, uint32_t) override {}
  MeshHandle CreateMesh(const SectionMesh&) override { return {}; }
  void DestroyMesh(MeshHandle& handle) override { handle = {}; }
  bool UploadFontTexture(const uint8_t*, uint32_t, uint32_t) override { return false; }
  void DrawUI(const UiVertex*, uint32_t, const uint32_t*, uint32_t) override {}
  bool ReadPixels(std::vector<uint8_t>&, uint32_t&, uint32_t&) override { return false; }
  bool IsOpenGL() const override { return false; }
  float GpuFrameMs() const override { return -1.0f; }
  FrameStats GetFrameStats() const override { return {}; }
};

}  // namespace game

#pragma once

// A render device without a GPU that does nothing: the recording devices of
// the tests and the counting devices of the benchmarks override only the
// calls they watch.

#include <cstdint>
#include <vector>

#include "render/device.h"

namespace game {

class NullRenderDevice : public IRenderDevice {
 public:
  bool Initialize(void*, uint32_t, uint32_t, bool) override { return true; }
  void Resize(uint32_t, uint32_t) override {}
  void Shutdown() override {}
  void BeginFrame(float, float, float) override {}
  void EndFrame() override {}
  void ClearDepth() override {}
  void SetQuality(const GraphicsQuality&) override {}
  void SetRenderScale(float) override {}
  void SetMinimalShading(bool) override {}
  void SetWaterProbe(uint32_t) override {}
  void BeginShadowPass(const float*, float) override {}
  void EndShadowPass() override {}
  void SetCamera(const float*, const Vector3&) override {}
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
  void DestroyMesh(MeshHandle& mesh) override { mesh = {}; }
  bool UploadFontTexture(const uint8_t*, uint32_t, uint32_t) override { return true; }
  void DrawUI(const UiVertex*, uint32_t, const uint32_t*, uint32_t) override {}
  bool ReadPixels(std::vector<uint8_t>&, uint32_t&, uint32_t&) override { return false; }
  bool IsOpenGL() const override { return true; }
  float GpuFrameMs() const override { return -1.0f; }
  FrameStats GetFrameStats() const override { return {}; }
};

}  // namespace game

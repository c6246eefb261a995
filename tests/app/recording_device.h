#pragma once

#include <cstdint>
#include <vector>

#include "render/device.h"

namespace game {

// A render device that draws nothing and keeps every interface call, so the
// batch can be checked without a GPU.
class RecordingDevice : public IRenderDevice {
 public:
  struct UiCall {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
  };
  std::vector<UiCall> uiCalls;
  std::vector<uint8_t> fontPixels;
  uint32_t fontWidth = 0;
  uint32_t fontHeight = 0;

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
  MeshHandle CreateMesh(const SectionMesh&) override { return {}; }
  void DestroyMesh(MeshHandle& mesh) override { mesh = {}; }
  bool UploadFontTexture(const uint8_t* pixels, uint32_t width, uint32_t height) override {
    if (pixels == nullptr || width == 0 || height == 0) return false;
    fontPixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    fontWidth = width;
    fontHeight = height;
    return true;
  }
  void DrawUI(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
              uint32_t indexCount) override {
    uiCalls.push_back({std::vector<UiVertex>(vertices, vertices + vertexCount),
                       std::vector<uint32_t>(indices, indices + indexCount)});
  }
  bool ReadPixels(std::vector<uint8_t>&, uint32_t&, uint32_t&) override { return false; }
  bool IsOpenGL() const override { return true; }
  float GpuFrameMs() const override { return -1.0f; }
  FrameStats GetFrameStats() const override { return {}; }

  // Coverage the UI shader would multiply into a vertex's alpha: the atlas
  // texel under (u, v), nearest sample.
  uint8_t CoverageAt(float u, float v) const {
    const auto px = static_cast<uint32_t>(u * static_cast<float>(fontWidth));
    const auto py = static_cast<uint32_t>(v * static_cast<float>(fontHeight));
    return fontPixels[py * fontWidth + px];
  }
};

}  // namespace game

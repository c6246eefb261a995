#pragma once

// A render device without a GPU that keeps the mesh and draw calls, so the
// passes that feed the device can be checked against what they asked for.

#include <cstdint>
#include <set>
#include <vector>

#include "render/device.h"

namespace game::test {

class RecordingRenderDevice : public IRenderDevice {
 public:
  struct MeshDraw {
    uint64_t id;
    Vector3 origin;
    float scale;
  };
  struct InstancedDraw {
    uint64_t id;
    std::vector<float> instances;
    float sway;
  };
  std::vector<MeshDraw> meshDraws;
  std::vector<InstancedDraw> instancedDraws;
  std::set<uint64_t> live;
  uint64_t nextId = 1000000;
  uint32_t created = 0;
  bool keepInstances = true;  // the benchmark only counts

  void ClearDraws() {
    meshDraws.clear();
    instancedDraws.clear();
  }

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
  void DrawMesh(MeshHandle mesh, const Vector3& origin, float scale) override {
    meshDraws.push_back({mesh.id, origin, scale});
  }
  void DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float sway) override {
    InstancedDraw d{mesh.id, {}, sway};
    if (keepInstances) d.instances.assign(instances, instances + static_cast<size_t>(count) * 4);
    else d.instances.resize(static_cast<size_t>(count) * 4);
    instancedDraws.push_back(std::move(d));
  }
  void DrawSwarm(MeshHandle, const SwarmInstance*, uint32_t) override {}
  void DrawModel(MeshHandle, const float*, uint32_t) override {}
  void SetModelLight(float, float) override {}
  void BeginModelBatch() override {}
  void EndModelBatch() override {}
  bool SetModelPalette(uint32_t, const uint8_t*) override { return false; }
  void SetTime(float) override {}
  void SetEnvironment(const FrameEnvironment&) override {}
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    if (mesh.vertices.empty() || mesh.indices.empty()) return {};
    MeshHandle h;
    h.id = nextId++;
    h.indexCount = static_cast<uint32_t>(mesh.indices.size());
    live.insert(h.id);
    ++created;
    return h;
  }
  void DestroyMesh(MeshHandle& mesh) override {
    live.erase(mesh.id);
    mesh.id = 0;
    mesh.indexCount = 0;
  }
  bool UploadFontTexture(const uint8_t*, uint32_t, uint32_t) override { return true; }
  void DrawUI(const UiVertex*, uint32_t, const uint32_t*, uint32_t) override {}
  bool ReadPixels(std::vector<uint8_t>&, uint32_t&, uint32_t&) override { return false; }
  bool IsOpenGL() const override { return true; }
  float GpuFrameMs() const override { return -1.0f; }
  FrameStats GetFrameStats() const override { return {}; }
};

}  // namespace game::test

/*
 * Stands in for the GPU in tests: the overridden calls write into public members that a test reads
 * or clears itself. Light and batch state are kept between calls and stamped onto each draw, so a
 * draw shows the state at its moment, not the latest one. Lists and counters run on until a test
 * clears them.
 */
#pragma once

// A render device without a GPU that keeps what the model code asks of it:
// palettes, meshes made and freed, model draws with their matrices and
// palette slots, the model light and the model batch.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/null_render_device.h"

namespace game::test {

class ModelRecordingDevice : public NullRenderDevice {
 public:
  struct Draw {
    uint64_t mesh;
    float matrix[16];
    uint32_t slot;
    float blockLight, skyLight;
    bool batched;
  };
  std::map<uint32_t, std::vector<uint8_t>> palettes;
  std::vector<uint32_t> paletteOrder;
  std::vector<Draw> draws;
  std::set<uint64_t> live;
  std::vector<uint32_t> meshIndexCounts;
  uint64_t nextId = 1;
  uint32_t created = 0;
  uint32_t destroyCalls = 0;
  float blockLight = 0, skyLight = 1;
  bool batching = false;
  uint32_t batches = 0;
  uint32_t depthClears = 0;
  std::vector<std::vector<float>> cameras;

  bool SetModelPalette(uint32_t slot, const uint8_t* colours) override {
    // Reads 1024 bytes, so the caller's table must be at least that long; the copy outlives it.
    palettes[slot].assign(colours, colours + 1024);
    paletteOrder.push_back(slot);
    return true;
  }
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    ++created;
    meshIndexCounts.push_back(static_cast<uint32_t>(mesh.indices.size()));
    MeshHandle h;
    // Ids count up and are not used again after a free, so an id names one mesh for the device's
    // life.
    h.id = nextId++;
    h.indexCount = static_cast<uint32_t>(mesh.indices.size());
    live.insert(h.id);
    return h;
  }
  void DestroyMesh(MeshHandle& mesh) override {
    ++destroyCalls;
    live.erase(mesh.id);
    mesh = {};
  }
  void DrawModel(MeshHandle mesh, const float* m, uint32_t slot) override {
    Draw d{mesh.id, {}, slot, blockLight, skyLight, batching};
    for (int i = 0; i < 16; ++i) d.matrix[i] = m[i];
    draws.push_back(d);
  }
  void SetModelLight(float block, float sky) override {
    blockLight = block;
    skyLight = sky;
  }
  void BeginModelBatch() override {
    batching = true;
    ++batches;
  }
  void EndModelBatch() override { batching = false; }
  void ClearDepth() override { ++depthClears; }
  // Keeps the 16 floats and drops the position.
  void SetCamera(const float* vp, const Vector3&) override { cameras.emplace_back(vp, vp + 16); }
};

}  // namespace game::test

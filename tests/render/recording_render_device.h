#pragma once

// A render device without a GPU that keeps the mesh and draw calls, so the
// passes that feed the device can be checked against what they asked for.

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "render/device.h"
#include "render/null_render_device.h"

namespace game::test {

class RecordingRenderDevice : public NullRenderDevice {
 public:
  struct MeshDraw {
    uint64_t id;
    Vector3 origin;
    float scale;
    std::vector<IndexRun> runs;  // empty: the whole mesh
  };
  struct InstancedDraw {
    uint64_t id;
    std::vector<float> instances;
    float sway;
    std::vector<IndexRun> runs;  // empty: the whole mesh
  };
  std::vector<MeshDraw> meshDraws;
  std::vector<InstancedDraw> instancedDraws;
  std::set<uint64_t> live;
  uint64_t nextId = 1000000;
  uint32_t created = 0;
  bool keepInstances = true;  // the benchmark only counts

  // Box tests, when a test turns them on: each call's boxes with the mesh
  // draws made before it; a box is hidden while its key is in hiddenKeys.
  struct OcclusionCall {
    std::vector<OcclusionBox> boxes;
    size_t drawsBefore = 0;
  };
  bool testsOcclusion = false;
  std::set<uint64_t> hiddenKeys;
  // Boxes wholly inside one of these (min, max) are hidden too: the space
  // behind solid land, as a box around several sections meets it.
  std::vector<std::pair<Vector3, Vector3>> hiddenSpaces;
  std::vector<OcclusionCall> occlusionCalls;
  std::map<uint64_t, int8_t> answers;

  void ClearDraws() {
    meshDraws.clear();
    instancedDraws.clear();
    occlusionCalls.clear();
  }

  bool TestsOcclusionCheaply() const override { return testsOcclusion; }
  void TestOcclusion(const OcclusionBox* boxes, uint32_t count) override {
    occlusionCalls.push_back({std::vector<OcclusionBox>(boxes, boxes + count), meshDraws.size()});
    for (uint32_t i = 0; i < count; ++i) answers[boxes[i].key] = Hidden(boxes[i]) ? 0 : 1;
  }
  bool Hidden(const OcclusionBox& b) const {
    if (hiddenKeys.count(b.key)) return true;
    for (const auto& [lo, hi] : hiddenSpaces) {
      if (b.min.x >= lo.x && b.min.y >= lo.y && b.min.z >= lo.z && b.max.x <= hi.x && b.max.y <= hi.y &&
          b.max.z <= hi.z) {
        return true;
      }
    }
    return false;
  }
  int8_t OcclusionResult(uint64_t key, bool /*wait*/) override {
    const auto it = answers.find(key);
    return it == answers.end() ? -1 : it->second;
  }

  void DrawMesh(MeshHandle mesh, const Vector3& origin, float scale) override {
    meshDraws.push_back({mesh.id, origin, scale, {}});
  }
  void DrawMeshRuns(MeshHandle mesh, const Vector3& origin, float scale, const IndexRun* runs,
                    uint32_t runCount) override {
    meshDraws.push_back({mesh.id, origin, scale, std::vector<IndexRun>(runs, runs + runCount)});
  }
  void DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float sway) override {
    InstancedDraw d{mesh.id, {}, sway, {}};
    if (keepInstances)
      d.instances.assign(instances, instances + static_cast<size_t>(count) * 4);
    else
      d.instances.resize(static_cast<size_t>(count) * 4);
    instancedDraws.push_back(std::move(d));
  }
  void DrawMeshInstancedRuns(MeshHandle mesh, const float* instances, uint32_t count, float sway, const IndexRun* runs,
                             uint32_t runCount) override {
    DrawMeshInstanced(mesh, instances, count, sway);
    instancedDraws.back().runs.assign(runs, runs + runCount);
  }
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
};

}  // namespace game::test

// The meshes a session builds at its start: the 48 ambient animals (goal:
// under 10 ms for all of them) and the lone-block sprites of the effects.
#include <benchmark/benchmark.h>

#include "render/fauna_meshes.h"
#include "render/null_render_device.h"
#include "render/sprite_meshes.h"

namespace {

using namespace game;

class CountingDevice : public NullRenderDevice {
 public:
  uint64_t nextId = 1;
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    if (mesh.vertices.empty() || mesh.indices.empty()) return {};
    return MeshHandle{nextId++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
};

void BM_FaunaMeshesAtSessionStart(benchmark::State& state) {
  CountingDevice device;
  FaunaMeshTable table;
  for (auto _ : state) {
    BuildFaunaMeshTable(table, device);
    ReleaseFaunaMeshTable(table, device);
  }
}
BENCHMARK(BM_FaunaMeshesAtSessionStart)->Unit(benchmark::kMillisecond);

// The nineteen effect sprites' meshes (their instance lists keep their room
// from the first round on, so this is the meshing and the uploads).
void BM_EffectSpriteMeshes(benchmark::State& state) {
  CountingDevice device;
  EffectSprites effects;
  for (auto _ : state) {
    PrepareSpriteMeshes(effects.sprites, &device);
    ReleaseSpriteMeshes(effects.sprites, &device);
  }
}
BENCHMARK(BM_EffectSpriteMeshes)->Unit(benchmark::kMillisecond);

}  // namespace

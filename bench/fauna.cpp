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

void BM_EffectSpriteMeshes(benchmark::State& state) {
  CountingDevice device;
  for (auto _ : state) {
    EffectSprites effects;
    PrepareSpriteMeshes(effects.sprites, &device);
    ReleaseSpriteMeshes(effects.sprites, &device);
  }
}
BENCHMARK(BM_EffectSpriteMeshes)->Unit(benchmark::kMillisecond);

}  // namespace

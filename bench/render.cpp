// The terrain pass's CPU time for one frame over a generated world loaded at
// view distance 12, as the player sees it from the spawn point. The device
// only counts, so the figure is the pass alone (goal: 2 ms or less).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "render/camera.h"
#include "render/device.h"
#include "render/null_render_device.h"
#include "render/terrain_pass.h"
#include "render/terrain_preload.h"
#include "worldgen/generator_source.h"

namespace {

using namespace game;

class CountingDevice : public NullRenderDevice {
 public:
  uint64_t nextId = 1;
  uint64_t draws = 0;
  uint64_t instances = 0;

  void DrawMesh(MeshHandle, const Vector3&, float) override { ++draws; }
  void DrawMeshInstanced(MeshHandle, const float*, uint32_t count, float) override { instances += count; }

  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    if (mesh.vertices.empty() || mesh.indices.empty()) return {};
    return MeshHandle{nextId++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
};

struct Scene {
  CountingDevice device;
  std::unique_ptr<World> world;
  Vector3 eye;
  bool complete = false;
};

Scene& LoadedScene() {
  static Scene* scene = [] {
    auto* s = new Scene;
    s->world = std::make_unique<World>(20261213u, MakeTerrainSourceFactory());
    s->eye = Vector3{s->world->spawn.x, s->world->spawn.y + 1.62f, s->world->spawn.z};
    s->complete = LoadTerrainAround(*s->world, s->device, s->eye.x, s->eye.z, 12, 900.0);
    return s;
  }();
  return *scene;
}

// Args: cave culling on or off, and the sections behind the ground left out
// or not. The eye turns a little every frame, round the horizon over 64
// frames.
void BM_TerrainPassViewDistance12(benchmark::State& state) {
  Scene& scene = LoadedScene();
  if (!scene.complete) {
    state.SkipWithError("the world did not finish loading");
    return;
  }
  World& world = *scene.world;
  TerrainPass pass;
  pass.caveCulling = state.range(0) ? 1 : 0;
  pass.occlusionCulling = state.range(1) ? 1 : 0;
  uint32_t frame = 0;
  uint64_t drawn = 0, hidden = 0;
  for (auto _ : state) {
    const float yaw = static_cast<float>(frame++ % 64) * (6.2831853f / 64.0f);
    float vp[16];
    MakeViewProjection(vp, scene.eye, Vector3{std::sin(yaw), -0.15f, std::cos(yaw)}, 70.0f, 16.0f / 9.0f, 0.1f,
                       32.0f * 14.0f);
    DrawTerrain(world, &scene.device, vp, scene.eye, pass);
    drawn += pass.drawnSections;
    hidden += pass.hiddenSections;
  }
  state.counters["secciones"] = benchmark::Counter(static_cast<double>(drawn) / static_cast<double>(frame));
  state.counters["ocultas"] = benchmark::Counter(static_cast<double>(hidden) / static_cast<double>(frame));
  state.counters["columnas"] = static_cast<double>(world.store.columns.size());
}
BENCHMARK(BM_TerrainPassViewDistance12)->Args({1, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kMillisecond);

}  // namespace

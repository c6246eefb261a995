// The frame's instance lists of small things (goal: 500 items on the ground
// and 2,000 debris pieces in 0.5 ms or less, lists filled and handed to the
// device), and the warm-air wisps at their cap of 3,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "effects/debris_system.h"
#include "player/ground_items.h"
#include "player/thermals.h"
#include "render/null_render_device.h"
#include "render/sprite_meshes.h"
#include "session/draw/instanced_life.h"

namespace {

using namespace game;

// A device that takes the draws and does nothing, with meshes that have
// indices so every list is handed over.
class BenchDevice : public NullRenderDevice {
 public:
  // Starts at 1, so no mesh gets the id 0.
  uint64_t next = 1;
  // Adds up over the whole run; the benchmark divides it by the iterations to get a figure per
  // frame.
  uint32_t instances = 0;
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    return MeshHandle{next++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
  void DrawMeshInstanced(MeshHandle, const float*, uint32_t count, float) override { instances += count; }
};

void BM_GroundItemsAndDebrisLists(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0)), pieces = static_cast<int>(state.range(1));
  BenchDevice device;
  ItemRegistry registry;
  for (int i = 0; i < 64; ++i) {
    ItemDef def;
    def.id = "item_" + std::to_string(i);
    // Colours stay within 1 to 200 and never reach 0, the list that the draw loop passes over:
    // item 28 gets 196, item 29 wraps to 4.
    def.color = static_cast<uint8_t>(1 + (i * 7) % 200);
    registry.Add(std::move(def));
  }
  std::vector<GroundItem> lying(static_cast<size_t>(items));
  for (int i = 0; i < items; ++i) {
    GroundItem& g = lying[static_cast<size_t>(i)];
    // Stays within the 64 definitions registered above.
    g.id = static_cast<uint16_t>(i % 64);
    g.position = Vector3{static_cast<float>(i % 23), 65.0f, static_cast<float>(i / 23)};
    g.age = 0.01f * static_cast<float>(i);
  }
  DebrisSystem debris;
  // Must come before the loop: the ground items are drawn with these block meshes too, not only
  // the debris.
  debris.BuildMeshes(&device);
  for (int i = 0; i < pieces; ++i) {
    DebrisParticle p;
    p.position = Vector3{static_cast<float>(i % 50), 66.0f, static_cast<float>(i / 50)};
    p.block = static_cast<uint8_t>(1 + i % 40);
    // Lives run from 0.5 to 0.999, under maxLife. No update step is called here, so the same
    // pieces are drawn in each frame.
    p.life = 0.5f + 0.001f * static_cast<float>(i % 500);
    p.maxLife = 1.0f;
    p.size = 0.15f;
    debris.particles.push_back(p);
  }
  // Kept outside the loop so that the lists can reuse their memory from frame to frame.
  BlockInstanceLists lists;
  for (auto _ : state) {
    FillGroundItemInstances(lying, registry, lists);
    // One index picks both the list and its mesh, so the two must be numbered alike; list 0 is not
    // drawn. The cast hands the instances over as bare floats, so their layout has to be the one
    // DrawMeshInstanced expects.
    for (size_t b = 1; b < lists.size(); ++b)
      if (!lists[b].empty())
        device.DrawMeshInstanced(debris.blockMeshes[b], reinterpret_cast<const float*>(lists[b].data()),
                                 static_cast<uint32_t>(lists[b].size()), 0.0f);
    DrawDebris(debris, &device);
    benchmark::DoNotOptimize(device.instances);
  }
  state.counters["instances/frame"] =
      static_cast<double>(device.instances) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  // Gives the meshes back to the device that made them while it still exists.
  debris.ReleaseMeshes(&device);
}
BENCHMARK(BM_GroundItemsAndDebrisLists)->Args({500, 2000})->Unit(benchmark::kMicrosecond);

void BM_WarmAirLists(benchmark::State& state) {
  std::vector<ThermalParticle> particles(kMaxThermalParticles);
  for (size_t i = 0; i < particles.size(); ++i) {
    ThermalParticle& p = particles[i];
    // Spreads the wisps over a grid 40 wide; at the cap of 3,000 that makes 75 rows.
    p.x = static_cast<float>(i % 40);
    p.z = static_cast<float>(i / 40);
    p.y = 65.0f;
    p.maxRise = 40.0f;
    // Runs from 0 to 39, so each wisp is still below its maxRise of 40.
    p.rise = static_cast<float>(i % 40);
    p.phase = 0.01f * static_cast<float>(i);
    p.wobble = 0.5f;
    p.size = 0.2f;
    // The four looks get 750 wisps each; look 0 has mote 0 and the other three have 1.
    p.look = static_cast<uint8_t>(i % 4);
    p.mote = p.look == 0 ? 0 : 1;
  }
  SpriteMesh looks[4];
  // Each look has room for the full cap, so however the wisps are split, no list has to grow while
  // timed.
  for (SpriteMesh& m : looks) m.instances.reserve(kMaxThermalParticles);
  const Vector3 eye{20.0f, 80.0f, 30.0f};
  for (auto _ : state) {
    FillThermalInstances(particles, eye, looks);
    benchmark::DoNotOptimize(looks[0].instances.data());
  }
}
BENCHMARK(BM_WarmAirLists)->Unit(benchmark::kMicrosecond);

}  // namespace

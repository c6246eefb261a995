// The growth pass over a farm of 2,000 crops on a flat world: rows of
// wheat beside irrigation ditches, a covered part lit by lanterns, so that
// every branch of the pass (sky, water, light) is walked. Goal: 3 ms.
#include <benchmark/benchmark.h>

#include "content/creature_defs/farming.h"
#include "session/pastimes/crops.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world_fixture.h"

namespace {

using namespace game;

struct Farm {
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  test::RecordingDevice device;
  FarmingData farming;

  Farm() {
    CropDef wheat;
    wheat.id = "wheat";
    wheat.minutes = 1e6f;  // never ripe: every pass does the whole sum
    farming.crops.push_back(wheat);
    uint32_t planted = 0;
    // Columns -32..63: a ditch every fifth row, crops in the four between.
    for (int32_t z = -30; z < 62 && planted < 2000; ++z) {
      const bool ditch = (z + 30) % 5 == 0;
      for (int32_t x = -30; x < 62 && planted < 2000; ++x) {
        if (ditch) {
          world->EditBlock(x, 64, z, block::kWater, device);
          continue;
        }
        world->EditBlock(x, 65, z, block::kCrop, device);
        world->placed.crops[MakeCellKey(x, 65, z)] = CropRecord{0, 0.0f, 0};
        ++planted;
      }
    }
    // A roof with lanterns over a quarter of the field.
    for (int32_t z = -30; z < 0; ++z)
      for (int32_t x = -30; x < 0; ++x) world->EditBlock(x, 70, z, block::kStone, device);
    for (int32_t z = -28; z < 0; z += 6)
      for (int32_t x = -28; x < 0; x += 6) world->EditBlock(x, 69, z, block::kLantern, device);
  }
};

void BM_CropGrowthPass(benchmark::State& state) {
  Farm farm;
  int64_t now = 1700000000;
  CropLightCache lights;
  for (auto _ : state) {
    GrowCrops(*farm.world, farm.farming, false, ++now, lights);
    benchmark::DoNotOptimize(farm.world->placed.crops.size());
  }
  state.counters["crops"] = static_cast<double>(farm.world->placed.crops.size());
}
BENCHMARK(BM_CropGrowthPass)->Unit(benchmark::kMillisecond);

}  // namespace

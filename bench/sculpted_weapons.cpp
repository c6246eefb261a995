// Sculpted weapons every frame: the look-up of a weapon carrying the full
// 64 voxels that finds its variant in the cache (goal: under 5 µs, so ten
// sculpted weapons in view cost well under a tenth of a millisecond), the
// build of a new variant on a miss (goal: under 200 µs, once per edit),
// and the forge's pick under the pointer (goal: under 10 µs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "models/model_registry.h"
#include "models/sculpt_session.h"
#include "models/sculpted_weapons.h"

namespace {

using namespace game;

VoxelModel Blade() {
  VoxelModel m;
  m.Init(5, 5, 24);
  std::fill(m.voxels.begin(), m.voxels.end(), 3);
  return m;
}

// 64 voxels in a row along the top of the blade.
std::vector<SculptVoxel> FullList(uint8_t material) {
  std::vector<SculptVoxel> list;
  for (int8_t z = 0; z < 24; ++z)
    for (int8_t x = 0; x < 3 && list.size() < 64; ++x) list.push_back(SculptVoxel{x, 5, z, material});
  for (int8_t z = 0; list.size() < 64; ++z) list.push_back(SculptVoxel{4, 5, z, material});
  return list;
}

void BM_CachedSculptedWeapon(benchmark::State& state) {
  ModelRegistry registry;
  ItemModelRow base;
  base.modelId = registry.AddVariantFromModel("blade", Blade());
  SculptModelCache cache;
  const std::vector<SculptVoxel> list = FullList(5);
  ItemModelRow out;
  SculptedModelFor(out, cache, registry, nullptr, base, list);
  for (auto _ : state) {
    SculptedModelFor(out, cache, registry, nullptr, base, list);
    benchmark::DoNotOptimize(out.modelId);
  }
}
BENCHMARK(BM_CachedSculptedWeapon);

void BM_NewSculptedVariant(benchmark::State& state) {
  ModelRegistry registry;
  ItemModelRow base;
  base.modelId = registry.AddVariantFromModel("blade", Blade());
  SculptModelCache cache;
  std::vector<SculptVoxel> list = FullList(1);
  ItemModelRow out;
  uint32_t n = 0;
  for (auto _ : state) {
    list.back().material = static_cast<uint8_t>(1 + n % 8);
    list.back().y = static_cast<int8_t>(5 + (n / 8) % 20);
    list.back().z = static_cast<int8_t>((n / 160) % 24);  // 3840 different lists, the cache emptied now and then
    ++n;
    SculptedModelFor(out, cache, registry, nullptr, base, list);
    benchmark::DoNotOptimize(out.modelId);
  }
}
BENCHMARK(BM_NewSculptedVariant);

void BM_SculptPick(benchmark::State& state) {
  ModelRegistry registry;
  SculptSession session;
  session.modelId = registry.AddVariantFromModel("blade", Blade());
  session.open = true;
  session.voxels = FullList(2);
  for (auto _ : state) {
    session.PickFace(registry, Vector3{1.5f, 2.0f, 2.5f}, Vector3{-0.45f, -0.6f, -0.66f});
    benchmark::DoNotOptimize(session.hoverValid);
  }
}
BENCHMARK(BM_SculptPick);

}  // namespace

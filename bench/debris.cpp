// The debris step (goal: 5,000 fragments in 0.5 ms or less) and the
// fragments a radius-12 blast throws, counted and reported.
#include <benchmark/benchmark.h>

#include <cmath>

#include "creatures/test_world.h"
#include "effects/debris_system.h"
#include "world/blocks.h"

namespace {

using namespace game;

// The fragments of a blast: two for every solid block within the radius of
// the centre, as the explosion throws them.
void ThrowBlastFragments(DebrisSystem& d, const World& world, const Vector3& centre, float radius) {
  const int32_t r = static_cast<int32_t>(std::ceil(radius));
  for (int32_t y = -r; y <= r; ++y)
    for (int32_t z = -r; z <= r; ++z)
      for (int32_t x = -r; x <= r; ++x) {
        if (static_cast<float>(x * x + y * y + z * z) > radius * radius) continue;
        const int32_t bx = static_cast<int32_t>(centre.x) + x, by = static_cast<int32_t>(centre.y) + y,
                      bz = static_cast<int32_t>(centre.z) + z;
        const uint8_t b = world.GetBlock(bx, by, bz);
        if (b == block::kAir || b == block::kWater) continue;
        SpawnBlockParticles(
            d, Vector3{static_cast<float>(bx) + 0.5f, static_cast<float>(by) + 0.5f, static_cast<float>(bz) + 0.5f}, b,
            2);
      }
}

void BM_DebrisStep(benchmark::State& state) {
  auto world = creature_test::MakeWorld({}, 2);
  const int count = static_cast<int>(state.range(0));
  DebrisSystem d;
  d.particles.reserve(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    RestartRandomFloat();
    d.particles.clear();
    // Spread over the loaded columns, half in the air and half on the ground.
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(i % 50) - 25.0f, z = static_cast<float>((i / 50) % 50) - 25.0f;
      SpawnBlockParticles(d, Vector3{x, i % 2 ? 70.0f : 65.2f, z}, block::kStone, 1);
      d.particles.back().life = 10.0f;  // none expires while measured
    }
    state.ResumeTiming();
    d.Update(*world, nullptr);
    benchmark::DoNotOptimize(d.particles.data());
  }
  state.counters["fragments"] = static_cast<double>(d.particles.size());
}
BENCHMARK(BM_DebrisStep)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Radius12Blast(benchmark::State& state) {
  auto world = creature_test::MakeWorld({}, 2);
  DebrisSystem d;
  for (auto _ : state) {
    d.particles.clear();
    ThrowBlastFragments(d, *world, Vector3{0.5f, 64.5f, 0.5f}, 12.0f);
    benchmark::DoNotOptimize(d.particles.data());
  }
  state.counters["fragments"] = static_cast<double>(d.particles.size());
  // And a step of all of them.
  d.Update(*world, nullptr);
}
BENCHMARK(BM_Radius12Blast)->Unit(benchmark::kMicrosecond);

void BM_Radius12BlastStep(benchmark::State& state) {
  auto world = creature_test::MakeWorld({}, 2);
  DebrisSystem d;
  ThrowBlastFragments(d, *world, Vector3{0.5f, 64.5f, 0.5f}, 12.0f);
  const std::vector<DebrisParticle> start = d.particles;
  for (auto _ : state) {
    state.PauseTiming();
    d.particles = start;
    state.ResumeTiming();
    d.Update(*world, nullptr);
  }
  state.counters["fragments"] = static_cast<double>(start.size());
}
BENCHMARK(BM_Radius12BlastStep)->Unit(benchmark::kMicrosecond);

}  // namespace

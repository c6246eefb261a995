// The weather and ambient life each frame or step: the weather's update
// with the wide area's particle counts (goal: 1.5 ms or less a frame), one
// cloud cell built and meshed (goal: 1 ms), ambient fauna and fish in one
// step (goal: 0.3 ms) and thermals at their cap (goal: 0.2 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "effects/clouds.h"
#include "effects/fauna.h"
#include "effects/fish.h"
#include "effects/weather_state.h"
#include "player/thermals.h"
#include "render/recording_render_device.h"
#include "world/world_fixture.h"
#include "worldgen/terrain.h"

namespace {

using namespace game;

const Vector3 kPlayer{16.5f, 66.0f, 16.5f};

std::unique_ptr<World> BenchWorld() { return test::MakeFlatWorld(4, 1); }

void RunWeather(benchmark::State& state, uint8_t mode, float cold, float sand) {
  auto world = BenchWorld();
  test::RecordingRenderDevice device;
  WeatherState w;
  w.Init(&device);
  w.areaScale = 1.5f;
  w.mode = mode;
  w.wetness = 1.0f;
  w.cold = cold;
  w.sand = sand;
  ColumnSample column;
  column.temperature = 0.5f;
  column.snowLine = 180;
  for (int i = 0; i < 30; ++i) w.UpdateAt(world.get(), column, kPlayer, 1.0f / 60.0f);
  for (auto _ : state) w.UpdateAt(world.get(), column, kPlayer, 1.0f / 60.0f);
  state.counters["particles"] = static_cast<double>(w.dropCount + w.flakeCount + w.grainCount);
  w.Release(&device);
}

void BM_WeatherUpdateRain(benchmark::State& state) { RunWeather(state, 2, 0.0f, 0.0f); }
void BM_WeatherUpdateSnow(benchmark::State& state) { RunWeather(state, 3, 1.0f, 0.0f); }
void BM_WeatherUpdateSandstorm(benchmark::State& state) { RunWeather(state, 6, 0.0f, 1.0f); }
BENCHMARK(BM_WeatherUpdateRain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherUpdateSnow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherUpdateSandstorm)->Unit(benchmark::kMillisecond);

// One cell: the camera jumps to a fresh place each round, so each call
// builds the one cell it stands on... and its neighbours; counted per cell.
void BM_CloudCell(benchmark::State& state) {
  test::RecordingRenderDevice device;
  device.keepInstances = false;
  NoiseCellCache clouds;
  clouds.Init();
  clouds.radius = 1.0f;  // the cell under the camera alone (and its reach)
  float x = 64.0f;
  int64_t built = 0;
  for (auto _ : state) {
    const size_t before = device.created;
    clouds.Update(&device, x, 64.0f);
    built += static_cast<int64_t>(device.created - before);
    x += 100000.0f;
  }
  state.counters["cells"] = benchmark::Counter(static_cast<double>(built), benchmark::Counter::kAvgIterations);
  clouds.Release(&device);
}
BENCHMARK(BM_CloudCell)->Unit(benchmark::kMillisecond);

void BM_FaunaAndFishStep(benchmark::State& state) {
  auto world = test::MakeSeaWorld(4);
  AmbientLife life;
  life.farLife = 1;
  AmbientFish fish;
  fish.farLife = 1;
  std::srand(7);
  for (int i = 0; i < 60 * 30; ++i) {
    UpdateAmbientFish(fish, *world, kPlayer, false);
    UpdateAmbientFauna(life, *world, kPlayer, false, false, 12.0f);
  }
  for (auto _ : state) {
    UpdateAmbientFish(fish, *world, kPlayer, false);
    UpdateAmbientFauna(life, *world, kPlayer, false, false, 12.0f);
  }
  state.counters["groups"] = static_cast<double>(life.groups.size());
  state.counters["members"] = static_cast<double>(life.members.size());
}
BENCHMARK(BM_FaunaAndFishStep)->Unit(benchmark::kMicrosecond);

void BM_ThermalsAtTheirCap(benchmark::State& state) {
  ThermalRules rules;
  rules.sources.push_back(ThermalSource{58, 12, 48});
  auto reader = [](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (y == 64 && ((x + z) & 1) == 0) return 58;
    return y <= 64 ? 3 : 0;
  };
  ThermalParticleSystem t;
  for (int i = 0; i < 60 * 20; ++i) t.Update(reader, kPlayer, rules);
  for (auto _ : state) t.Update(reader, kPlayer, rules);
  state.counters["particles"] = static_cast<double>(t.particles.size());
}
BENCHMARK(BM_ThermalsAtTheirCap)->Unit(benchmark::kMicrosecond);

}  // namespace

// The horde pass and the flow field (goals: a pass of 2,000 units in 3 ms a
// step and of 4,000 in 6 ms, on average over the steps, floor grid and
// flow field rebuilds included; a flow field of radius 48 in 0.3 ms and of
// radius 128 in 2 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "creatures/creature_system.h"
#include "creatures/test_world.h"

namespace {

using namespace game;

std::vector<CreatureType> BenchTypes() {
  CreatureType zombie;
  zombie.id = "zombie";
  zombie.width = 0.7f;
  zombie.height = 1.75f;
  zombie.speed = 3.4f;
  CreatureType archer = zombie;
  archer.id = "skeleton_archer";
  archer.rangedKind = 1;
  archer.rangedRange = 16.0f;
  return {zombie, archer};
}

// Rolling ground with scattered stones and a wall, four columns around.
std::unique_ptr<World> BenchWorld() {
  return creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t {
        if ((x * 7 + z * 13) % 23 == 0 && y == 65) return block::kStone;
        if (x == 20 && z > -10 && z < 10 && y <= 67) return block::kStone;
        return 255;
      },
      4);
}

void BM_HordePass(benchmark::State& state) {
  const auto world = BenchWorld();
  const std::vector<CreatureType> types = BenchTypes();
  CombatRules combat;
  CreatureSystem cs;
  cs.rules = &combat;
  cs.types = &types;
  Horde h;
  h.id = "undead";
  h.units = {{"zombie", 0, 4.0f, 1}, {"skeleton_archer", 1, 1.0f, 1}};
  cs.hordes.hordes.push_back(h);
  const Vector3 player{0.5f, 65.0f, 0.5f};
  const uint32_t want = static_cast<uint32_t>(state.range(0));
  for (uint32_t k = 0; cs.hordes.liveUnits < want && k < 100; ++k) {
    const float a = 0.7f * static_cast<float>(k);
    cs.hordes.SpawnHorde(*world, types, &combat, Vector3{40.0f * std::cos(a), 65.0f, 40.0f * std::sin(a)}, player, 0,
                         20, std::min(200u, want - cs.hordes.liveUnits), 0, 20.0f);
  }
  // Let the crowd close in first: the measured steps are of a horde at the
  // player, the costly case.
  for (int i = 0; i < 300; ++i) {
    cs.UpdateHordes(*world, types, player);
    cs.hitRequests.clear();
    cs.projectiles.clear();
  }
  for (auto _ : state) {
    cs.UpdateHordes(*world, types, player);
    cs.hitRequests.clear();
    cs.projectiles.clear();
  }
  state.counters["units"] = static_cast<double>(cs.hordes.liveUnits);
}
BENCHMARK(BM_HordePass)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FlowField(benchmark::State& state) {
  const auto world = BenchWorld();
  HordeSystem hs;
  hs.fieldRadius = static_cast<int32_t>(state.range(0));
  hs.players = {Vector3{-30.5f, 65.0f, 20.5f}};
  hs.BuildFloorGrid(*world, Vector3{0.5f, 65.0f, 0.5f});
  for (auto _ : state) {
    hs.BuildFlowField(Vector3{0.5f, 65.0f, 0.5f});
    benchmark::DoNotOptimize(hs.flowField.data());
  }
}
BENCHMARK(BM_FlowField)->Arg(48)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

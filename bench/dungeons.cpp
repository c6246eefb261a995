// The dungeon runtime's cost a frame: the room tracker and the encounters
// with four dungeons tracked around the hero, one of them with a sealed
// room whose defenders (the rules' room cap) are still fighting.

#include <benchmark/benchmark.h>

#include "session/hand_fixture.h"
#include "session/world/dungeon_runtime.h"
#include "structures/dungeon_test_plan.h"

namespace game {
namespace {

struct DungeonBench : test::HandRig {
  DungeonPlanList plans;

  DungeonBench() {
    SessionState& s = S();
    for (uint64_t k = 1; k <= 4; ++k) plans.push_back(test::TestPlan(k << 32 | k));
    s.dungeons.tracker.plansInRange = [this](int32_t, int32_t, int32_t, DungeonPlanList& out) {
      out.insert(out.end(), plans.begin(), plans.end());
    };
    CreatureType t;
    t.id = "esqueleto";
    t.width = 0.7f;
    t.height = 1.8f;
    defs.creatureTypes = {t};
    Horde h;
    h.id = "undead";
    h.units.push_back(HordeUnitDef{"esqueleto", 0, 1.0f, 1});
    s.creatures.hordes.hordes = {h};
    s.time.frameDtF = 1.0f / 60.0f;
    // Into the key chamber: it seals and its defenders come.
    s.hero.body.position = Vector3{2.0f, test::kFloor, 22.0f};
    RunDungeons(s);
  }
};

void BM_DungeonRuntimeFrame(benchmark::State& state) {
  DungeonBench b;
  SessionState& s = b.S();
  for (auto _ : state) {
    RunDungeons(s);
    benchmark::DoNotOptimize(s.dungeons.tracker.currentRoom);
  }
  state.counters["encounters"] = static_cast<double>(s.dungeons.encounters.size());
  state.counters["tracked"] = static_cast<double>(s.dungeons.tracker.tracked.size());
  state.counters["units"] = static_cast<double>(s.creatures.hordes.liveUnits);
}
BENCHMARK(BM_DungeonRuntimeFrame)->Unit(benchmark::kMicrosecond);

// The worst frame: the pin refresh, the gate pass and the vault check all
// fall due at once (each runs every half second to two seconds).
void BM_DungeonRuntimeBusyFrame(benchmark::State& state) {
  DungeonBench b;
  SessionState& s = b.S();
  for (auto _ : state) {
    s.dungeons.markerTimer = s.dungeons.gateTimer = s.dungeons.vaultTimer = 0.0f;
    RunDungeons(s);
    benchmark::DoNotOptimize(s.dungeons.tracker.currentRoom);
  }
}
BENCHMARK(BM_DungeonRuntimeBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game

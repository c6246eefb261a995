// One frame's world events outside the fixed step, as the frame runs them:
// the dungeon runtime with four dungeons tracked around the hero (he stands
// in the key chamber of one, sealed, its defenders fighting), the traps of
// that dungeon swinging, puffing and shooting beside him, a running
// incursion whose boss roams nearby, and a meteor shower falling around
// him on a flat world. Goal: 0.3 ms a frame.

#include <benchmark/benchmark.h>

#include <cmath>

#include "session/frame/frame_loop.h"
#include "session/hand_fixture.h"
#include "session/world/dungeon_runtime.h"
#include "structures/dungeon_test_plan.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

CreatureType Walker(const char* id) {
  CreatureType t;
  t.id = id;
  t.name = id;
  t.width = 0.7f;
  t.height = 1.8f;
  return t;
}

DungeonTrap Trap(uint8_t kind, int32_t x, int32_t z, int32_t dx, int32_t dz) {
  DungeonTrap t;
  t.kind = kind;
  t.x = x;
  t.y = test::kFloor;
  t.z = z;
  t.dx = dx;
  t.dz = dz;
  return t;
}

struct WorldEventsBench : test::HandRig {
  DungeonPlanList plans;

  WorldEventsBench() {
    SessionState& s = S();
    // Room for the shower: blocks -64 .. 95 around the dungeons.
    s.world.world = test::MakeFlatWorld(2);
    for (uint64_t k = 1; k <= 4; ++k) {
      std::shared_ptr<DungeonPlan> plan = test::TestPlan(k << 32 | k);
      // A blade, a gas vent and a dart plate along the chamber the hero
      // stands in, and the same in the entrance hall.
      plan->traps = {Trap(2, 4, 24, 1, 0), Trap(3, 6, 28, 0, 1), Trap(1, 9, 22, 1, 0),
                     Trap(2, 4, 4, 1, 0),  Trap(3, 6, 6, 0, 1),  Trap(1, 2, 7, 0, 1)};
      plans.push_back(plan);
    }
    s.dungeons.tracker.plansInRange = [this](int32_t, int32_t, int32_t, DungeonPlanList& out) {
      out.insert(out.end(), plans.begin(), plans.end());
    };
    defs.creatureTypes = {Walker("esqueleto"), Walker("titan")};
    defs.creatureTypes[1].isBoss = 1;
    Horde h;
    h.id = "undead";
    h.units.push_back(HordeUnitDef{"esqueleto", 0, 1.0f, 1});
    s.creatures.hordes.hordes = {h};
    s.time.frameDt = s.time.simDt = kFrame;
    s.time.frameDtF = s.time.simDtF = kFrame;
    s.clock.hours = 22.0f;
    // The incursion wakes at the first roll, a few blocks away.
    SessionIncursions& inc = s.uniques.incursions;
    inc.rules.chance = 1.0f;
    inc.rules.distanceMin = 14.0f;
    inc.rules.distanceMax = 20.0f;
    inc.rules.bosses = {IncursionBoss{"titan", 1, 500, {}}};
    inc.state.timer = 0.0f;
    // A shower long enough for every iteration.
    s.debris.shower.timeLeft = 1.0e9f;
    s.debris.shower.nextMeteorTimer = 0.0f;
    // Into the key chamber: it seals and its defenders come.
    s.hero.body.position = Vector3{2.0f, test::kFloor, 22.0f};
    RunWorldEvents(s);
  }
};

void BM_WorldEventsFrame(benchmark::State& state) {
  WorldEventsBench b;
  SessionState& s = b.S();
  uint64_t meteors = 0;
  for (auto _ : state) {
    RunWorldEvents(s);
    meteors += s.debris.meteors.meteors.size();
    benchmark::DoNotOptimize(s.dungeons.tracker.currentRoom);
  }
  state.counters["tracked"] = static_cast<double>(s.dungeons.tracker.tracked.size());
  state.counters["units"] = static_cast<double>(s.creatures.hordes.liveUnits);
  state.counters["incursion"] = s.uniques.incursions.state.bossId != 0 ? 1.0 : 0.0;
  state.counters["meteors"] = static_cast<double>(meteors) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldEventsFrame)->Unit(benchmark::kMicrosecond);

// The worst frame: a meteor strikes (crater, shaken stalactites, creatures
// in reach) while the dungeons' pin, gate and vault passes all fall due.
// The strikes walk round a ring 20 blocks from the hero.
void BM_WorldEventsStrikeFrame(benchmark::State& state) {
  WorldEventsBench b;
  SessionState& s = b.S();
  uint32_t n = 0;
  for (auto _ : state) {
    const float a = 0.049f * static_cast<float>(n++ % 128);
    const Vector3 hero = s.hero.body.position;
    const auto x = static_cast<int32_t>(std::floor(hero.x + 20.0f * std::cos(a)));
    const auto z = static_cast<int32_t>(std::floor(hero.z + 20.0f * std::sin(a)));
    const auto top = static_cast<float>(s.world.world->SurfaceHeight(x, z));
    s.debris.meteors.Spawn(Vector3{static_cast<float>(x) + 0.5f, top, static_cast<float>(z) + 0.5f}, 1.6f, 0.5f);
    s.debris.meteors.meteors.back().timeLeft = 0.001f;
    s.dungeons.markerTimer = s.dungeons.gateTimer = s.dungeons.vaultTimer = 0.0f;
    RunWorldEvents(s);
    benchmark::DoNotOptimize(s.debris.meteors.impacts.size());
  }
}
BENCHMARK(BM_WorldEventsStrikeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game

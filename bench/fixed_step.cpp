// The hero's vitals and the second half of one fixed step in a busy fight
// (goal: 1.5 ms or less with 200 active creatures, 50 arrows in flight,
// 3 damage zones and 2,000 block fragments), then the frame's progress
// with a dozen kills.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effects/debris_system.h"
#include "effects/shots.h"
#include "session/combat/progress.h"
#include "session/hand_fixture.h"
#include "session/world/debris_step.h"
#include "session/world/effects_step.h"
#include "session/world/step_second_half.h"
#include "session/world/vitals_hero.h"
#include "session/world/vitals_step.h"

namespace {

using namespace game;

// Times two parts of the session's work on a hand-built fight: the vitals with the second half of
// the step, and RunProgress with a list of kills. The constructor puts in a flat world, points the
// creature system at its own type list, builds the hero's stats and starts debris and effects
// before it adds to them. The destructor releases effects and debris in the reverse of that order.
// Zones and fragments get very long lives so the load lasts, while the arrows' lives are renewed
// each round.
struct BusyFight : test::HandRig {
  std::vector<CreatureType> types;

  BusyFight() {
    state->world.world = test::MakeFlatWorld(2);
    CreatureType t;
    t.id = "zombi";
    t.name = "Zombi";
    t.width = 0.8f;
    t.height = 1.8f;
    t.temper = static_cast<uint8_t>(CreatureTemper::Hostile);
    types.push_back(t);
    SessionState& s = S();
    s.creatures.types = &types;
    s.creatures.rules = &defs.combat;
    s.experience.level = 1;
    s.clock.hours = 12.0f;
    BuildHeroStats(s);
    StartDebris(s);
    StartEffects(s);
    for (int i = 0; i < 200; ++i) {
      Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
      c.active = 1;
      c.id = static_cast<int32_t>(s.creatures.nextId++);
      c.typeIndex = 0;
      // Rows of 20, two blocks apart: creature 45 stands at x = 7, z = 1.
      c.body.position = {static_cast<float>(i % 20) * 2.0f - 3.0f, 65.0f, static_cast<float>(i / 20) * 2.0f - 3.0f};
      c.stats = ScaleCreatureStats(1, 0, defs.combat, 1e9f, 0, 5, 0);
    }
    // Arrows flying slowly across the crowd, high enough to miss it.
    for (int i = 0; i < 50; ++i) {
      AddShot(s.debris.localShots, Vector3{static_cast<float>(i % 10) * 3.0f, 70.0f, static_cast<float>(i / 10) * 3.0f},
              Vector3{1.0f, 0.0f, 0.0f}, 1, 0, 0.5f, 3.0f, 0.0f, 0.0f);
    }
    const uint8_t zones[] = {spell::kThornRing, spell::kShadowVortex, spell::kSporeCloud};
    for (int i = 0; i < 3; ++i) {
      // The zones lie at x = 8, 16 and 24 on z = 8, inside the crowd, which covers x -3 to 35 and
      // z -3 to 15.
      Emitter* e = s.effects.local.AddEmitter(zones[i], Vector3{8.0f + 8.0f * static_cast<float>(i), 65.0f, 8.0f}, 4.0f,
                                              1e6f, 1.0f);
      e->age = 1.0f;
    }
    s.debris.debris.particles.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
      // The 2,000 fragments fill 50 rows of 40, and rows 40 to 49 wrap onto 0 to 9: fragment 1650
      // gets x = 10, z = 41 % 40 = 1. Odd ones start in the air.
      SpawnBlockParticles(s.debris.debris,
                          Vector3{static_cast<float>(i % 40), i % 2 ? 70.0f : 65.2f, static_cast<float>(i / 40 % 40)},
                          block::kStone, 1);
      s.debris.debris.particles.back().life = 1e6f;
    }
  }
  ~BusyFight() {
    ReleaseEffects(S());
    ReleaseDebris(S());
  }
};

void BM_VitalsAndSecondHalf(benchmark::State& state) {
  BusyFight fight;
  SessionState& s = fight.S();
  for (auto _ : state) {
    for (Shot& shot : s.debris.localShots.shots) shot.life = 6.0f;  // the arrows keep flying
    StepVitals(s);
    StepSecondHalf(s);
    benchmark::DoNotOptimize(s.heroStats.derived.combat.health);
  }
  // Counted after the loop, so the report shows the load that was left at the end.
  state.counters["creatures"] = static_cast<double>(s.creatures.creatures.size());
  state.counters["arrows"] = static_cast<double>(s.debris.localShots.shots.size());
  state.counters["zones"] = static_cast<double>(s.effects.zones.size());
  state.counters["fragments"] = static_cast<double>(s.debris.debris.particles.size());
}
BENCHMARK(BM_VitalsAndSecondHalf)->Unit(benchmark::kMillisecond);

void BM_ProgressOfAFrame(benchmark::State& state) {
  BusyFight fight;
  SessionState& s = fight.S();
  // Set by hand, as no frame loop runs here to do it.
  s.time.simDtF = 1.0f / 60.0f;
  for (auto _ : state) {
    // The twelve entries are added anew for every measured call, with indices 0 to 11.
    for (uint32_t i = 0; i < 12; ++i) s.combat.killList.push_back({i, 0, 1, 0, Vector3{}});
    // Zeroed each round, so that every call starts from the same timer value.
    s.progress.discoveryTimer = 0.0f;
    RunProgress(s);
    benchmark::DoNotOptimize(s.experience.xp);
  }
}
BENCHMARK(BM_ProgressOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

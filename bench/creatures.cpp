// The creature step and the id lookups (goals: one step of 200 awake
// creatures, a third of them chasing, in 1 ms or less; 10,000 lookups among
// 2,000 records in 0.1 ms or less).
#include <benchmark/benchmark.h>

#include "creatures/creature_system.h"
#include "creatures/test_world.h"

namespace {

using namespace game;

// Builds creature systems by hand and times two calls on them: UpdateAI over a mixed crowd, and
// CombatStatsOf over a fixed range of ids. The order of the types returned here matters, because
// BM_UpdateAI writes typeIndex 0 for the deer and 1 for the hostile raider. Both benchmarks append
// their creatures and take ids from nextId before the clock starts.
std::vector<CreatureType> BenchTypes() {
  CreatureType deer;
  deer.id = "deer";
  deer.spawnCount = 0;
  deer.width = 0.8f;
  deer.height = 1.0f;
  deer.speed = 3.0f;
  CreatureType raider = deer;
  raider.id = "raider";
  raider.temper = static_cast<uint8_t>(CreatureTemper::Hostile);
  return {deer, raider};
}

void BM_UpdateAI(benchmark::State& state) {
  auto world = creature_test::MakeWorld({}, 3);
  const std::vector<CreatureType> types = BenchTypes();
  CreatureSystem cs;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    // Indices 0, 3, 6 and so on are raiders: 67 of 200.
    const bool hunter = i % 3 == 0;
    c.typeIndex = hunter ? 1 : 0;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.groupId = static_cast<uint32_t>(i);
    c.leader = 1;
    c.active = 1;
    const float x = static_cast<float>(i % 20) * 3.0f - 30.0f, z = static_cast<float>(i / 20) * 3.0f - 30.0f;
    // Raiders stand at a fifth of the grid distance from the origin, so x = -30 becomes -6, near
    // the point given to UpdateAI.
    c.body.position = c.previousPosition = {hunter ? x * 0.2f : x, 65, hunter ? z * 0.2f : z};
    SetBodyFromType(c, types[c.typeIndex]);
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 30, 0, 5, 0);
  }
  cs.resampleTimer = 1e9f;
  for (auto _ : state) {
    cs.UpdateAI(*world, types, {0, 65, 0}, 12.0f);
    // Emptied each round, or requests from earlier steps would pile up.
    cs.hitRequests.clear();
  }
}
BENCHMARK(BM_UpdateAI)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_IdLookups(benchmark::State& state) {
  CreatureSystem cs;
  for (int i = 0; i < 2000; ++i) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = static_cast<int32_t>(cs.nextId++);
  }
  uint32_t x = 12345;
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < 10000; ++i) {
      // A xorshift generator: the seed must not be zero, since zero would only ever yield zero.
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      // Ids asked for lie between 1 and 2000; x = 4001 asks for 2.
      found += cs.CombatStatsOf(static_cast<int32_t>(x % 2000) + 1) != nullptr;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_IdLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

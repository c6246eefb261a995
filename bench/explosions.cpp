// One explosion deep in solid stone, its crater relit and remeshed in one
// batch (goals: radius 4 in 2 ms, radius 12 in 15 ms). The stone is put
// back between rounds, outside the measured time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "creatures/explosions.h"
#include "creatures/test_world.h"
#include "world/blocks.h"
#include "world/world_fixture.h"

namespace {

using namespace game;

// Times Explode inside solid stone at two radii, with Refill undoing each blast while the clock is
// stopped. Refill writes stone straight into the section grids, then empties the edit log, the
// changed cells and the relight queue, so that leftovers do not pile up from round to round.
void Refill(World& world, const Vector3i& c, int32_t r) {
  for (int32_t z = c.z - r; z <= c.z + r; ++z)
    for (int32_t x = c.x - r; x <= c.x + r; ++x) {
      Column* column = world.ColumnAt(ColumnOf(x), ColumnOf(z));
      // Sections are 32 cells high: y = 60 is cell 28 of section 1. With radius 12 the cube spans
      // y 48 to 72, below the stone's top at 100, so no air is filled in.
      for (int32_t y = c.y - r; y <= c.y + r; ++y)
        column->sections[y >> 5].grid->Set(LocalOf(x), y & 31, LocalOf(z), block::kStone);
    }
  world.edits.log.columns.clear();
  world.edits.changedCells.clear();
  world.lighting.relightQueue.clear();
}

void BM_Explode(benchmark::State& state) {
  const float radius = static_cast<float>(state.range(0));
  auto world = creature_test::MakeWorld(
      [](int32_t, int32_t y, int32_t) -> uint8_t { return y <= 100 ? block::kStone : block::kAir; }, 1);
  test::RecordingDevice device;
  const Vector3i centre{16, 60, 16};
  const int32_t r = static_cast<int32_t>(std::ceil(radius));
  int32_t fragments = 0;
  const BlastFragments count = [&fragments](const Vector3&, uint8_t, int32_t n) { fragments += n; };
  ExplosionOutcome out;
  for (auto _ : state) {
    state.PauseTiming();
    Refill(*world, centre, r);
    // Cleared each round, so the reported figure is that of one blast, not the sum.
    fragments = 0;
    state.ResumeTiming();
    out = Explode(*world, &device, count, Vector3{16.5f, 60.5f, 16.5f}, radius);
    benchmark::DoNotOptimize(out);
  }
  state.counters["blocks"] = static_cast<double>(out.removed);
  state.counters["fragments"] = static_cast<double>(fragments);
}
BENCHMARK(BM_Explode)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

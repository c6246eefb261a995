// Publishing the same activity every frame must cost next to nothing: the
// menu loop and the session call it once per frame.
#include <benchmark/benchmark.h>

#include "app/presence.h"

static void BM_UpdateRichPresenceUnchanged(benchmark::State& state) {
  game::StartRichPresence(false);  // running, but never talks to a client
  const game::PresenceInfo info{"Explorando «Bosque de hayas»", "Elfa, nivel 12", "", "", 1760000000};
  game::UpdateRichPresence(info);
  for (auto _ : state) game::UpdateRichPresence(info);
  game::StopRichPresence();
}
BENCHMARK(BM_UpdateRichPresenceUnchanged);

static void BM_BuildActivityText(benchmark::State& state) {
  const game::PresenceInfo info{"Explorando «Bosque de hayas»", "Elfa, nivel 12", "modo_duro", "Difícil", 1760000000};
  for (auto _ : state) benchmark::DoNotOptimize(game::BuildActivityText(info));
}
BENCHMARK(BM_BuildActivityText);

// Drawing the creatures in both passes of a frame (the sun's shadow pass,
// then the main pass with its animation): 150 visible creatures of the
// shipped types in front of the eye, the device only counting, so the
// figure is the game's own CPU work. Goal: 2 ms or less for both passes.
#include <benchmark/benchmark.h>

#include "creatures/creature_drawing.h"
#include "creatures/creature_system.h"
#include "render/camera.h"
#include "shipped_models.h"

namespace {

using namespace game;

void BM_DrawCreaturesBothPasses(benchmark::State& state) {
  bench::ShippedModels& shipped = bench::LoadShippedModels();
  if (!shipped.ok) {
    state.SkipWithError("the shipped mods did not load cleanly");
    return;
  }
  const std::vector<CreatureType>& types = shipped.defs.creatureTypes;
  CreatureSystem cs;
  cs.types = &types;
  const int32_t count = static_cast<int32_t>(state.range(0));
  // A field of creatures 6 to 40 blocks ahead of the eye, every shipped type
  // in turn, all within their draw distance.
  for (int32_t i = 0; i < count; ++i) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = static_cast<int32_t>(cs.nextId++);
    c.typeIndex = static_cast<uint16_t>(i % static_cast<int32_t>(types.size()));
    c.active = 1;
    const float x = static_cast<float>(i % 15) * 2.5f - 17.5f;
    const float z = 6.0f + static_cast<float>(i / 15) * 3.4f;
    c.body.position = c.previousPosition = {x, 64, z};
    SetBodyFromType(c, types[c.typeIndex]);
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 30, 0, 5, 0);
  }
  float viewProj[16];
  const Vector3 eye{0, 66, 0};
  MakeViewProjection(viewProj, eye, Vector3{0, -0.1f, 1}, 70.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
  const uint64_t before = shipped.device.models;
  int64_t frames = 0;
  for (auto _ : state) {
    DrawCreatures(cs, shipped.device, shipped.models, types, viewProj, eye, true, 0.0f);
    DrawCreatures(cs, shipped.device, shipped.models, types, viewProj, eye, false, 1.0f / 60.0f);
    ++frames;
  }
  const double perFrame = frames > 0 ? static_cast<double>(shipped.device.models - before) / frames : 0;
  if (perFrame == 0) state.SkipWithError("nothing was drawn");
  state.counters["models_per_frame"] = perFrame;
}
BENCHMARK(BM_DrawCreaturesBothPasses)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

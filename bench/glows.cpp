// The glow sprites of a busy frame (goal: 300 glowing sources collected and
// drawn, each visible one with its occlusion ray, in 0.5 ms or less).
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/ui/batch.h"
#include "core/camera.h"
#include "creatures/creature_system.h"
#include "render/null_render_device.h"
#include "session/draw/glows.h"
#include "world/blocks.h"
#include "world/world_fixture.h"

namespace {

using namespace game;

void BM_GlowSprites(benchmark::State& state) {
  auto world = test::MakeFlatWorld(3);
  NullRenderDevice device;
  // A wall across part of the view: the glows behind it are hidden, the
  // rays of the others run their whole length.
  for (int x = 6; x <= 26; ++x)
    for (int y = 65; y <= 68; ++y) world->EditBlock(x, y, 50, block::kStone, device);
  std::vector<CreatureType> types(1);
  types[0].width = 0.8f;
  types[0].height = 1.8f;
  types[0].haloColor = 0x66ccffu;
  types[0].haloSize = 1.5f;
  types[0].drawDistance = 96.0f;
  CreatureSystem cs;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Creature c;
    c.active = 1;
    const float a = 0.9f * static_cast<float>(i) / static_cast<float>(count) - 0.45f;
    const float d = 6.0f + static_cast<float>(i % 60);
    c.body.position = Vector3{16.0f + d * std::sin(a), 65.0f, 16.0f + d * std::cos(a)};
    c.stats.rank = i % 7 == 0 ? 4 : 0;
    c.stats.frozenSeconds = i % 5 == 0 ? 2.0f : 0.0f;
    cs.creatures.push_back(c);
  }
  Camera camera;
  camera.SetPosition(Vector3{16.0f, 67.6f, 16.0f});
  float matrix[16];
  Camera::ViewProjection(matrix, camera, 1280.0f / 720.0f);
  GlowView view;
  view.viewProjection = matrix;
  view.camera = camera.Position();
  view.width = 1280.0f;
  view.height = 720.0f;
  std::vector<GlowSprite> sprites;
  UiBatch batch;
  size_t drawn = 0;
  for (auto _ : state) {
    sprites.clear();
    batch.Reset();
    AddCreatureGlows(cs, types, view.camera, sprites);
    DrawGlowSprites(sprites, view, world.get(), batch);
    drawn = batch.vertices.size() / 16;
    benchmark::DoNotOptimize(batch.vertices.data());
  }
  state.counters["sprites"] = static_cast<double>(sprites.size());
  state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_GlowSprites)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

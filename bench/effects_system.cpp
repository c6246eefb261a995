// The effects step and its draw lists at their caps (goals: Update with
// 12,000 particles, 64 moving effects and 24 emitters among 200 creatures in
// 1.5 ms or less; BuildDrawLists of the same in 1 ms or less).
#include <benchmark/benchmark.h>

#include <cmath>

#include "creatures/creature_system.h"
#include "creatures/test_world.h"
#include "effects/effects_system.h"
#include "render/null_render_device.h"

namespace {

using namespace game;

// Scene fills an effects system with long-lived particles, moving effects and emitters among 200
// creatures; one benchmark steps it and the other builds its draw lists. The step runs with a null
// device. The drawing benchmark passes this device to both Init and BuildDrawLists, so instanced
// draws only add to a number. It updates the scene once before the clock starts, then draws that
// same state in every round. The device is declared before the scene there, so it is destroyed
// after it.
class CountingDevice : public NullRenderDevice {
 public:
  uint64_t instances = 0;
  MeshHandle CreateMesh(const SectionMesh&) override { return MeshHandle{1, 0, 36}; }
  void DrawMeshInstanced(MeshHandle, const float*, uint32_t count, float) override { instances += count; }
};

struct Scene {
  std::unique_ptr<World> world = creature_test::MakeWorld({}, 2);
  std::vector<CreatureType> types;
  CreatureSystem creatures;
  EffectsSystem fx;

  explicit Scene(IRenderDevice* device) {
    CreatureType t;
    t.id = "target";
    t.width = 0.8f;
    t.height = 1.0f;
    types.push_back(t);
    // Points at this scene's own member, so a Scene must stay where it was built; moving it would
    // leave the pointer on the old object.
    creatures.types = &types;
    for (int i = 0; i < 200; ++i) {
      Creature& c = creatures.creatures[creatures.AppendCreature()];
      c.active = 1;
      c.id = static_cast<int32_t>(creatures.nextId++);
      // A grid of 20 by 10, two blocks apart: creature 25 stands at x = -10, z = -8.
      c.body.position = {static_cast<float>(i % 20) * 2.0f - 20.0f, 65.0f, static_cast<float>(i / 20) * 2.0f - 10.0f};
    }
    fx.Init(device);
    // Long-lived everything, so the scene stays at its caps while timed.
    const uint8_t kinds[] = {spell::kThunderstorm, spell::kBloom,    spell::kShadowVortex, spell::kThornRing,
                             spell::kTimeStop,     spell::kBlizzard, spell::kTeslaOrb,     spell::kSporeCloud};
    for (int i = 0; i < 24; ++i) {
      Emitter* e = fx.AddEmitter(
          kinds[i % 8],
          Vector3{static_cast<float>(i % 6) * 6.0f - 15.0f, 65.0f, static_cast<float>(i / 6) * 6.0f - 9.0f}, 5.0f, 1e6f,
          1.0f);
      e->age = 1.0f;
    }
    for (int i = 0; i < 64; ++i) {
      MovingEffect m;
      m.kind = i % 2 ? spell::kFrostLance : spell::kThornVolley;
      m.position = {static_cast<float>(i % 8) * 4.0f - 16.0f, 66.0f + static_cast<float>(i / 8) * 0.1f, -30.0f};
      m.velocity = {0.0f, 0.0f, 0.05f};
      m.life = 1e6f;
      m.damageScale = 1.0f;
      fx.movingEffects.push_back(m);
    }
    for (size_t i = 0; i < kMaxEffectParticles; ++i) {
      const float f = static_cast<float>(i);
      // 37, 5 and 23 share no factors, so a position comes back only after 37 * 5 * 23 = 4255
      // embers. Ember 100 lands at x = 26 - 18 = 8, y = 66, z = 8 - 11 = -3.
      fx.AddEmber(Vector3{std::fmod(f, 37.0f) - 18.0f, 66.0f + std::fmod(f, 5.0f), std::fmod(f, 23.0f) - 11.0f},
                  Vector3{0.1f, 0.0f, 0.1f}, static_cast<uint8_t>(i % 6), 1e6f, 0.1f);
    }
    fx.StartWhirl(world.get(), Vector3{0.5f, 66.0f, 0.5f}, 1.0f, 0.0f, 1.0f);
    // Index 0 is the whirl just started, as no other was added before it.
    fx.whirls[0].lifetime = 1e6f;
  }
};

void BM_EffectsUpdate(benchmark::State& state) {
  Scene scene(nullptr);
  for (auto _ : state) {
    scene.fx.Update(*scene.world, nullptr, nullptr, scene.creatures);
    benchmark::DoNotOptimize(scene.fx.particleCount);
  }
  // Read after the loop, so a scene that lost effects while being timed shows up in the counters.
  state.counters["particles"] = static_cast<double>(scene.fx.particles.size());
  state.counters["moving"] = static_cast<double>(scene.fx.movingEffects.size());
  state.counters["emitters"] = static_cast<double>(scene.fx.emitters.size());
}
BENCHMARK(BM_EffectsUpdate)->Unit(benchmark::kMillisecond);

void BM_EffectsBuildDrawLists(benchmark::State& state) {
  CountingDevice device;
  Scene scene(&device);
  scene.fx.Update(*scene.world, nullptr, nullptr, scene.creatures);
  for (auto _ : state) {
    scene.fx.BuildDrawLists(&device);
    benchmark::DoNotOptimize(device.instances);
  }
  // Taken from the effects system, because the device's own count keeps growing over all the
  // rounds.
  state.counters["instances"] = static_cast<double>(scene.fx.instancesDrawn);
  state.counters["calls"] = static_cast<double>(scene.fx.drawCalls);
}
BENCHMARK(BM_EffectsBuildDrawLists)->Unit(benchmark::kMillisecond);

}  // namespace

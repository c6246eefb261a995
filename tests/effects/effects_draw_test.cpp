// What the effects hand to the frame and the step: lights, damage zones and
// the instanced draws of their boxes.
#include <gtest/gtest.h>

#include "effects_fixture.h"

namespace {

using namespace game;
using effects_test::Fixture;
using effects_test::RecordingDevice;

// Ages are written straight into the emitters and Update never runs, so each collection shows the
// fade at one chosen moment.
TEST(EffectLights, EmittersFadeInAndOut) {
  EffectsSystem fx;
  fx.Init(nullptr);
  Emitter* bloom = fx.AddEmitter(spell::kBloom, Vector3{0, 65, 0}, 4.0f, 4.0f, 1.0f);
  std::vector<DamageZone> zones;
  fx.CollectDamageZones(zones);
  EXPECT_TRUE(zones.empty());  // age 0: strength 0
  bloom->age = 0.15f;
  fx.CollectDamageZones(zones);
  ASSERT_EQ(zones.size(), 1u);
  // Only the strength follows the fade. At age 0.15 it is half, while the zone already has the
  // full radius of 4 that was passed to AddEmitter.
  EXPECT_FLOAT_EQ(zones[0].strength, 0.5f);
  EXPECT_EQ(zones[0].height, 3.0f);
  EXPECT_EQ(zones[0].radius, 4.0f);
  // A storm lights the sky 14 above and has no zone.
  Emitter* storm = fx.AddEmitter(spell::kThunderstorm, Vector3{0, 65, 0}, 7.0f, 5.0f, 1.0f);
  storm->age = 1.0f;
  zones.clear();
  fx.CollectDamageZones(zones);
  // The list was emptied first, so the one zone is the bloom's and the storm added none.
  EXPECT_EQ(zones.size(), 1u);
  std::vector<EffectLight> lights;
  fx.CollectLights(lights);
  ASSERT_EQ(lights.size(), 2u);
  // Lights come in the order the emitters were added, so index 1 is the storm: 65 + 14 = 79 for
  // its height, and 1.2 * 7 = 8.4 for its radius.
  EXPECT_EQ(lights[1].position.y, 79.0f);
  EXPECT_EQ(lights[1].colour, 0x5a6488u);
  EXPECT_FLOAT_EQ(lights[1].radius, 8.4f);
  EXPECT_FLOAT_EQ(lights[1].intensity, 0.3f);
}

// A pulse starts at full intensity and its own radius. As its time runs out the intensity falls to
// 0 while the radius grows by three tenths, here from 2.0 to 2.6.
TEST(EffectLights, PulsesSwellWhileTheyFadeAndWaitingStarsAreDark) {
  EffectsSystem fx;
  fx.Init(nullptr);
  fx.AddLightPulse(Vector3{}, 0.4f, 2.0f, 0x123456);
  std::vector<EffectLight> lights;
  fx.CollectLights(lights);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0].intensity, 1.0f);
  EXPECT_FLOAT_EQ(lights[0].radius, 2.0f);
  // Setting the time by hand keeps the spent pulse in the list, so its end values can still be
  // read.
  fx.lightPulses[0].timeLeft = 0.0f;
  lights.clear();
  fx.CollectLights(lights);
  EXPECT_EQ(lights[0].intensity, 0.0f);
  EXPECT_FLOAT_EQ(lights[0].radius, 2.6f);
  // The pulse would still be collected, even at intensity 0, and would spoil the count for the
  // star.
  fx.lightPulses.clear();
  MovingEffect star;
  star.kind = spell::kStarFall;
  // A timer above 0 means the star is still waiting to fall, and it gives no light until the timer
  // reaches 0.
  star.timer = 0.2f;
  fx.movingEffects.push_back(star);
  lights.clear();
  fx.CollectLights(lights);
  EXPECT_TRUE(lights.empty());
  fx.movingEffects[0].timer = 0.0f;
  fx.CollectLights(lights);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0].colour, 0xe878ffu);
}

TEST(EffectLights, WhirlsAreZonesAndThreeLights) {
  Fixture f;
  f.fx.StartWhirl(f.world.get(), Vector3{0.5f, 66, 0.5f}, 1, 0, 1.0f);
  f.Step(30);
  std::vector<DamageZone> zones;
  f.fx.CollectDamageZones(zones);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].fromWhirl, 1);
  EXPECT_EQ(zones[0].kind, spell::kFireWhirl);
  EXPECT_EQ(zones[0].height, 10.0f);
  std::vector<EffectLight> lights;
  // Half a second of steps may have left pulses and particles behind. They are dropped so that the
  // three lights counted are the whirl's own.
  f.fx.lightPulses.clear();
  f.fx.particles.clear();
  f.fx.CollectLights(lights);
  EXPECT_EQ(lights.size(), 3u);
}

TEST(EffectDrawLists, EmptySystemDrawsNothing) {
  RecordingDevice device;
  EffectsSystem fx;
  fx.Init(&device);
  fx.BuildDrawLists(&device);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(fx.drawCalls, 0u);
  EXPECT_EQ(fx.instancesDrawn, 0u);
}

// Casts all 23 kinds into one system to bound the draw count: instances must be gathered by mesh,
// since more than a thousand boxes have to fit in 19 draws.
TEST(EffectDrawLists, EverySpellAtOnceTakesAtMostNineteenDraws) {
  RecordingDevice device;
  Fixture f;
  f.fx.Init(&device);
  f.Add(Vector3{0.5f, 65.0f, 8.5f});
  for (int k = 1; k <= 23; ++k) {
    const uint8_t kind = static_cast<uint8_t>(k);
    if (IsAreaSpell(kind))
      f.fx.SpawnEmitterEffect(kind, f.world.get(), Vector3{2.5f, 66.0f, 9.5f}, Vector3{0, 0, 1}, 1.0f);
    else
      f.fx.SpawnEffect(kind, Vector3{0.5f, 66.5f, 0.5f}, Vector3{0.5f, 65.5f, 8.5f}, &f.creatures, 40.0f, 0.0f);
  }
  f.fx.SpawnRingBurst(Vector3{0.5f, 65, 0.5f});
  f.Step(20);
  // The charge and the mote are set after the steps, just before the lists are built, so that they
  // add to the same frame as the spells.
  f.fx.charge.active = 1;
  f.fx.charge.level = 0.5f;
  f.fx.moteAnchors.push_back(MoteAnchor{Vector3{0, 66, 0}, 0.5f});
  f.fx.BuildDrawLists(&device);
  EXPECT_LE(device.draws.size(), 19u);
  EXPECT_GE(device.draws.size(), 12u);
  EXPECT_EQ(f.fx.drawCalls, device.draws.size());
  uint32_t total = 0;
  for (const auto& d : device.draws) total += d.count;
  EXPECT_EQ(f.fx.instancesDrawn, total);
  EXPECT_GT(total, 1000u);
  EXPECT_TRUE(f.fx.moteAnchors.empty());  // motes are consumed
  // Every instance is a box somewhere near the casts, most of them glowing.
  for (const auto& d : device.draws)
    for (uint32_t i = 0; i < d.count; ++i) {
      // An instance is four floats: the box's least corner, then its size. A glowing box stores
      // the size as -(size + 64), so the sign may be either but 0 would be a box with no extent.
      ASSERT_TRUE(std::isfinite(d.data[4 * i]) && std::isfinite(d.data[4 * i + 3]));
      ASSERT_NE(d.data[4 * i + 3], 0.0f);
    }
  // The second build finds no motes, but the spells have not been stepped, so the same limit is
  // tested on nearly the same frame.
  device.draws.clear();
  f.fx.BuildDrawLists(&device);
  EXPECT_LE(device.draws.size(), 19u);
}

TEST(EffectDrawLists, ParticleTilesAndEdges) {
  RecordingDevice device;
  EffectsSystem fx;
  fx.Init(&device);
  EffectParticle p;
  p.kind = particle::kEmber;
  p.element = element::kFire;
  p.life = 1.0f;
  p.invLifetime = 1.0f;
  p.size = 0.2f;
  p.position = Vector3{1, 2, 3};
  fx.particles.push_back(p);
  fx.BuildDrawLists(&device);
  ASSERT_EQ(device.draws.size(), 1u);
  // The sprite list starts at block 228, so block 240 is entry 12. An ember at full life uses that
  // tile.
  EXPECT_EQ(device.draws[0].mesh, fx.sprites.sprites[240 - 228].mesh.id);
  EXPECT_FLOAT_EQ(device.draws[0].data[3], -(0.2f + 64.0f));
  // The position is the particle's centre and the instance holds the corner: 1 - 0.2 / 2 = 0.9.
  EXPECT_FLOAT_EQ(device.draws[0].data[0], 0.9f);
  // At death: block 244 and 0.35 of its size.
  fx.particles[0].life = 0.0f;
  device.draws.clear();
  fx.BuildDrawLists(&device);
  EXPECT_EQ(device.draws[0].mesh, fx.sprites.sprites[244 - 228].mesh.id);
  // 0.35 * 0.2 = 0.07, with 64 added and the sign turned because the particle still glows.
  EXPECT_FLOAT_EQ(device.draws[0].data[3], -(0.07f + 64.0f));
  // A mesh with no indices is never drawn.
  fx.sprites.sprites[244 - 228].mesh.indexCount = 0;
  device.draws.clear();
  fx.BuildDrawLists(&device);
  EXPECT_TRUE(device.draws.empty());
}

TEST(EffectDrawLists, ArcsKeepTheirZigzagAndEndOnTheirPoint) {
  RecordingDevice device;
  EffectsSystem fx;
  fx.Init(&device);
  fx.AddArc(Vector3{0, 0, 0}, Vector3{6, 0, 0}, 1.0f);
  fx.lightPulses.clear();
  fx.BuildDrawLists(&device);
  // A copy, because the device's own list is cleared before the second build.
  const auto first = device.draws;
  device.draws.clear();
  fx.clock += 0.1f;
  fx.BuildDrawLists(&device);
  ASSERT_EQ(first.size(), device.draws.size());
  // The floats are compared exactly. Only the clock moved between the builds, so a zigzag drawn
  // from the clock or from fresh random numbers would differ here.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].data, device.draws[i].data);
  // The last segment's last box lies just before `to`: no box past it.
  float maxX = -1e9f;
  // Undoes the glow encoding to find a box's far edge: with x = 5.9 and a stored size of -64.2,
  // the edge is 5.9 + 64.2 - 64 = 6.1.
  for (const auto& d : first)
    for (uint32_t i = 0; i < d.count; ++i) maxX = std::max(maxX, d.data[4 * i] - d.data[4 * i + 3] - 64.0f);
  // The arc ends at x = 6, and the extra 0.3 leaves room for the thickness of the last box.
  EXPECT_LT(maxX, 6.3f);
}

TEST(EffectDrawLists, GroundRingStartsWithTwentyFourBoxesAndShrinksAway) {
  RecordingDevice device;
  EffectsSystem fx;
  fx.Init(&device);
  fx.AddGroundArea(Vector3{0, 65, 0}, 6.0f, 0.45f, element::kIce);
  fx.BuildDrawLists(&device);
  uint32_t rings = 0;
  for (const auto& d : device.draws) rings += d.count;
  EXPECT_EQ(rings, 24u + 12u);  // 24 ring boxes and a spark on every other one
  // This is 0.4 past the 0.45 given to AddGroundArea. By then any box still drawn has shrunk to
  // size 0, which the glow encoding stores as exactly -64.
  fx.groundAreas[0].age = 0.45f + 0.4f;
  device.draws.clear();
  fx.BuildDrawLists(&device);
  for (const auto& d : device.draws)
    for (uint32_t i = 0; i < d.count; ++i) EXPECT_FLOAT_EQ(d.data[4 * i + 3], -64.0f);
}

}  // namespace

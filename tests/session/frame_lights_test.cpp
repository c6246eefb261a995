// Which of the frame's point lights reach the device, and how.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "session/draw/frame_lights.h"
#include "session/start/session_start.h"
#include "session/world/effects_step.h"
#include "session_rig.h"

namespace {

using namespace game;

// The lights whose reach comes nearest the eye win; the colour is split into
// its three channels; lights without radius or intensity never count.
TEST(FrameLights, TheNearestReachWinsAndColoursSplit) {
  const Vector3 eye{0, 0, 0};
  std::vector<EffectLight> lights = {
      {Vector3{10, 0, 0}, 0xff6a1au, 1.0f, 0.5f},   // reach starts 9 away
      {Vector3{20, 0, 0}, 0x5a6488u, 15.0f, 0.3f},  // 5 away: a big storm light
      {Vector3{1, 0, 0}, 0xffffffu, 0.0f, 1.0f},    // no radius
      {Vector3{2, 0, 0}, 0xffffffu, 1.0f, 0.0f},    // no intensity
      {Vector3{0, 8, 0}, 0xc8d4ffu, 1.0f, 0.6f},    // 7 away
  };
  std::array<PointLight, 2> out{};
  ASSERT_EQ(PickPointLights(lights, eye, out), 2u);
  EXPECT_FLOAT_EQ(out[0].x, 20.0f);
  EXPECT_FLOAT_EQ(out[0].radius, 15.0f);
  EXPECT_FLOAT_EQ(out[0].r, 0x5a / 255.0f);
  EXPECT_FLOAT_EQ(out[0].g, 0x64 / 255.0f);
  EXPECT_FLOAT_EQ(out[0].b, 0x88 / 255.0f);
  EXPECT_FLOAT_EQ(out[0].intensity, 0.3f);
  EXPECT_FLOAT_EQ(out[1].y, 8.0f);
  std::array<PointLight, kMaxPointLights> all{};
  EXPECT_EQ(PickPointLights(lights, eye, all), 3u);
  EXPECT_FLOAT_EQ(all[2].x, 10.0f);
  EXPECT_EQ(PickPointLights({}, eye, all), 0u);
}

// Equal reaches keep the order of the list: the same lights win on every
// machine and every frame.
TEST(FrameLights, TiesKeepListOrder) {
  std::vector<EffectLight> lights;
  for (int i = 0; i < 20; ++i) lights.push_back({Vector3{0, 5, 0}, static_cast<uint32_t>(i), 1.0f, 1.0f});
  std::array<PointLight, kMaxPointLights> out{};
  ASSERT_EQ(PickPointLights(lights, Vector3{}, out), kMaxPointLights);
  for (uint32_t k = 0; k < kMaxPointLights; ++k) EXPECT_FLOAT_EQ(out[k].b, static_cast<float>(k) / 255.0f);
}

// In play: a storm cast before the hero lights the frame in its colour 14
// blocks over its centre; once it is gone the device gets no light.
TEST(FrameLights, ACastStormReachesTheDevice) {
  SessionRig rig;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  PrepareFrameLoop(s);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(rig.device.pointLights.empty());
  ItemDef staff;
  staff.weaponType = static_cast<uint8_t>(WeaponType::Staff);
  s.view.camera.pitch = 0.7f;
  CastStaffSpell(s, staff, spell::kThunderstorm, 30.0f, 1.0f);
  ASSERT_EQ(s.effects.local.emitters.size(), 1u);
  const Vector3 centre = s.effects.local.emitters[0].position;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(rig.Frame());
  const PointLight* storm = nullptr;  // among its lightning's lights
  for (const PointLight& l : rig.device.pointLights)
    if (l.y == centre.y + 14.0f) storm = &l;
  ASSERT_NE(storm, nullptr);
  EXPECT_FLOAT_EQ(storm->r, 0x5a / 255.0f);
  EXPECT_FLOAT_EQ(storm->b, 0x88 / 255.0f);
  EXPECT_GT(storm->intensity, 0.0f);
  EffectsSystem& fx = s.effects.local;
  fx.emitters.clear();
  fx.arcs.clear();
  fx.lightPulses.clear();
  fx.movingEffects.clear();
  ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(rig.device.pointLights.empty());
}

}  // namespace

// The light the hero carries and the sky's meteor tint, as the frame hands
// them to the device.
#include <gtest/gtest.h>

#include "player/inventory.h"
#include "session/draw/frame_sky.h"
#include "session/world/vitals_hero.h"
#include "shipped_play.h"

namespace {

using namespace game;
using test::ShippedPlay;

float CarriedRadius(ShippedPlay& p, const char* held) {
  SessionState& s = *p.rig.state;
  ItemStack& slot = s.inventory.slots[0];
  slot.Clear();
  if (held != nullptr) {
    slot.id = static_cast<uint16_t>(p.items.items.FindById(held));
    slot.count = 1;
  }
  s.inventory.selectedSlot = 0;
  EXPECT_TRUE(p.rig.Frame());
  return s.view.environment.values[18];
}

// A held lantern (light level 15) lights 0.6 x 15 + 4 blocks around the
// hero, a block that gives no light nothing, and a worn lantern its
// gear's 10; the light stands 1.2 above his feet.
TEST(CarriedLight, AHeldOrWornLanternLightsAroundTheHero) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  EXPECT_FLOAT_EQ(CarriedRadius(p, "lantern"), 13.0f);
  const float* e = s.view.environment.values;
  EXPECT_FLOAT_EQ(e[16], s.hero.body.position.y + 1.2f);
  EXPECT_FLOAT_EQ(e[15], s.hero.body.position.x);
  EXPECT_FLOAT_EQ(CarriedRadius(p, "planks"), 0.0f);
  EquipItemInSlot(p.items.items, s.inventory, static_cast<uint32_t>(EquipPosition::Offhand), "lantern_offhand");
  RefreshHeroStats(s);
  EXPECT_FLOAT_EQ(CarriedRadius(p, nullptr), 10.0f);
  EXPECT_FLOAT_EQ(CarriedRadius(p, "lantern"), 13.0f);
}

TEST(CarriedLight, RadiusByGearBlockAndFurniture) {
  BlockEmission emission[256];
  DefaultEmission(emission);
  ItemDef crystal;
  crystal.placesBlock = block::kCrystal;  // level 6
  ItemDef dark;
  dark.placesBlock = block::kStone;
  struct Case {
    float gear;
    const ItemDef* held;
    bool furniture;
    float expected;
  };
  const Case cases[] = {
      {0.0f, nullptr, false, 0.0f}, {0.0f, &crystal, false, 7.6f}, {9.0f, &crystal, false, 9.0f},
      {0.0f, &dark, false, 0.0f},   {0.0f, &dark, true, 12.0f},    {14.0f, &dark, true, 14.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CarriedLightRadius(c.gear, c.held, emission, c.furniture), c.expected);
}

// Falling meteors pull the sky toward violet by 0.6 of their glow.
TEST(CarriedLight, MeteorsTintTheSky) {
  SkyColours sky;
  for (int i = 0; i < 3; ++i) sky.zenith[i] = sky.horizon[i] = 0.0f;
  ApplyMeteorGlow(sky, 0.0f);
  EXPECT_EQ(sky.zenith[0], 0.0f);
  ApplyMeteorGlow(sky, 2.0f);  // counts as 1
  EXPECT_FLOAT_EQ(sky.zenith[0], 0.42f * 0.6f);
  EXPECT_FLOAT_EQ(sky.horizon[1], 0.22f * 0.6f);
}

}  // namespace

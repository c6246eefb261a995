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
  // In the lantern's own colour from the world's light table.
  const BlockEmission& glow = s.world.world->lighting.emission[block::kLantern];
  EXPECT_FLOAT_EQ(e[19], glow.red / 255.0f);
  EXPECT_FLOAT_EQ(e[20], glow.green / 255.0f);
  EXPECT_FLOAT_EQ(e[21], glow.blue / 255.0f);
  EXPECT_GT(e[19], e[20]);
  EXPECT_GT(e[20], e[21]);
  EXPECT_FLOAT_EQ(CarriedRadius(p, "planks"), 0.0f);
  EquipItemInSlot(p.items.items, s.inventory, static_cast<uint32_t>(EquipPosition::Offhand), "lantern_offhand");
  RefreshHeroStats(s);
  EXPECT_FLOAT_EQ(CarriedRadius(p, nullptr), 10.0f);
  EXPECT_FLOAT_EQ(CarriedRadius(p, "lantern"), 13.0f);
}

// The reach comes from the gear, a held light block or held lit furniture,
// and the light shines in the colour of what gives that reach: a held block
// in its own light's colour from the table, gear and furniture in the warm
// colour of a flame.
TEST(CarriedLight, ReachAndColourByGearBlockAndFurniture) {
  BlockEmission emission[256];
  DefaultEmission(emission);
  emission[block::kCrystal] = {6, 120, 220, 255};
  emission[block::kLantern] = {15, 255, 200, 120};
  ItemDef crystal;
  crystal.placesBlock = block::kCrystal;  // level 6: reaches 7.6
  ItemDef lantern;
  lantern.placesBlock = block::kLantern;  // level 15: reaches 13
  ItemDef dark;
  dark.placesBlock = block::kStone;
  struct Case {
    float gear;
    const ItemDef* held;
    bool furniture;
    float radius;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {0.0f, nullptr, false, 0.0f, 255, 190, 120},   {0.0f, &crystal, false, 7.6f, 120, 220, 255},
      {9.0f, &crystal, false, 9.0f, 255, 190, 120},  {7.6f, &crystal, false, 7.6f, 120, 220, 255},
      {0.0f, &lantern, false, 13.0f, 255, 200, 120}, {10.0f, &lantern, false, 13.0f, 255, 200, 120},
      {0.0f, &dark, false, 0.0f, 255, 190, 120},     {0.0f, &dark, true, 12.0f, 255, 190, 120},
      {14.0f, &dark, true, 14.0f, 255, 190, 120},
  };
  for (const Case& c : cases) {
    const CarriedLight light = CarriedLightOf(c.gear, c.held, emission, c.furniture);
    EXPECT_FLOAT_EQ(light.radius, c.radius) << c.gear;
    EXPECT_FLOAT_EQ(light.colour[0], c.r / 255.0f) << c.gear << " " << c.radius;
    EXPECT_FLOAT_EQ(light.colour[1], c.g / 255.0f) << c.gear << " " << c.radius;
    EXPECT_FLOAT_EQ(light.colour[2], c.b / 255.0f) << c.gear << " " << c.radius;
  }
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

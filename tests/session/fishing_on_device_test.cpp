// A whole cast in a play session on the real GL device: the hero digs no
// pond (the test pours one in front of him), casts a rod with a short
// press, hooks the bite with the right button, keeps the bar on the fish
// and finds the fish in his bag. The bite and the reeling are made quick
// and the bite certain (no treasure, no junk) so that the test stays short.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/vector_math.h"
#include "device_session.h"
#include "world/blocks.h"

namespace game {
namespace {

uint32_t CountInBag(const Inventory& inventory, uint16_t id) {
  uint32_t n = 0;
  for (const ItemStack& stack : inventory.slots)
    if (!stack.IsEmpty() && stack.id == id) n += stack.count;
  return n;
}

TEST(FishingOnDevice, CastHookReelAndTheFishIsInTheBag) {
  test::DeviceSession d;
  const bool opened = d.Open(320, 180, [](test::DeviceSession& ds) {
    FishingRules& rules = ds.creatures.fishing.rules;
    rules.biteSeconds = 0.3f;
    rules.startProgress = 0.8f;
    rules.treasureChance = 0;
    rules.junkChance = 0;
    ds.app.creatureDefs = &ds.creatures;
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  ASSERT_TRUE(d.Frames(5));
  // A pond three blocks deep, one to five blocks ahead of the hero.
  const int32_t fy = d.DigPondAhead();

  ASSERT_NE(d.HoldRod(), kNoItem);
  std::map<uint16_t, uint32_t> before;
  for (const FishDef& fish : d.creatures.fishing.fish) before[fish.item] = CountInBag(s.inventory, fish.item);
  const FishingSession& f = s.pastimes.fishing;

  d.window.leftDown = true;
  ASSERT_TRUE(d.Frames(1));
  EXPECT_EQ(f.fishingState, FishingState::Charging);
  d.window.leftDown = false;
  ASSERT_TRUE(d.Frames(1));
  EXPECT_EQ(f.fishingState, FishingState::InFlight);
  for (int i = 0; i < 240 && f.fishingState == FishingState::InFlight; ++i) ASSERT_TRUE(d.Frames(1));
  ASSERT_EQ(f.fishingState, FishingState::Waiting);
  EXPECT_NEAR(f.bobberPosition.y, static_cast<float>(fy - 1) + 0.9f, 1e-4f);
  EXPECT_EQ(f.waterDepth, 3);

  for (int i = 0; i < 120 && f.fishingState == FishingState::Waiting; ++i) ASSERT_TRUE(d.Frames(1));
  ASSERT_EQ(f.fishingState, FishingState::Biting);
  d.window.rightDown = true;
  ASSERT_TRUE(d.Frames(1));
  ASSERT_EQ(f.fishingState, FishingState::Reeling);
  for (int i = 0; i < 60 * 30 && f.fishingState == FishingState::Reeling; ++i) {
    // Lift toward the fish, easing off by the bar's own speed.
    d.window.rightDown = f.fishPosition - f.barPosition - 0.3f * f.barVelocity > 0.0f;
    ASSERT_TRUE(d.Frames(1));
  }
  d.window.rightDown = false;
  EXPECT_EQ(f.fishingState, FishingState::Idle);
  ASSERT_FALSE(s.hudMessages.empty());
  ASSERT_GE(f.fishIndex, 0);
  const uint16_t caught = d.creatures.fishing.fish[static_cast<size_t>(f.fishIndex)].item;
  const ItemDef* def = d.items.items.Get(caught);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(s.hudMessages.back().text, "¡Has pescado: " + def->name + "!");
  EXPECT_EQ(CountInBag(s.inventory, caught), before[caught] + 1);
  EXPECT_EQ(d.device.TakeGlError(), 0u);
  d.Close();
}

// Which fish comes on the line in a whole session follows the sky over the
// pond: of a fish that bites only in wet weather and one that bites only in
// dry, the dry one bites under a clear sky and the wet one in the rain.
TEST(FishingOnDevice, TheSkyOverThePondDecidesWhichFishBites) {
  struct Case {
    const char* sky;
    uint8_t mode;  // the weather key's: 1 clear, 2 rain
    float wetness;
    const char* bites;
  };
  for (const Case c : {Case{"clear", 1, 0.0f, "salmon"}, Case{"rain", 2, 1.0f, "catfish"}}) {
    SCOPED_TRACE(c.sky);
    test::DeviceSession d;
    const bool opened = d.Open(320, 180, [](test::DeviceSession& ds) {
      FishingData& fishing = ds.creatures.fishing;
      fishing.rules.biteSeconds = 0.3f;
      fishing.rules.treasureChance = 0;
      fishing.rules.junkChance = 0;
      // Two fish of every place and hour, one for each weather.
      FishDef wet, dry;
      wet.id = "catfish";
      wet.weather = FishWeather::Wet;
      dry.id = "salmon";
      dry.weather = FishWeather::Dry;
      for (FishDef* f : {&wet, &dry}) f->item = static_cast<uint16_t>(ds.items.items.FindById(f->id));
      fishing.fish = {wet, dry};
      ds.app.creatureDefs = &ds.creatures;
    });
    if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
    SessionState& s = *d.state;
    ASSERT_NE(d.creatures.fishing.fish[0].item, kNoItem);
    ASSERT_NE(d.creatures.fishing.fish[1].item, kNoItem);
    ASSERT_TRUE(d.Frames(5));
    d.DigPondAhead();
    WeatherState& weather = s.sky.weather;
    weather.mode = c.mode;
    weather.wetness = c.wetness;
    ASSERT_TRUE(d.Frames(5));
    d.HoldRod();
    const FishingSession& f = s.pastimes.fishing;
    d.window.leftDown = true;
    ASSERT_TRUE(d.Frames(1));
    d.window.leftDown = false;
    for (int i = 0; i < 240 && f.fishingState != FishingState::Biting; ++i) ASSERT_TRUE(d.Frames(1));
    ASSERT_EQ(f.fishingState, FishingState::Biting);
    ASSERT_GE(f.fishIndex, 0);
    EXPECT_EQ(d.creatures.fishing.fish[static_cast<size_t>(f.fishIndex)].id, c.bites);
    d.Close();
  }
}

}  // namespace
}  // namespace game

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

  const uint16_t rod = static_cast<uint16_t>(d.items.items.FindById("steel_fishing_rod"));
  ASSERT_NE(rod, kNoItem);
  ItemStack& hand = s.inventory.slots[s.inventory.selectedSlot];
  hand = ItemStack{};
  hand.id = rod;
  hand.count = 1;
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

}  // namespace
}  // namespace game

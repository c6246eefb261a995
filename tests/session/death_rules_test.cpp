// Deaths in whole sessions on the shipped rules: what the hero loses
// follows player/difficulty.json and the higher of his and the world's
// difficulty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/items/item_content.h"
#include "persist/world_map.h"
#include "screens/ui_record.h"
#include "player/containers.h"
#include "player/inventory.h"
#include "saving_session.h"
#include "shipped_creatures.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "session/world/vitals_hero.h"

namespace {

using namespace game;

using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

uint16_t Item(const char* id) { return static_cast<uint16_t>(ShippedItems().items.FindById(id)); }

uint32_t Count(const Inventory& inv, uint16_t id) {
  uint32_t n = 0;
  for (const ItemStack& s : inv.slots)
    if (s.id == id) n += s.count;
  return n;
}

uint32_t Occupied(const Inventory& inv) {
  uint32_t n = 0;
  for (const ItemStack& s : inv.slots) n += s.id != kNoItem ? 1 : 0;
  for (const ItemStack& s : inv.equipment) n += s.id != kNoItem ? 1 : 0;
  return n;
}

void Die(SavingSession& play) {
  play.State().flags.dead = true;
  ASSERT_TRUE(play.rig.Frame());
}

// A hardcore hero falls for good even in a peaceful world: everything goes
// into the tombstone of the rules, the map marks it, and the fall is saved.
TEST(DeathRules, AHardcoreHeroInAPeacefulWorldLeavesATomb) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  EXPECT_EQ(s.worldDifficulty, 0);
  ASSERT_EQ(s.difficultyRules.tomb, Item("tombstone"));
  ASSERT_EQ(s.difficultyRules.coins.size(), 3u);
  s.saving.difficulty = 4;
  AddItem(s.inventory, Item("copper_coin"), 40, ShippedItems().items);
  const uint32_t carried = Occupied(s.inventory);
  ASSERT_GT(carried, 1u);
  Die(play);
  EXPECT_TRUE(s.flags.heroFallen);
  EXPECT_EQ(Occupied(s.inventory), 0u);
  const std::string& text = s.screens.deathText;
  EXPECT_EQ(text.rfind("Tu personaje ha caído para siempre. Sus cosas quedan en una tumba en (", 0), 0u) << text;
  const Vector3i grave = s.respawn.lastGrave;
  const PlacedObject* tomb = s.world.world->ObjectAt(grave.x, grave.y, grave.z);
  ASSERT_NE(tomb, nullptr);
  EXPECT_EQ(tomb->item, Item("tombstone"));
  const ContainerItems& inside = ContainerWithSlotsAt(s.world.world->placed.objects, grave.x, grave.y, grave.z, 0);
  uint32_t stacks = 0, coins = 0;
  for (const ItemStack& st : inside) {
    stacks += st.id != kNoItem ? 1 : 0;
    coins += st.id == Item("copper_coin") ? st.count : 0;
  }
  EXPECT_EQ(coins, 40u);
  EXPECT_GT(stacks, 0u);
  bool marked = false;
  for (const MapMarker& m : s.saving.map.markers) marked = marked || (m.x == grave.x && m.z == grave.z);
  EXPECT_TRUE(marked);
  // The fall is in the hero file at once, before any later save.
  std::string file;
  ASSERT_TRUE(ReadFileText(folder.HeroFile(), file));
  EXPECT_NE(file.find("\"fallen\": true"), std::string::npos);
  play.Close();
}

// A normal death in a world whose minimum is normal costs half the coins,
// dropped where the hero fell and lying there for the rules' minutes.
TEST(DeathRules, ANormalDeathLosesHalfTheCoins) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  s.worldDifficulty = 1;
  Inventory& inv = s.inventory;
  AddItem(inv, Item("copper_coin"), 41, ShippedItems().items);
  AddItem(inv, Item("silver_coin"), 3, ShippedItems().items);
  const size_t grounded = s.groundItems.items.size();
  Die(play);
  EXPECT_FALSE(s.flags.heroFallen);
  EXPECT_EQ(Count(inv, Item("copper_coin")), 21u);  // 41 - trunc(41 * 0.5)
  EXPECT_EQ(Count(inv, Item("silver_coin")), 2u);
  ASSERT_GE(s.groundItems.items.size(), grounded + 2);
  EXPECT_FLOAT_EQ(s.groundItems.items.back().lifetime, 15.0f * 60.0f);
  EXPECT_EQ(s.screens.deathText.rfind("Has perdido 20 ", 0), 0u) << s.screens.deathText;
  play.Close();
}

// The other rule files of the session's start: the equipment sets count
// once a whole set is worn, the pouch takes its list, and the session's
// chances start from the world's seed.
TEST(SessionRules, SetsPouchAndTheSeededGeneratorComeFromTheStart) {
  SaveFolder folder;
  SavingSession play(folder);
  CreatureDefs defs;
  data::ProblemList problems;
  test::LoadShippedCreatures(ShippedItems().items, defs, problems);
  play.rig.app.creatureDefs = &defs;
  play.Start();
  SessionState& s = play.State();
  ASSERT_FALSE(s.equipmentSets.empty());
  const ItemRegistry& items = ShippedItems().items;
  const std::vector<bool>& pouch = s.inventory.pouchAccepted;
  ASSERT_EQ(pouch.size(), items.Count());
  EXPECT_TRUE(pouch[Item("copper_coin")]);
  EXPECT_TRUE(pouch[Item("wheat_seeds")]);
  EXPECT_FALSE(pouch[Item("planks")]);
  const char* leather[4] = {"leather_helmet", "leather_chest", "leather_legs", "leather_boots"};
  for (uint32_t i = 0; i < 4; ++i) EquipItemInSlot(items, s.inventory, i, leather[i]);
  RefreshHeroStats(s);
  EXPECT_EQ(s.heroStats.derived.equipment.activeSets.size(), 1u);
  SeedSessionRandom(s);
  EXPECT_EQ(s.randomState, s.world.info.seed ^ 0x9E3779B9u);
  EXPECT_EQ(s.world.info.seed, 1337u);
  play.Close();
}

// The death screen's sentence runs across the middle of the screen: the
// guide panel is not drawn over it, and comes back with the hero.
TEST(DeathRules, TheGuidePanelLeavesTheDeathScreensSentenceClear) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  UiBatch hud = uirecord::FontBatch();
  s.platform.hud = &hud;
  s.saving.difficulty = 3;  // a tomb, and its place in the sentence
  ASSERT_TRUE(play.rig.Frame());
  EXPECT_FALSE(s.hud.status.guideLines.empty());
  Die(play);
  ASSERT_TRUE(play.rig.Frame());
  EXPECT_TRUE(s.hud.status.guideLines.empty());
  EXPECT_NE(s.screens.deathText.find("tumba en ("), std::string::npos) << s.screens.deathText;
  s.platform.hud = nullptr;
  play.Close();
}

}  // namespace

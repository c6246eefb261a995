/*
 * Loads the source tree's mods folder once and asserts over the result: content counts, ids that
 * must exist, block drops, stations, tool grades and recipe reachability. The tests share one
 * const object obtained through Get(), so the load runs at first use and a test cannot change what
 * another sees. Nothing here is mocked, which means an edit to the content can fail these tests
 * with no change in code. Throughout, 65535 is the item id that stands for "none".
 */
#include <gtest/gtest.h>

#include <set>

#include "content/items/item_content.h"
#include "content/items/mining.h"
#include "core/paths.h"

namespace {

// The shipped mods folder loads without a single problem, and holds what a
// new player needs to go from bare hands to the best gear.
std::wstring ModsFolder() { return game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

// Both loaders write to the same problem list, so one check on that list covers the items, the
// recipes and the session rules together.
struct Shipped {
  game::ItemContent content;
  game::SessionItemRules rules;
  data::ProblemList problems;
  Shipped() {
    game::LoadItemContent(ModsFolder(), content, problems);
    // The rules are read against the items loaded just above, so this call has to come second.
    game::LoadSessionItemRules(ModsFolder(), content.items, rules, problems);
  }
};

const Shipped& Get() {
  // Built on the first call and never deleted, so references and pointers taken from it stay valid
  // until the program ends.
  static const Shipped* shipped = new Shipped();
  return *shipped;
}

TEST(ShippedItems, LoadWithoutProblems) {
  const Shipped& s = Get();
  // The streamed part is evaluated only when the check fails, so front() is reached only with at
  // least one problem in the list.
  EXPECT_TRUE(s.problems.empty()) << s.problems.size() << " problems, first: " << s.problems.front();
  // These are floors, not exact counts: adding content never breaks them, while a folder that
  // loads only partly does. For items, 301 is the smallest count that passes.
  EXPECT_GT(s.content.items.Count(), 300u);
  EXPECT_GT(s.content.recipes.recipes.size(), 200u);
  EXPECT_GE(s.content.rarity.rarities.size(), 2u);
  EXPECT_FALSE(s.rules.sets.empty());
  for (const char* table : {"ruin", "shipwreck", "dungeon_room"})
    EXPECT_EQ(s.rules.chestLoot.tables.count(table), 1u) << table;
  EXPECT_FALSE(s.rules.dungeonLoot.empty());
}

TEST(ShippedItems, NamedItemsExist) {
  const game::ItemRegistry& items = Get().content.items;
  for (const char* id : {"copper_coin",
                         "silver_coin",
                         "gold_coin",
                         "bucket",
                         "water_bucket",
                         "flare",
                         "dungeon_key",
                         "rail",
                         "iron_cube",
                         "wood_cube",
                         "steel_cube",
                         "gold_cube",
                         "fire_spirit",
                         "ice_spirit",
                         "wind_spirit",
                         "poison_spirit",
                         "mushroom_brown",
                         "mushroom_red",
                         "winter_vigor_pendant",
                         "planks",
                         "stick",
                         "wooden_pickaxe",
                         "wood_log",
                         "pine_log",
                         "acacia_log",
                         "jungle_log",
                         "birch_log",
                         "leather",
                         "leather_helmet",
                         "leather_chest",
                         "leather_legs",
                         "leather_boots",
                         "wall_torch",
                         "cobweb",
                         "bone_pile",
                         "rubble",
                         "war_banner",
                         "war_banner_azur",
                         "war_banner_esmeralda",
                         "wall_chains",
                         "hanging_cage",
                         "broken_pillar",
                         "link_stone",
                         "altar",
                         "sarcophagus",
                         "sarcophagus_arenisca",
                         "sarcophagus_marmol"}) {
    // Any id below 65535 is a real entry. EXPECT rather than ASSERT lets the loop go on, so one
    // run names every missing id.
    EXPECT_LT(items.FindById(id), 65535u) << id;
  }
  const game::ItemDef* flare = items.Get(items.FindById("flare"));
  // Stops the test here if the item is missing, since the next line reads through the pointer.
  ASSERT_NE(flare, nullptr);
  EXPECT_EQ(game::BlockNameOf(flare->placesBlock), "flare");
}

TEST(ShippedItems, EveryBlockDropsAnItemExceptTheUnminable) {
  const game::ItemRegistry& items = Get().content.items;
  // This list is checked both ways: a block named here must have no drop, and a block not named
  // here must have one. A new row in the block table therefore needs either an item that it drops
  // or an entry in this set.
  const std::set<std::string> none = {"air", "water", "crop", "furniture", "furniture_light", "locked_gate"};
  for (const game::BlockNameRow& row : game::kBlockNameTable) {
    if (none.count(std::string(row.name)) != 0) {
      EXPECT_EQ(items.blockDrops[row.id], 65535) << row.name;
    } else {
      EXPECT_NE(items.blockDrops[row.id], 65535) << row.name;
    }
  }
}

TEST(ShippedItems, StationsAndTheFirstSteps) {
  const Shipped& s = Get();
  const game::ItemRegistry& items = s.content.items;
  // Each station block has an item that places it and a recipe that makes it.
  for (uint32_t st = 1; st < game::kStationCount; ++st) {
    const uint8_t block = game::kStationTable[st].block;
    bool made = false;
    for (const game::Recipe& r : s.content.recipes.recipes) {
      // Both conditions must hold for the same recipe: its result places this block, and it is
      // marked as building a station. Once one matches, the rest are not looked at.
      made = made || (items.Get(r.result)->placesBlock == block && r.buildsStation);
    }
    EXPECT_TRUE(made) << game::kStationTable[st].word;
  }
  // One log, by hand: 4 planks; one plank, 4 sticks; 3 planks and 2 sticks,
  // the wooden pickaxe.
  auto find = [&](const char* id) -> const game::Recipe* {
    // The index maps a recipe id to its position in the recipe list. The pointer returned points
    // into the shared content, and an unknown id gives null.
    const auto it = s.content.recipes.index.find(id);
    return it == s.content.recipes.index.end() ? nullptr : &s.content.recipes.recipes[it->second];
  };
  const game::Recipe* planks = find("planks");
  ASSERT_NE(planks, nullptr);
  EXPECT_EQ(planks->count, 4);
  EXPECT_EQ(planks->station, 0);
  EXPECT_EQ(planks->ingredients[0].item, items.FindById("wood_log"));
  const game::Recipe* stick = find("stick");
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->count, 4);
  const game::Recipe* pick = find("wooden_pickaxe");
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->station, 0);
  // The size is checked before indexing. The order of the ingredients is part of the test too: the
  // 3 comes first, then the 2.
  ASSERT_EQ(pick->ingredients.size(), 2u);
  EXPECT_EQ(pick->ingredients[0].count, 3);
  EXPECT_EQ(pick->ingredients[1].count, 2);
}

TEST(ShippedItems, OresNeedTheRightTools) {
  const Shipped& s = Get();
  const game::ItemRegistry& items = s.content.items;
  const auto& grades = s.rules.mining.grades;
  auto grade = [&](const char* block) {
    uint8_t id = 0;
    // An ASSERT cannot be used in a lambda that returns a value, so an unknown name is recorded as
    // a failure and the lookup still goes on.
    EXPECT_TRUE(game::BlockIdFromName(block, id));
    return grades[id];
  };
  auto item = [&](const char* id) { return items.Get(items.FindById(id)); };
  uint8_t iron = 0, mithril = 0, stone = 0, void_matter = 0;
  game::BlockIdFromName("iron_ore", iron);
  game::BlockIdFromName("mithril_ore", mithril);
  game::BlockIdFromName("stone", stone);
  game::BlockIdFromName("void_matter", void_matter);
  // A null item stands for bare hands, which are not enough for stone. The pairs below pin each
  // limit from both sides: the wooden pickaxe fails on iron ore and the stone one passes, and
  // likewise for mithril and void matter.
  EXPECT_FALSE(game::MeetsToolGrade(nullptr, stone, grades));
  EXPECT_TRUE(game::MeetsToolGrade(item("wooden_pickaxe"), stone, grades));
  EXPECT_FALSE(game::MeetsToolGrade(item("wooden_pickaxe"), iron, grades));
  EXPECT_TRUE(game::MeetsToolGrade(item("stone_pickaxe"), iron, grades));
  EXPECT_FALSE(game::MeetsToolGrade(item("iron_pickaxe"), mithril, grades));
  EXPECT_TRUE(game::MeetsToolGrade(item("mithril_pickaxe"), mithril, grades));
  EXPECT_FALSE(game::MeetsToolGrade(item("adamantite_pickaxe"), void_matter, grades));
  EXPECT_TRUE(game::MeetsToolGrade(item("astral_pickaxe"), void_matter, grades));
  EXPECT_EQ(grade("dirt"), 0);
  // Every grade has a pickaxe.
  std::set<uint8_t> pickGrades;
  for (const game::ItemDef& d : items.items) {
    // A tool that is fast on stone counts as a pickaxe here. The set drops duplicates, so several
    // pickaxes may share a grade, and grades above 6 would not fail the check.
    if (d.IsTool() && d.hasFastOn && d.fastOn[stone]) pickGrades.insert(d.grade);
  }
  for (uint8_t g = 1; g <= 6; ++g) EXPECT_EQ(pickGrades.count(g), 1u) << int(g);
  // A left click with a weapon attacks and never digs, so a tool that were
  // also a weapon could not mine at all.
  for (const game::ItemDef& d : items.items) {
    if (d.IsTool()) {
      EXPECT_FALSE(d.IsWeapon()) << d.id;
    }
  }
}

// Every item a recipe needs can be had: mined, dropped, found or made from
// things that can be had, starting from what the world gives.
TEST(ShippedItems, EveryRecipeIsReachable) {
  const Shipped& s = Get();
  const game::ItemRegistry& items = s.content.items;
  // Indexed by item id, one flag for each registered item.
  std::vector<bool> have(items.Count(), false);
  for (uint16_t drop : items.blockDrops) {
    // Blocks without a drop hold 65535, which would index far past the end of the vector.
    if (drop != 65535) have[drop] = true;
  }
  // What creatures and fishing give (their own files name them).
  for (const char* id :
       {"raw_meat", "raw_fish", "raw_hide", "feather", "wool", "dragon_scale", "wheat", "worm", "bone"}) {
    have[items.FindById(id)] = true;
  }
  bool changed = true;
  // Repeats until a pass adds nothing, because recipes come in no useful order. If the pickaxe is
  // listed before planks and sticks, the first pass makes those two and the second makes the
  // pickaxe. Each extra pass needs a new item, so the loop ends.
  while (changed) {
    changed = false;
    for (const game::Recipe& r : s.content.recipes.recipes) {
      // Skipping what is already had lets the flag settle, and lets an item have several recipes
      // of which one is enough.
      if (have[r.result]) continue;
      bool all = true;
      // Only ingredients are weighed; the station a recipe asks for is not. A recipe with no
      // ingredients would count as reachable at once.
      for (const auto& ing : r.ingredients) all = all && have[ing.item];
      if (all) {
        have[r.result] = true;
        changed = true;
      }
    }
  }
  for (const game::Recipe& r : s.content.recipes.recipes) EXPECT_TRUE(have[r.result]) << r.id;
}

}  // namespace

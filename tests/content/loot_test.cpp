/*
 * Follows loot from JSON level tiers to the stacks placed in a chest. ParseLevelTiers builds
 * sorted tiers of entries, the two file loaders read whole rule files, and RollLoot fills slots
 * using a generator state that the caller owns. The RollLoot tests replay that state with
 * RandomUnitFloat, so the number and order of draws are checked along with the result.
 */
#include <gtest/gtest.h>

#include "content/items/loot.h"
#include "content/items/rarity_rolls.h"
#include "items_fixture.h"

namespace {

// Ids follow the order of adding: coin 0, sword 1, bread 2. The sword's stack limit of 1 is what
// puts a count of 2 out of range below.
game::ItemRegistry LootRegistry() {
  game::ItemRegistry reg;
  for (const char* id : {"coin", "sword", "bread"}) {
    game::ItemDef def;
    def.id = id;
    if (def.id == "sword") def.maxStack = 1;
    reg.Add(std::move(def));
  }
  return reg;
}

TEST(Loot, TiersAndEntries) {
  const game::ItemRegistry reg = LootRegistry();
  data::ProblemList problems;
  // Tiers arrive as 50, 10 and 200 and come out in ascending order, which PickLevelTier needs. The
  // last three elements are dropped: level 0 is out of range, one has no 'items', and the bare 3
  // is reported as a bad 'maxLevel'.
  const game::TierList tiers = game::ParseLevelTiers(
      ParseOrDie(R"([{"maxLevel":50,"items":[]},{"maxLevel":10,"items":[{"item":"coin","count":2.5}]},
                    {"maxLevel":200,"items":[{"item":"coin","count":[3,1]},{"item":"coin","count":[2]},
                     {"item":"coin","chance":0},{"item":"coin","chance":1.5},{"item":"sword","count":2},
                     {"item":"bread","chance":"x","count":[1,4]},{"item":"nope"},7]},
                    {"maxLevel":0,"items":[]},{"maxLevel":9},3])"),
      "T", reg, problems);
  ASSERT_EQ(tiers.size(), 3u);
  EXPECT_EQ(tiers[0].maxLevel, 10);
  EXPECT_EQ(tiers[1].maxLevel, 50);
  EXPECT_EQ(tiers[2].maxLevel, 200);
  ASSERT_EQ(tiers[0].items.size(), 1u);
  // A single number sets both ends of the range, and 2.5 is cut to 2.
  EXPECT_EQ(tiers[0].items[0].min, 2);
  EXPECT_EQ(tiers[0].items[0].max, 2);
  // Of the eight entries only bread survives. Its chance isn't a number, so it falls back to 1,
  // and [1,4] is a valid range.
  ASSERT_EQ(tiers[2].items.size(), 1u);
  EXPECT_EQ(tiers[2].items[0].item, 2);
  EXPECT_EQ(tiers[2].items[0].chance, 1.0f);
  EXPECT_EQ(tiers[2].items[0].max, 4);
  const std::string bad = "' desconocido, o probabilidad/cantidad fuera de rango";
  // Messages keep the order of the file, not of the sorted tiers. The bare 7 has no item name, so
  // its message quotes an empty one.
  const std::vector<std::string> expected = {
      "T: objeto 'coin" + bad,   "T: objeto 'coin" + bad,    "T: objeto 'coin" + bad, "T: objeto 'coin" + bad,
      "T: objeto 'sword" + bad,  "T: objeto 'nope" + bad,    "T: objeto '" + bad,     "T: 'maxLevel' de 1 a 500",
      "T: un tramo sin 'items'", "T: 'maxLevel' de 1 a 500",
  };
  EXPECT_EQ(problems, expected);
  // The first tier whose maxLevel reaches the level wins, so 10 still belongs to tier 10 and 51
  // goes to tier 200. A level above every tier, such as 300, takes the last one.
  EXPECT_EQ(game::PickLevelTier(tiers, 1)->maxLevel, 10);
  EXPECT_EQ(game::PickLevelTier(tiers, 10)->maxLevel, 10);
  EXPECT_EQ(game::PickLevelTier(tiers, 51)->maxLevel, 200);
  EXPECT_EQ(game::PickLevelTier(tiers, 300)->maxLevel, 200);
  EXPECT_EQ(game::PickLevelTier({}, 3), nullptr);
}

TEST(Loot, ChestAndDungeonFiles) {
  const game::ItemRegistry reg = LootRegistry();
  ItemsTempFolder dir;
  game::ChestLootRules rules;
  game::TierList tiers;
  data::ProblemList problems;
  game::LoadChestLoot(rules, dir.Wide("world/chest_loot.json"), reg, problems);
  game::LoadDungeonLoot(tiers, dir.Wide("world/dungeon_loot.json"), reg, problems);
  EXPECT_EQ(problems,
            (std::vector<std::string>{"chest_loot.json: no se pudo leer", "dungeon_loot.json: no se pudo leer"}));
  EXPECT_EQ(rules.defaultTable, "ruin");

  problems.clear();
  dir.Write("world/chest_loot.json", R"({"format":2,"tables":{"ruin":[{"maxLevel":5,"items":[]}]}})");
  dir.Write("world/dungeon_loot.json", R"([1])");
  game::LoadChestLoot(rules, dir.Wide("world/chest_loot.json"), reg, problems);
  game::LoadDungeonLoot(tiers, dir.Wide("world/dungeon_loot.json"), reg, problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"chest_loot.json: formato más nuevo que el del juego",
                                                "dungeon_loot.json: debe ser un {...}"}));
  // A newer format is refused as a whole: the valid "ruin" table in that file isn't taken.
  EXPECT_TRUE(rules.tables.empty());

  problems.clear();
  dir.Write("world/chest_loot.json", R"({"tables":{"ruin":[{"maxLevel":0,"items":[]}],"bad":3}})");
  dir.Write("world/dungeon_loot.json", R"({"tier":[]})");
  game::LoadChestLoot(rules, dir.Wide("world/chest_loot.json"), reg, problems);
  game::LoadDungeonLoot(tiers, dir.Wide("world/dungeon_loot.json"), reg, problems);
  // The only tier of "ruin" is invalid and "bad" isn't a list, so no table is left and the file
  // also counts as lacking 'tables'. The dungeon file has the key "tier", which isn't the 'tiers'
  // it needs.
  EXPECT_EQ(problems,
            (std::vector<std::string>{"chest_loot.json (ruin): 'maxLevel' de 1 a 500",
                                      "chest_loot.json: la tabla 'bad' debe ser una lista de tramos",
                                      "chest_loot.json: falta 'tables'", "dungeon_loot.json: falta 'tiers'"}));

  problems.clear();
  dir.Write("world/chest_loot.json", R"({"tables":{"sea":[{"maxLevel":5,"items":[{"item":"coin"}]}],
      "crypt":[{"maxLevel":5,"items":[{"item":"x"}]}]},
    "structures":{"tower":"crypt","hut":"attic","mill":3},"factions":"x","underwater":"sea",
    "exclusive":{"tomb":[{"item":"sword"}],"empty":[],"odd":5}})");
  game::LoadChestLoot(rules, dir.Wide("world/chest_loot.json"), reg, problems);
  // The 3 given for "mill" reads as an empty table name. No default is set in the file, so "ruin"
  // stays and is reported as absent. The wrong types of "factions" and "odd" bring no message.
  const std::vector<std::string> expected = {
      "chest_loot.json (crypt): objeto 'x' desconocido, o probabilidad/cantidad fuera de rango",
      "chest_loot.json: 'hut' usa la tabla 'attic', que no existe",
      "chest_loot.json: 'mill' usa la tabla '', que no existe",
      "chest_loot.json: la tabla de 'default' (ruin) no existe",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(rules.tables.size(), 2u);  // crypt's tier stays, with no entries
  EXPECT_EQ(rules.structures.at("tower"), "crypt");
  EXPECT_EQ(rules.underwaterTable, "sea");
  EXPECT_EQ(rules.defaultTable, "ruin");
  // "empty" and "odd" yield no entries and are left out, so only "tomb" remains.
  EXPECT_EQ(rules.exclusive.size(), 1u);
  EXPECT_EQ(rules.exclusive.at("tomb")[0].item, 1);
}

TEST(Loot, RollLootDraws) {
  // The draws of one call, replayed by hand.
  std::vector<game::LootEntry> entries = {{0, 2, 5, 1.0f}, {2, 1, 1, 0.5f}};
  std::vector<game::ItemStack> slots(27);
  // Slot 3 is taken beforehand: a try that lands on it uses up a draw and must leave its stack
  // alone.
  slots[3].id = 1;
  slots[3].count = 1;
  uint32_t state = 12345;
  uint32_t replay = state;
  const uint32_t placed = game::RollLoot(entries, slots, state);
  std::vector<game::ItemStack> expect(27);
  expect[3] = slots[3];
  uint32_t count = 0;
  for (const game::LootEntry& e : entries) {
    // Each entry draws once for its chance, once for its count, then once per slot tried. A failed
    // chance costs just the first draw.
    if (game::RandomUnitFloat(replay) >= e.chance) continue;
    // For the range 2 to 5 the span is 4: a draw of 0.6 gives 2.4, cut to 2, so the count is 4.
    // The modulo keeps the offset below the span even if the product were to round up to it.
    const uint16_t span = static_cast<uint16_t>(e.max - e.min + 1);
    const float v = game::RandomUnitFloat(replay);
    const uint16_t n = static_cast<uint16_t>(e.min + static_cast<uint16_t>(span * v) % span);
    // There are as many tries as slots, and they may repeat a slot. If all of them hit taken
    // slots, the entry is lost.
    for (int t = 0; t < 27; ++t) {
      const uint32_t idx = static_cast<uint32_t>(game::RandomUnitFloat(replay) * 27.0f) % 27u;
      if (expect[idx].IsEmpty()) {
        expect[idx].id = e.item;
        expect[idx].count = n;
        ++count;
        break;
      }
    }
  }
  // Equal states show that RollLoot made exactly as many draws as the replay, which comparing
  // slots alone would not.
  EXPECT_EQ(state, replay);
  EXPECT_EQ(placed, count);
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(slots[i].id, expect[i].id) << i;
    EXPECT_EQ(slots[i].count, expect[i].count) << i;
  }
}

TEST(Loot, RollLootEdges) {
  std::vector<game::LootEntry> entries = {{0, 1, 1, 1.0f}};
  std::vector<game::ItemStack> none;
  uint32_t state = 0;
  EXPECT_EQ(game::RollLoot(entries, none, state), 0u);
  // With no slots it returns before drawing, so even a zero state isn't replaced by the seed.
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(game::RollLoot({}, none, state), 0u);
  // All slots full: nothing placed, but 1 chance + 1 count + n tries drawn.
  std::vector<game::ItemStack> full(4);
  for (auto& s : full) {
    s.id = 9;
    s.count = 1;
  }
  state = 777;
  uint32_t replay = 777;
  EXPECT_EQ(game::RollLoot(entries, full, state), 0u);
  // Four slots make four tries, so six draws in all.
  for (int i = 0; i < 6; ++i) game::RandomUnitFloat(replay);
  EXPECT_EQ(state, replay);
  // State 0: the first draw is the fixed seed's, and it counts as the chance.
  std::vector<game::ItemStack> one(1);
  // Id 65535 makes the slot empty, whatever its other fields still hold.
  one[0].id = 65535;
  one[0].rarity = 4;
  one[0].affix[0] = 3;
  one[0].sculpt = "old";
  state = 0;
  EXPECT_EQ(game::RollLoot(entries, one, state), 1u);
  EXPECT_EQ(one[0].id, 0);
  // The written slot is a fresh stack: no stale rarity, affix or sculpt.
  EXPECT_EQ(one[0].rarity, 0);
  EXPECT_EQ(one[0].affix[0], 0);
  EXPECT_TRUE(one[0].sculpt.empty());
  uint32_t check = 0;
  // Three draws: chance, count and one try, since the only slot is free.
  for (int i = 0; i < 3; ++i) game::RandomUnitFloat(check);
  EXPECT_EQ(state, check);
}

// Over many chests, counts follow the entry's range uniformly and a chance
// entry fires as often as its chance says.
TEST(Loot, ChiSquareOverSeeds) {
  std::vector<game::LootEntry> entries = {{0, 1, 6, 1.0f}, {1, 1, 1, 0.3f}};
  std::array<double, 6> counts = {};
  double fired = 0;
  const int n = 30000;
  // One generator runs through every chest, as the session's does.
  uint32_t state = 0;
  for (int chest = 0; chest < n; ++chest) {
    std::vector<game::ItemStack> slots(27);
    game::RollLoot(entries, slots, state);
    for (const auto& s : slots) {
      // Item 0 has counts from 1 to 6, so count - 1 is a valid index. With 27 slots and at most
      // one other stack, losing an entry is too rare to matter, and the six bins add up to about
      // n.
      if (s.id == 0) counts[s.count - 1] += 1;
      if (s.id == 1) fired += 1;
    }
  }
  double chi = 0;
  // Each of the six counts is expected 30000 / 6 = 5000 times.
  for (double c : counts) chi += (c - n / 6.0) * (c - n / 6.0) / (n / 6.0);
  EXPECT_LT(chi, 20.52);  // 5 degrees of freedom, p = 0.001
  // Expected: 9000 chests with item 1 and 21000 without.
  const double e1 = 0.3 * n;
  const double e0 = 0.7 * n;
  const double chi2 = (fired - e1) * (fired - e1) / e1 + ((n - fired) - e0) * ((n - fired) - e0) / e0;
  EXPECT_LT(chi2, 10.83);  // 1 degree of freedom, p = 0.001
}

}  // namespace

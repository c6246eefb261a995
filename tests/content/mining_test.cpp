/*
 * Checks which blocks a tool may break and how many hits it takes. AreaBreakOffsets lists the
 * cells around a struck block, the area and chain tests decide block by block, HitsToBreak
 * combines hardness with tool grade, and LoadMiningRules fills the tables from JSON. Grades and
 * hardness are arrays indexed by block id, so most tests turn names into ids with Id and build
 * their tools with Tool.
 */
#include <gtest/gtest.h>

#include "content/items/mining.h"
#include "items_fixture.h"
#include "world/blocks.h"

namespace {

using game::BlockCell;

// An unknown name fails the test but still returns 0, the id of air, so the checks after it run on
// the wrong block.
uint8_t Id(const char* name) {
  uint8_t id = 0;
  EXPECT_TRUE(game::BlockIdFromName(name, id)) << name;
  return id;
}

TEST(Mining, AreaOffsetsAgainstBruteForce) {
  std::vector<BlockCell> out;
  game::AreaBreakOffsets({10, 5, 10}, {0, 1, 0}, 3, out);
  // The face points up, so y stays 5 while x runs in the outer loop and z in the inner one. The
  // struck cell itself isn't listed.
  const std::vector<BlockCell> expected = {{9, 5, 9},   {9, 5, 10}, {9, 5, 11},  {10, 5, 9},
                                           {10, 5, 11}, {11, 5, 9}, {11, 5, 10}, {11, 5, 11}};
  EXPECT_EQ(out, expected);
  // A normal with two non-zero parts is no face. The result must be empty, which also shows that
  // out is cleared of the eight cells from the call before.
  game::AreaBreakOffsets({10, 5, 10}, {1, 1, 0}, 3, out);
  EXPECT_TRUE(out.empty());
  // Area 1 is the struck block alone, so there are no extra cells.
  game::AreaBreakOffsets({10, 5, 10}, {0, 1, 0}, 1, out);
  EXPECT_TRUE(out.empty());
  // Every face and both sizes: the cells of the square in the plane of the
  // face, without the centre, with the first in-plane axis outer.
  const BlockCell normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const BlockCell& n : normals) {
    for (uint32_t area : {3u, 5u}) {
      game::AreaBreakOffsets({-3, 70, 4}, n, area, out);
      std::vector<BlockCell> brute;
      // Whole division gives the reach on each side: 1 for area 3, 2 for area 5.
      const int h = static_cast<int>(area) / 2;
      for (int a = -h; a <= h; ++a) {
        for (int b = -h; b <= h; ++b) {
          if (a == 0 && b == 0) continue;
          BlockCell c{-3, 70, 4};
          // Pointers let the loop below pick coordinates by number. The axis of the normal is
          // skipped; k gives a to the first remaining axis and b to the second. For a y face, x
          // gets a and z gets b.
          int* axes[3] = {&c.x, &c.y, &c.z};
          const int skip = n.x != 0 ? 0 : n.y != 0 ? 1 : 2;
          int k = 0;
          for (int axis = 0; axis < 3; ++axis) {
            if (axis == skip) continue;
            *axes[axis] += k++ == 0 ? a : b;
          }
          brute.push_back(c);
        }
      }
      EXPECT_EQ(out, brute);
      // The square less its centre: 9 - 1 = 8 and 25 - 1 = 24.
      EXPECT_EQ(out.size(), area == 3 ? 8u : 24u);
    }
  }
}

// fastOn lists the blocks the tool is meant for. With hasFastOn set, an empty list means no block
// at all, not every block.
game::ItemDef Tool(uint8_t grade, uint8_t area, uint16_t chain, std::initializer_list<const char*> fastOn) {
  game::ItemDef def;
  def.id = "tool";
  def.mineInterval = 0.3f;
  def.grade = grade;
  def.area = area;
  def.chain = chain;
  def.hasFastOn = true;
  for (const char* n : fastOn) def.fastOn[Id(n)] = true;
  return def;
}

TEST(Mining, GradesAndNumerals) {
  std::array<uint8_t, 256> grades = {};
  grades[Id("iron_ore")] = 2;
  grades[Id("mithril_ore")] = 3;
  const game::ItemDef pick = Tool(2, 1, 0, {});
  // A tool passes when its grade is at least the block's: 2 is enough for iron ore but not for
  // mithril at 3. Stone has grade 0 here, so even a bare hand passes.
  EXPECT_TRUE(game::MeetsToolGrade(&pick, Id("iron_ore"), grades));
  EXPECT_TRUE(game::MeetsToolGrade(&pick, Id("stone"), grades));
  EXPECT_FALSE(game::MeetsToolGrade(&pick, Id("mithril_ore"), grades));
  EXPECT_TRUE(game::MeetsToolGrade(nullptr, Id("stone"), grades));
  EXPECT_FALSE(game::MeetsToolGrade(nullptr, Id("iron_ore"), grades));
  // A grade alone doesn't make a tool: without the mining fields that Tool sets, this item counts
  // as grade 0, the same as no item.
  game::ItemDef notTool;
  notTool.grade = 3;
  EXPECT_EQ(game::ToolGrade(&notTool), 0);
  EXPECT_EQ(game::ToolGrade(nullptr), 0);
  const char* numerals[] = {"0", "I", "II", "III", "IV", "V", "VI", "?"};
  // Grades 1 to 6 have numerals; anything from 7 up gives "?".
  for (uint32_t g = 0; g < 8; ++g) EXPECT_STREQ(game::GradeNumeral(g), numerals[g]);
  EXPECT_STREQ(game::GradeNumeral(200), "?");
  // The needed grade comes first, then the one carried.
  EXPECT_EQ(game::GradeNeededMessage(3, 1), "Necesitas un pico de grado III (llevas I)");
  EXPECT_EQ(game::DrillRefusalMessage(2), "El taladro no puede con eso (rompe hasta el grado II)");
}

TEST(Mining, AreaAndChainTests) {
  std::array<uint8_t, 256> grades = {};
  grades[Id("iron_ore")] = 3;
  // Each refusal below has its own cause. Chest is on the list and needs no grade, so the block
  // itself is barred; sand isn't on the list; iron ore needs grade 3 and the hammer has 2.
  const game::ItemDef hammer = Tool(2, 3, 0, {"stone", "chest", "dirt", "iron_ore"});
  EXPECT_TRUE(game::AreaBreakTest(&hammer, Id("stone"), grades));
  EXPECT_FALSE(game::AreaBreakTest(&hammer, Id("chest"), grades));
  EXPECT_FALSE(game::AreaBreakTest(&hammer, Id("sand"), grades));
  EXPECT_FALSE(game::AreaBreakTest(&hammer, Id("iron_ore"), grades));
  EXPECT_FALSE(game::AreaBreakTest(nullptr, Id("stone"), grades));
  const game::ItemDef narrow = Tool(2, 1, 0, {"stone"});
  // Stone is on this tool's list and needs no grade, so only its area of 1 refuses it.
  EXPECT_FALSE(game::AreaBreakTest(&narrow, Id("stone"), grades));

  // Grade 6 rules out grade as a cause, so the results show the chain rule itself. The first block
  // is where the chain starts, the second the one it would reach. An ore spreads only to the same
  // ore; wood spreads to wood and to leaves, even birch leaves. Leaves and stone don't start a
  // chain.
  const game::ItemDef axe = Tool(6, 1, 64, {"wood", "birch_leaves", "leaves", "iron_ore", "coal_ore", "stone"});
  EXPECT_FALSE(game::ChainBreakTest(&axe, Id("iron_ore"), Id("coal_ore"), grades));
  EXPECT_TRUE(game::ChainBreakTest(&axe, Id("iron_ore"), Id("iron_ore"), grades));
  EXPECT_TRUE(game::ChainBreakTest(&axe, Id("wood"), Id("birch_leaves"), grades));
  EXPECT_TRUE(game::ChainBreakTest(&axe, Id("wood"), Id("wood"), grades));
  EXPECT_FALSE(game::ChainBreakTest(&axe, Id("birch_leaves"), Id("birch_leaves"), grades));
  EXPECT_FALSE(game::ChainBreakTest(&axe, Id("stone"), Id("stone"), grades));
  EXPECT_FALSE(game::ChainBreakTest(&axe, Id("wood"), Id("birch_wood"), grades));
  // The same ore pair that passed with the axe now fails, because grade 1 is below the 3 that iron
  // ore needs.
  const game::ItemDef weak = Tool(1, 1, 64, {"iron_ore"});
  EXPECT_FALSE(game::ChainBreakTest(&weak, Id("iron_ore"), Id("iron_ore"), grades));

  // The classes of the chain rule, against the named lists.
  EXPECT_TRUE(game::IsChainOre(Id("copper_ore")));
  EXPECT_TRUE(game::IsChainOre(Id("pyrite")));
  // Names can mislead here: alpha_stone chains as an ore, while titan_anvil and runic_forge do
  // not.
  EXPECT_TRUE(game::IsChainOre(Id("alpha_stone")));
  EXPECT_FALSE(game::IsChainOre(Id("titan_anvil")));
  EXPECT_FALSE(game::IsChainOre(Id("runic_forge")));
  // The chain rule takes the world's leaf and trunk classes; by name they
  // are exactly these.
  const char* const leaves[] = {
      "leaves",        "birch_leaves", "pine_leaves",       "bush_leaves",   "acacia_leaves",
      "jungle_leaves", "maple_leaves", "golden_leaves",     "bamboo_leaves", "mangrove_leaves",
      "dark_leaves",   "palm_leaves",  "primordial_leaves", "giant_fern",    "celestial_leaves"};
  const char* const trunks[] = {"wood",      "birch_wood",    "birch_mark",      "pine_wood",
                                "cactus",    "acacia_wood",   "jungle_wood",     "maple_wood",
                                "bamboo",    "mangrove_wood", "mushroom_stem",   "dark_wood",
                                "palm_wood", "charred_wood",  "primordial_wood", "celestial_wood"};
  int leafCount = 0, trunkCount = 0;
  // Counting over all 256 ids catches an extra block in a class, and the name checks below catch a
  // lost one; together they fix the exact set. The counter is an int because a uint8_t would wrap
  // to 0 before reaching 256.
  for (int b = 0; b < 256; ++b) {
    leafCount += game::IsLeafBlock(static_cast<uint8_t>(b));
    trunkCount += game::IsTrunkBlock(static_cast<uint8_t>(b));
  }
  EXPECT_EQ(leafCount, static_cast<int>(std::size(leaves)));
  EXPECT_EQ(trunkCount, static_cast<int>(std::size(trunks)));
  for (const char* name : leaves) EXPECT_TRUE(game::IsLeafBlock(Id(name))) << name;
  for (const char* name : trunks) EXPECT_TRUE(game::IsTrunkBlock(Id(name))) << name;
  EXPECT_TRUE(game::IsAreaProtectedBlock(Id("flare")));
  EXPECT_FALSE(game::IsAreaProtectedBlock(Id("stone")));
}

TEST(Mining, HitsToBreak) {
  game::MiningRules rules;
  rules.hardness[3] = 3.0f;
  rules.hardness[4] = 0.0f;
  const game::ItemDef pick = Tool(2, 1, 0, {});
  // Hits are hardness divided by tool grade, rounded up. A bare hand has grade 0 but divides by 1,
  // so hardness 3 takes 3 hits. Hardness 0 still takes one hit.
  EXPECT_EQ(game::HitsToBreak(rules, nullptr, 3), 3u);
  EXPECT_EQ(game::HitsToBreak(rules, &pick, 3), 2u);  // 3 / 2 = 1.5 -> 2
  EXPECT_EQ(game::HitsToBreak(rules, &pick, 4), 1u);
  rules.hardness[3] = 4.0f;
  EXPECT_EQ(game::HitsToBreak(rules, &pick, 3), 2u);  // exactly 2 stays 2
}

TEST(Mining, RulesFile) {
  ItemsTempFolder dir;
  game::MiningRules rules;
  data::ProblemList problems;
  // The rules file is optional: without it there is no message and the defaults hold.
  game::LoadMiningRules(dir.Wide("world/mining.json"), rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.drillGrade, 2);
  dir.Write("world/mining.json", R"({"drillGrade":2.5,
    "hardness":{"stone":3,"rock":2,"dirt":101,"sand":"x","air":1},
    "grades":{"iron_ore":2,"stone":7,"nothing":1,"coal_ore":1.5}})");
  game::LoadMiningRules(dir.Wide("world/mining.json"), rules, problems);
  // Bad values are dropped one by one and the good ones beside them are kept. Messages come in the
  // order drillGrade, hardness, grades. Hardness may be a fraction, but a grade must be whole, so
  // 1.5 is refused.
  const std::vector<std::string> expected = {
      "world/mining.json: 'drillGrade' debe ser un entero de 0 a 6; se queda en 2",
      "world/mining.json: 'hardness': el bloque 'rock' no existe; se ignora",
      "world/mining.json: 'hardness' de 'dirt' debe ser un número de 0 a 100; se ignora",
      "world/mining.json: 'hardness' de 'sand' debe ser un número de 0 a 100; se ignora",
      "world/mining.json: el grado de 'stone' debe ser un entero de 0 a 6; se ignora",
      "world/mining.json: el bloque 'nothing' no existe; se ignora",
      "world/mining.json: el grado de 'coal_ore' debe ser un entero de 0 a 6; se ignora",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(rules.hardness[3], 3.0f);
  // Air is accepted as a block name here, unlike in an item's droppedBy.
  EXPECT_EQ(rules.hardness[0], 1.0f);
  EXPECT_EQ(rules.grades[25], 2);
  EXPECT_EQ(rules.grades[3], 0);
  problems.clear();
  dir.Write("world/mining.json", R"({"hardness":[1,2],"grades":[1]})");
  game::LoadMiningRules(dir.Wide("world/mining.json"), rules, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"world/mining.json: 'grades' debe ser un objeto {\"bloque\": grado}"});
  // Stone had hardness 3 from the previous load. Each load starts again from the defaults, so
  // values from an earlier file don't survive.
  EXPECT_EQ(rules.hardness[3], 0.0f);
}

TEST(Mining, RulesFileWhoseRootIsNoObject) {
  // Each parses as JSON, yet none is a rules file: the player who wrote it
  // must hear so, and the rules stay the defaults.
  const char* const kTexts[] = {"11", "[]", R"([{"drillGrade": 5}])", R"("drillGrade")", "null", "true"};
  ItemsTempFolder dir;
  for (const char* text : kTexts) {
    dir.Write("world/mining.json", text);
    game::MiningRules rules;
    // 6 isn't the default, so finding 2 afterwards proves that the rules are reset even when the
    // file is refused.
    rules.drillGrade = 6;
    data::ProblemList problems;
    game::LoadMiningRules(dir.Wide("world/mining.json"), rules, problems);
    EXPECT_EQ(
        problems,
        std::vector<std::string>{"world/mining.json: se esperaba un objeto {\"drillGrade\": ..., \"hardness\": {...}}"})
        << text;
    EXPECT_EQ(rules.drillGrade, 2) << text;
  }
}

}  // namespace

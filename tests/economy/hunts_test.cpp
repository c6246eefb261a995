// The hunt board: its rules, the uniques it offers, the reward of a hunt
// and where and when the creature shows up.
#include "english_table.h"
#include "economy/hunts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/money.h"
#include "core/paths.h"
#include "core/translation.h"

namespace game {
namespace {

using test::Market;
using test::UniqueType;

// Loads go into a rules object that starts with its defaults, and the market supplies the items
// that coins and ore bands may name.
struct BountyFile : ::testing::Test {
  test::DataFile file;
  Market m;
  data::ProblemList problems;
  BountyRules rules;
  void Load(const std::string& text) {
    problems.clear();
    LoadBountyRules(file.Write(L"bounties.json", text), m.items, rules, problems);
  }
};

TEST_F(BountyFile, AMissingFileKeepsTheDefaultsAndPaysNoCoins) {
  LoadBountyRules(file.folder / L"nada.json", m.items, rules, problems);
  // Having no file is a normal state here, not a problem to report.
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.offers, 3u);
  EXPECT_EQ(rules.pool, 6u);
  EXPECT_EQ(rules.maxActive, 3u);
  EXPECT_FLOAT_EQ(rules.refreshDays, 3.0f);
  // 65535 is the id that stands for no item; the same value marks a coin or an ore that couldn't
  // be found.
  EXPECT_EQ(rules.coinCopper, 65535u);
  EXPECT_TRUE(rules.oreBands.empty());
}

TEST_F(BountyFile, ValuesCoinsAndOreBands) {
  // Mixes good and bad values so that each can be seen to fail alone: one wrong number, coin or
  // band leaves its neighbours as written.
  Load(R"({"offers": 5, "pool": 2, "maxActive": 9, "refreshDays": 0.1, "copperExp": "x", "coinRatio": 2.9,
    "coins": {"copper": "copper_coin", "silver": "plata", "gold": "gold_coin"},
    "ore": [{"maxLevel": 30, "item": "gem", "count": 2}, {"maxLevel": 10, "item": "iron_ore"},
            {"maxLevel": 0, "item": "coal"}, {"maxLevel": 50, "item": "mithril", "count": 3}, "band",
            {"maxLevel": 60, "item": "coal", "count": 1000}]})");
  const std::string L = "world/bounties.json: ";
  // Plain numbers come first, then coins, then the ore bands in file order. The three equal lines
  // belong to the band with level 0, the one that is a text, and the one with a count of 1000.
  EXPECT_EQ(problems, (data::ProblemList{
                          L + "'maxActive' debe estar entre 1 y 8; se usa el valor por defecto",
                          L + "'refreshDays' debe estar entre 0.25 y 365; se usa el valor por defecto",
                          L + "'copperExp' debe estar entre 0 y 3; se usa el valor por defecto",
                          L + "'coins.silver' nombra un objeto que no existe ('plata')",
                          L + "cada tramo de 'ore' necesita 'maxLevel' (1+), 'item' y 'count' (1-999)",
                          L + "'ore.item' nombra un objeto que no existe ('mithril')",
                          L + "cada tramo de 'ore' necesita 'maxLevel' (1+), 'item' y 'count' (1-999)",
                          L + "cada tramo de 'ore' necesita 'maxLevel' (1+), 'item' y 'count' (1-999)",
                      }));
  EXPECT_EQ(rules.offers, 5u);
  EXPECT_EQ(rules.pool, 5u);  // never below the offers
  EXPECT_EQ(rules.coinRatio, 2u);
  EXPECT_EQ(rules.coinCopper, m.copper);
  // A coin without its item disables that coin alone; copper and gold keep theirs.
  EXPECT_EQ(rules.coinSilver, 65535u);
  EXPECT_EQ(rules.coinGold, m.gold);
  // Level 30 stands before level 10 in the file. The order matters because a hunt takes the first
  // band that reaches its level.
  ASSERT_EQ(rules.oreBands.size(), 2u);  // sorted by level
  EXPECT_EQ(rules.oreBands[0].maxLevel, 10);
  EXPECT_EQ(rules.oreBands[0].item, m.iron_ore);
  EXPECT_EQ(rules.oreBands[0].count, 1u);
  EXPECT_EQ(rules.oreBands[1].item, m.gem);
}

TEST_F(BountyFile, ABrokenFileNamesItsPlace) {
  // The value is missing before the comma on the second line, and the message must point there.
  Load("{\n  \"offers\": ,\n}");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("world/bounties.json:2:", 0), 0u) << problems[0];
  Load("[]");
  // This text is valid JSON, so no parser position exists and the place reads 0:0.
  EXPECT_EQ(problems, (data::ProblemList{"world/bounties.json:0:0: se esperaba un objeto"}));
}

TEST(HuntReward, CoinsByLevelAndTheOreOfItsBand) {
  BountyRules r;
  // Each band is its highest level, the item and the count: up to level 10 item 7, up to 30 item
  // 8.
  r.oreBands = {{10, 7, 1}, {30, 8, 2}};
  struct Case {
    int32_t level;
    uint32_t gold, silver, copper;
    uint16_t item;
  };
  // The copper is cut to a whole number and then split by 100 twice: 245826 is 24 gold, 58 silver
  // and 26 copper. Levels 10 and 11 show that a band includes its highest level.
  const Case kCases[] = {
      {10, 0, 8, 45, 7},     // floor(30 x 10^1.45) = 845
      {0, 0, 0, 30, 7},      // level 0 pays as 1
      {5, 0, 3, 9, 7},       // floor(30 x 5^1.45) = 309
      {11, 0, 9, 70, 8},     // 970
      {30, 0, 41, 58, 8},    // 4158
      {31, 0, 43, 61, 8},    // 4361: past every band, the last one pays
      {500, 24, 58, 26, 8},  // 245826
  };
  for (const Case& c : kCases) {
    const HuntPayout p = HuntReward(c.level, r);
    EXPECT_EQ(p.gold, c.gold) << c.level;
    EXPECT_EQ(p.silver, c.silver) << c.level;
    EXPECT_EQ(p.copper, c.copper) << c.level;
    EXPECT_EQ(p.item, c.item) << c.level;
  }
  r.coinRatio = 2;
  r.copperBase = 7;
  // An exponent of 0 takes the level out of the sum, so 7 copper are split by 2: one gold is worth
  // 4, one silver 2, and 1 copper is left.
  r.copperExp = 0;
  const HuntPayout seven = HuntReward(3, r);
  EXPECT_EQ(seven.gold, 1u);
  EXPECT_EQ(seven.silver, 1u);
  EXPECT_EQ(seven.copper, 1u);
  // Splitting by 0 would be a division by zero, so the reward guards itself even for rules built
  // by hand. The single gold shows the same split as with 2.
  r.coinRatio = 0;  // never from the loader: taken as 2
  EXPECT_EQ(HuntReward(3, r).gold, 1u);
  r.oreBands.clear();
  // Without bands there is no last one to fall back on: no item, and a count of 0.
  EXPECT_EQ(HuntReward(3, r).item, 65535u);
  EXPECT_EQ(HuntReward(3, r).count, 0u);
}

TEST(HuntReward, TheRewardText) {
  Market m;
  m.items.items[m.iron_ore].name = "Hierro";
  BountyRules r;
  r.copperBase = 320;
  r.copperExp = 0;
  // 320 splits into 3 silver and 20 copper; a coin with nothing to pay is left out instead of
  // reading '0 de oro'. The rules name no coin items here, so the words don't depend on them.
  EXPECT_EQ(FormatCoins(r, m.items, 1), "3 de plata y 20 de cobre");
  r.oreBands = {{100, m.iron_ore, 2}};
  EXPECT_EQ(FormatCoins(r, m.items, 1), "3 de plata y 20 de cobre · Hierro x2");
  r.copperBase = 10101;
  EXPECT_EQ(FormatCoins(r, m.items, 1), "1 de oro, 1 de plata y 1 de cobre · Hierro x2");
  // No coins and no ore leave nothing to list, and the board says so instead of showing an empty
  // line.
  r.copperBase = 0;
  r.oreBands.clear();
  EXPECT_EQ(FormatCoins(r, m.items, 1), "nada");
}

TEST(HuntCondition, WhereWhenAndInWhatWeather) {
  struct Case {
    CreatureType type;
    const char* text;
  };
  // The numbers after the biomes are the first hour, the last hour and the weather. Hours may pass
  // midnight and are written as given, 20 to 4. A last hour of -1 drops the hours even with a
  // first one set, and a biome without a known name shows its id.
  const Case kCases[] = {
      {UniqueType("a", "A", 1, {"forest", "swamp"}, 20, 4, 2), "Bosque o Pantano, de 20 a 4 h, sin lluvia"},
      {UniqueType("b", "B", 1, {"forest", "swamp"}), "Bosque o Pantano"},
      {UniqueType("c", "C", 1, {"forest", "tierra_de_nadie"}, 6, -1, 1),
       "Bosque o tierra_de_nadie, con lluvia o nieve"},
      {UniqueType("d", "D", 1, {}, 0, 24), "En cualquier bioma, de 0 a 24 h"},
      {CreatureType{}, "En cualquier bioma"},
  };
  for (const Case& c : kCases) EXPECT_EQ(HuntConditionText(c.type), c.text);
}

// The hunt board draws the condition through the translation table: in
// English the biomes, hours and weather read as English, the joined list too.
TEST(HuntCondition, ReadsInEnglish) {
  // Fills the table shared by the whole process from the mods folder of the source tree, so this
  // test needs that folder at run time.
  test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  EXPECT_EQ(Tr(HuntConditionText(UniqueType("a", "A", 1, {"forest", "swamp"}, 20, 4, 2))),
            "Forest or Swamp, from 20 to 4 h, without rain");
  EXPECT_EQ(Tr(HuntConditionText(UniqueType("c", "C", 1, {"forest", "swamp", "desert"}, 6, -1, 1))),
            "Forest or Swamp or Desert, in rain or snow");
  // The notice carries a creature's name between translated parts, so it can't be one fixed entry:
  // the sentence and the condition after it must both be recognised.
  EXPECT_EQ(Tr("Cacería aceptada: Wolf. " + HuntConditionText(UniqueType("b", "B", 1, {"forest", "swamp"}))),
            "Hunt accepted: Wolf. Forest or Swamp");
  // Empties the shared table, or later tests that compare Spanish text could read English. The
  // checks above are EXPECTs, so a mismatch doesn't skip this line.
  TranslationTable::Instance() = TranslationTable();
}

// Seven uniques out of level order, with the wild one at index 1 so that positions among the
// uniques differ from indices in the list. Zorro and arpia share level 12 for the ties.
std::vector<CreatureType> Uniques() {
  std::vector<CreatureType> types;
  types.push_back(UniqueType("ogro", "Ogro", 40));
  types.push_back(test::WildType("lobo", "Lobo", ~uint64_t{0}));  // not unique: never offered
  types.push_back(UniqueType("bruja", "Bruja", 8));
  types.push_back(UniqueType("rata", "Rata reina", 1));
  types.push_back(UniqueType("zorro", "Zorro", 12));
  types.push_back(UniqueType("dragon", "Dragón", 400));
  types.push_back(UniqueType("arpia", "Arpía", 12));
  types.push_back(UniqueType("golem", "Gólem", 90));
  return types;
}

// Offers are indices into the list they were built from, so both arguments must belong together.
std::vector<std::string> Ids(const std::vector<CreatureType>& types, const std::vector<uint32_t>& offers) {
  std::vector<std::string> ids;
  for (uint32_t i : offers) ids.push_back(types[i].id);
  return ids;
}

TEST(HuntOffers, TheNearestLevelsShuffledByPlaceAndWindowThenByLevel) {
  const std::vector<CreatureType> types = Uniques();
  BountyRules r;
  r.offers = 7;
  r.pool = 7;
  // Every unique is offered, sorted by level; equal levels keep the
  // shuffled order.
  const std::vector<uint32_t> all = BuildHuntBoardOffers(types, 12, {0, 64, 0}, 0, r);
  // With pool and offers at 7 nothing is cut, and the eighth type, the wild one, is the one
  // missing.
  ASSERT_EQ(all.size(), 7u);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(types[all[i - 1]].stats.level, types[all[i]].stats.level);
  // Level 0 or 1 aims at the weakest; the pool keeps the closest ones.
  r.offers = 2;
  r.pool = 2;
  const std::vector<uint32_t> weakest = BuildHuntBoardOffers(types, 0, {5, 6, 7}, 0, r);
  // The pool is chosen by distance in level before the shuffle. With pool and offers both 2 the
  // shuffle can't change who is offered, and the final sort gives level 1 before level 8.
  EXPECT_EQ(Ids(types, weakest), (std::vector<std::string>{"rata", "bruja"}));
  EXPECT_EQ(BuildHuntBoardOffers(types, 1, {5, 6, 7}, 0, r), weakest);
  // Two of the same level and distance: the id that sorts first is closer.
  r.pool = 1;
  r.offers = 1;
  // Arpia comes after zorro in the list, so its place here is due to the id and not to the order
  // of the types.
  EXPECT_EQ(Ids(types, BuildHuntBoardOffers(types, 12, {9, 9, 9}, 0, r)), (std::vector<std::string>{"arpia"}));
}

TEST(HuntOffers, ThreeDayWindowsAndBoardsShuffledApart) {
  const std::vector<CreatureType> types = Uniques();
  BountyRules r;
  r.offers = 1;
  r.pool = 7;
  // The rules are captured by reference: the change of refreshDays further down reaches this
  // helper too.
  auto offer = [&](Vector3i at, uint32_t day) { return BuildHuntBoardOffers(types, 40, at, day, r); };
  int windowChanges = 0, placeChanges = 0;
  for (int32_t x = 0; x < 40; ++x) {
    const Vector3i at{x * 97, 64, -5};
    EXPECT_EQ(offer(at, 0), offer(at, 1));
    EXPECT_EQ(offer(at, 0), offer(at, 2));
    windowChanges += offer(at, 2) != offer(at, 3);
    placeChanges += offer(at, 0) != offer({x * 97, 64, 5}, 0);
  }
  // One of seven candidates is drawn, so two windows or two places may agree by chance. The test
  // therefore asks for more than 10 changes in 40 and not for 40.
  EXPECT_GT(windowChanges, 10);
  EXPECT_GT(placeChanges, 10);
  // A quarter-day window turns with every day.
  r.refreshDays = 0.25f;
  int daily = 0;
  for (uint32_t day = 0; day < 40; ++day) daily += offer({3, 3, 3}, day) != offer({3, 3, 3}, day + 1);
  EXPECT_GT(daily, 10);
  // One candidate needs no shuffle.
  std::vector<CreatureType> one = {UniqueType("solo", "Solo", 5)};
  // A board of level 300 still offers the level 5 creature: the pool takes the closest there are,
  // with no limit on the distance.
  EXPECT_EQ(BuildHuntBoardOffers(one, 300, {1, 2, 3}, 9, r), (std::vector<uint32_t>{0}));
  // With nothing unique in the list the board is empty, before any draw among zero candidates.
  EXPECT_TRUE(BuildHuntBoardOffers({test::WildType("w", "W", 1)}, 5, {1, 2, 3}, 9, r).empty());
}

}  // namespace
}  // namespace game

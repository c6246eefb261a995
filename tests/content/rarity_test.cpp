/*
 * Checks how the rarity rules are read from a single JSON file: defaults, the exact messages for
 * faulty values, and what is stored after values are corrected or skipped. `RarityLoad` writes a
 * text to a temporary folder, loads it and returns rules and messages together. One test compares
 * messages only, another the stored values, and the latter also asks `FindRarityIndex` and
 * `MinimumRarityForLevel` about the loaded rules. Rarities are referred to by index in the
 * accepted list, so a skipped entry shifts those after it.
 */
#include <gtest/gtest.h>

#include "content/items/rarity.h"
#include "items_fixture.h"

namespace {

struct RarityLoaded {
  game::RarityRules rules;
  data::ProblemList problems;
};

// The rules start from their defaults on each call, so nothing carries over from one text to the
// next.
RarityLoaded RarityLoad(const std::string& text) {
  ItemsTempFolder dir;
  dir.Write("equipment/rarity.json", text);
  RarityLoaded out;
  game::LoadRarityRules(dir.Wide("equipment/rarity.json"), out.rules, out.problems);
  return out;
}

// A fragment without outer braces, so that a row can add its own keys after it. It holds the
// shortest list the loader accepts; with fewer than two rarities it reports only that and none of
// the later keys.
const char* kTwo = R"("rarities":[{"id":"common"},{"id":"rare","chance":0.2}])";

TEST(RarityRules, MissingFileKeepsDefaults) {
  ItemsTempFolder dir;
  game::RarityRules rules;
  // Set to a wrong value on purpose: the loader must put the default 0.002 back even when there is
  // no file to read.
  rules.luckPerLevel = 5;
  data::ProblemList problems;
  game::LoadRarityRules(dir.Wide("equipment/rarity.json"), rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(rules.rarities.empty());
  EXPECT_EQ(rules.luckPerLevel, 0.002f);
  EXPECT_EQ(rules.rankLuck[4], 2.0f);
  EXPECT_EQ(rules.maxChance, 0.9f);
}

TEST(RarityRules, MessagesTable) {
  struct Case {
    std::string text;
    std::vector<std::string> messages;
  };
  const std::string p = "equipment/rarity.json: ";
  // Messages follow the order in which the loader checks, not that of the file: the row with
  // "affixes" before "bonus" reports bonus first. Skipped rarities must still leave two good ones,
  // as a and b do in the third row, or the message about the missing list would come too. A class
  // in "on" that is not text, such as 3, is reported with an empty name. A "rankLuck" given as a
  // list is passed over without a message.
  const std::vector<Case> cases = {
      {R"([])", {"equipment/rarity.json:0:0: se esperaba un objeto"}},
      {R"({"rarities":[{"id":"a"}],"luckPerLevel":0.5})",
       {p + "falta la lista 'rarities' (al menos común y otra); sin rarezas"}},
      {R"({"rarities":[{"id":"a"},{"name":"x"},{"id":"a"},{"id":"b"}]})",
       {p + "una rareza sin 'id' o repetida; se salta", p + "una rareza sin 'id' o repetida; se salta"}},
      {R"({"rarities":[{"id":"a","color":[10,300,5]},{"id":"b","color":"red"}]})",
       {p + "'a': 'color' debe ser [r, g, b] de 0 a 255", p + "'b': 'color' debe ser [r, g, b] de 0 a 255"}},
      {R"({"rarities":[{"id":"a","affixes":7,"bonus":11,"chance":"x","minDanger":-1},{"id":"b"}]})",
       {p + "'a': 'bonus' debe estar entre 0 y 10; se usa el valor por defecto",
        p + "'a': 'affixes' debe estar entre 0 y 5; se usa el valor por defecto",
        p + "'a': 'chance' debe estar entre 0 y 1; se usa el valor por defecto",
        p + "'a': 'minDanger' debe estar entre 0 y 100000; se usa el valor por defecto"}},
      {std::string("{") + kTwo + R"(,"affixes":{}})", {p + "'affixes' debe ser una lista"}},
      {std::string("{") + kTwo +
           R"(,"affixes":[{"id":"fly","on":["weapon"]},{"id":"armor","on":["weapon"]},{"id":"armor"}]})",
       {p + "propiedad con una estadística que no existe ('fly'); se salta",
        p + "'armor' aparece dos veces; vale la primera"}},
      {std::string("{") + kTwo +
           R"(,"affixes":[{"id":"armor","min":5,"max":2,"on":["weapon","hat",3]},{"id":"health","on":[]},{"id":"mana","min":-11,"weight":1001}]})",
       {p + "'armor': 'max' menor que 'min'; se cambian",
        p + "'armor': clase 'hat' no existe (weapon, armor, jewel, shield)",
        p + "'armor': clase '' no existe (weapon, armor, jewel, shield)",
        p + "'health': sin clases en 'on'; no saldrá nunca",
        p + "'mana': 'min' debe estar entre -10 y 100000; se usa el valor por defecto",
        p + "'mana': 'weight' debe estar entre 0 y 1000; se usa el valor por defecto",
        p + "'mana': sin clases en 'on'; no saldrá nunca"}},
      {std::string("{") + kTwo + R"(,"luckPerLevel":2,"maxChance":-1,"craftLuck":11,"rankLuck":{"elite":101}})",
       {p + "'luckPerLevel' debe estar entre 0 y 1; se usa el valor por defecto",
        p + "'maxChance' debe estar entre 0 y 1; se usa el valor por defecto",
        p + "'craftLuck' debe estar entre -1 y 10; se usa el valor por defecto",
        p + "rankLuck: 'elite' debe estar entre 0 y 100; se usa el valor por defecto"}},
      {std::string("{") + kTwo + R"(,"rankLuck":[1,2],"bossMin":"","uniqueMin":"epic"})",
       {p + "'uniqueMin': la rareza 'epic' no existe"}},
      {std::string("{") + kTwo +
           R"(,"bossMinByLevel":{},"uniqueMinByLevel":[{"level":0,"rarity":"rare"},{"level":5,"rarity":"x"},{"level":5,"rarity":"rare"}]})",
       {p + "'bossMinByLevel' debe ser una lista de {\"level\", \"rarity\"}",
        p + "'uniqueMinByLevel': cada fila lleva \"level\" (1 o más) y una \"rarity\" que exista; se salta",
        p + "'uniqueMinByLevel': cada fila lleva \"level\" (1 o más) y una \"rarity\" que exista; se salta"}},
  };
  for (const Case& c : cases) {
    const RarityLoaded l = RarityLoad(c.text);
    // The full list is compared, so each row also shows that its other values raise no message.
    EXPECT_EQ(l.problems, c.messages) << c.text;
  }
}

TEST(RarityRules, StoredValues) {
  // Ten entries, one of them without an id. The accepted indices are e1 = 0, e3 = 1, e4 = 2, e5 =
  // 3 and so on up to e9 = 7; the expectations below use these numbers.
  const RarityLoaded l = RarityLoad(R"({
    "rarities":[{"id":"e1"},{},{"id":"e3","name":"","color":[10,300,5],"affixes":2.9},{"id":"e4"},{"id":"e5"},
                {"id":"e6"},{"id":"e7"},{"id":"e8"},{"id":"e9"},{"id":"e10"}],
    "affixes":[{"id":"armor","min":5,"max":2,"on":["weapon","x"],"ofBase":true}],
    "bossMin":"e4",
    "bossMinByLevel":[{"level":20,"rarity":"e3"},{"level":5,"rarity":"e5"},{"level":5,"rarity":"e1"}],
    "rankLuck":{"normal":1,"legendary":7}})");
  // The limit of 8 counts accepted rarities, not places in the file: the entry without an id uses
  // none, so e9 still fits and only e10 is dropped.
  ASSERT_EQ(l.rules.rarities.size(), 8u);
  EXPECT_EQ(l.problems[0], "equipment/rarity.json: más de 8 rarezas; se usan las 8 primeras");
  EXPECT_EQ(l.problems[1], "equipment/rarity.json: una rareza sin 'id' o repetida; se salta");
  EXPECT_EQ(l.rules.rarities[1].id, "e3");
  EXPECT_EQ(l.rules.rarities[7].id, "e9");
  EXPECT_EQ(l.rules.rarities[1].name, "e3");
  EXPECT_EQ(l.rules.rarities[1].red, 10);
  // Reading stops at the faulty 300. Red keeps the 10 already read, while green and blue stay at
  // the default 255, although 5 would have been valid.
  EXPECT_EQ(l.rules.rarities[1].green, 255);
  EXPECT_EQ(l.rules.rarities[1].blue, 255);
  // 2.9 is cut to 2, not rounded.
  EXPECT_EQ(l.rules.rarities[1].affixes, 2);
  ASSERT_EQ(l.rules.affixes.size(), 1u);
  // The file has min 5 and max 2; the loader swaps them.
  EXPECT_EQ(l.rules.affixes[0].min, 2.0f);
  EXPECT_EQ(l.rules.affixes[0].max, 5.0f);
  // Only the weapon bit is set; the unknown class "x" is reported and adds nothing.
  EXPECT_EQ(l.rules.affixes[0].classMask, 2);
  EXPECT_TRUE(l.rules.affixes[0].ofBase);
  EXPECT_EQ(l.rules.bossMin, 2);
  ASSERT_EQ(l.rules.bossMinByLevel.size(), 3u);
  // Rows are sorted by level and, at the same level, by rarity. The file gives (20, 1), (5, 3),
  // (5, 0), which becomes (5, 0), (5, 3), (20, 1).
  EXPECT_EQ(l.rules.bossMinByLevel[0].level, 5);
  EXPECT_EQ(l.rules.bossMinByLevel[0].rarity, 0);
  EXPECT_EQ(l.rules.bossMinByLevel[1].rarity, 3);
  EXPECT_EQ(l.rules.bossMinByLevel[2].level, 20);
  EXPECT_EQ(l.rules.rankLuck[0], 1.0f);
  // Ranks the file does not name keep their default; only "normal" and "legendary" were given.
  EXPECT_EQ(l.rules.rankLuck[1], 0.25f);
  EXPECT_EQ(l.rules.rankLuck[4], 7.0f);
  EXPECT_EQ(game::FindRarityIndex(l.rules.rarities, "e4"), 2);
  EXPECT_EQ(game::FindRarityIndex(l.rules.rarities, "e2"), -1);
  // Below the first row the answer is 0, not the fallback 2; the fallback counts only when there
  // are no rows, as in the last check.
  EXPECT_EQ(game::MinimumRarityForLevel(l.rules.bossMinByLevel, 2, 4), 0);
  // Two rows match level 5 and the later one wins, which is why the sort order matters.
  EXPECT_EQ(game::MinimumRarityForLevel(l.rules.bossMinByLevel, 2, 5), 3);
  // The last row reached decides even when its rarity is lower: 1 from level 20, not 3 from level
  // 5.
  EXPECT_EQ(game::MinimumRarityForLevel(l.rules.bossMinByLevel, 2, 99), 1);
  EXPECT_EQ(game::MinimumRarityForLevel({}, 2, 99), 2);
}

}  // namespace

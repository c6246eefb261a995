/*
 * Writes short JSON texts to scratch files, runs the loaders of combat rules, player stats and
 * experience over them, and compares both the values and the Spanish problem messages that come
 * out. A message starts with the path of its file, so LoadRules and LoadXp hand that path back as
 * a prefix from which the tests rebuild the full line. For combat rules and player stats the tests
 * check that refused input leaves the defaults standing; for experience they check that one bad
 * value throws away the good ones beside it too. The last test needs no file and runs the
 * progression formulas on default rules.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/progression.h"
#include "creature_test_files.h"

namespace game {
namespace {

using creature_test::ScratchFolder;
using creature_test::WriteFile;

// Compares raw bytes, so a new number in CombatRules is covered without a change here. A member
// that owns memory, such as a string, would break this: its pointers would be compared instead of
// its contents.
bool SameRules(const CombatRules& a, const CombatRules& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct CreatureRulesFilesLoaded {
  CombatRules rules;
  data::ProblemList problems;
  // The file's path as narrow text, matched byte for byte against the start of each message.
  std::string prefix;
};

CreatureRulesFilesLoaded LoadRules(const std::string& text) {
  // ScratchFolder empties a folder of the same name first, so a test that calls this in a loop
  // never sees the file of the case before.
  const auto folder = ScratchFolder("rules");
  CreatureRulesFilesLoaded out;
  const std::wstring path = WriteFile(folder / "combat" / "rules.json", text);
  out.prefix = (folder / "combat" / "rules.json").string();
  LoadCombatRules(path, out.rules, out.problems);
  return out;
}

TEST(CombatRulesFileTest, EmptyObjectAndMissingFileGiveDefaults) {
  CreatureRulesFilesLoaded l = LoadRules("{}");
  EXPECT_TRUE(l.problems.empty());
  EXPECT_TRUE(SameRules(l.rules, CombatRules{}));
  CombatRules rules;
  // Alters the struct beforehand, so the last check shows that a missing file puts the defaults
  // back instead of leaving the caller's values alone.
  rules.armorConstant = 7;
  data::ProblemList problems;
  LoadCombatRules(L"/nonexistent/combat/rules.json", rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(SameRules(rules, CombatRules{}));
}

TEST(CombatRulesFileTest, MessagesOfTheBadValues) {
  struct Case {
    std::string text;
    std::vector<std::string> messages;  // after the prefix
  };
  // An empty message list marks input that is passed over in silence, as with a rank given as a
  // number. Input with two faults lists its messages in the order in which they are reported.
  const Case cases[] = {
      {R"({"levelMin": 0.9, "levelMax": 0.5})", {": 'levelMax' debe ser un número entre 1 y 100"}},
      {R"({"effects": {"chillsToFreeze": 2.5}})", {": effects: 'chillsToFreeze' debe ser un entero entre 0 y 100"}},
      {R"({"secondary": {"dodgeMax": 0.99}})", {": secondary: 'dodgeMax' debe ser un número entre 0 y 0.95"}},
      {R"({"ranks": {"boss": {"health": 3}}})", {": el rango 'boss' no existe"}},
      {R"({"ranks": {"elite": 5}})", {}},
      {R"({"ranks": {"legendary": {"health": 0}}})",
       {": ranks.legendary: 'health' debe ser un número entre 0.01 y 1000"}},
      {R"({"ranks": []})", {": 'ranks' debe ser un objeto {\"veteran\": {...}}"}},
      {R"({"effects": 3, "secondary": "x"})", {": effects debe ser un objeto", ": secondary debe ser un objeto"}},
      {R"([1])", {": se esperaba un objeto; reglas de combate por defecto"}},
      {R"({"armorConstant": 1000000.5})", {": 'armorConstant' debe ser un número entre 1 y 1000000"}},
  };
  for (const Case& c : cases) {
    CreatureRulesFilesLoaded l = LoadRules(c.text);
    // Stops the test on a wrong count, because the loop below indexes problems by the length of
    // messages and would read past its end.
    ASSERT_EQ(l.problems.size(), c.messages.size()) << c.text;
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(l.problems[i], l.prefix + c.messages[i]);
    // The same four defaults are checked after every case, so no refused value has slipped into
    // the rules. Index 2 is elite and 4 is legendary.
    EXPECT_FLOAT_EQ(l.rules.levelMax, 3.0f);
    EXPECT_EQ(l.rules.chillsToFreeze, 3);
    EXPECT_FLOAT_EQ(l.rules.ranks[4].health, 8.0f);
    EXPECT_FLOAT_EQ(l.rules.ranks[2].health, 2.5f);
  }
}

TEST(CombatRulesFileTest, ValuesAreTakenAndRanksRetuned) {
  // The limits belong to the ranges: 1000000 for armorConstant and 0 for chillsToFreeze are both
  // taken. With "elite" written twice the later one wins, so its damage ends at 4 and not 3.
  CreatureRulesFilesLoaded l = LoadRules(R"({"levelMin": 1, "armorConstant": 1000000,
      "ranks": {"normal": {"health": 2}, "elite": {"damage": 3}, "elite": {"damage": 4}},
      "effects": {"chillsToFreeze": 0}})");
  EXPECT_TRUE(l.problems.empty());
  EXPECT_FLOAT_EQ(l.rules.levelMin, 1.0f);
  EXPECT_FLOAT_EQ(l.rules.armorConstant, 1000000.0f);
  EXPECT_FLOAT_EQ(l.rules.ranks[0].health, 2.0f);
  EXPECT_FLOAT_EQ(l.rules.ranks[2].damage, 4.0f);
  EXPECT_EQ(l.rules.chillsToFreeze, 0);
}

TEST(CombatRulesFileTest, BrokenJsonNamesThePlace) {
  CreatureRulesFilesLoaded l = LoadRules("{\n  \"levelMin\": }");
  ASSERT_EQ(l.problems.size(), 1u);
  // rfind from position 0 asks whether the message starts with this text. The stray brace stands
  // on the second line, hence ":2:"; the column and the parser's wording are left open.
  EXPECT_EQ(l.problems[0].rfind(l.prefix + ":2:", 0), 0u) << l.problems[0];
  EXPECT_NE(l.problems[0].find("; reglas de combate por defecto"), std::string::npos);
}

TEST(CombatRulesFileTest, RankNames) {
  EXPECT_EQ(ParseRank("normal"), 0);
  EXPECT_EQ(ParseRank("legendary"), 4);
  // 5 is one past the index of legendary and stands for a name that is not a rank. Upper and lower
  // case count, so "Elite" is unknown.
  EXPECT_EQ(ParseRank("Elite"), 5);
  EXPECT_EQ(ParseRank(""), 5);
}

TEST(PlayerStatsFileTest, ReadsAndReports) {
  const auto folder = ScratchFolder("stats");
  struct Case {
    std::string text;
    std::string message;  // after the prefix; empty for none
    // Compared for health, damage and level alone; {} stands for the default stats.
    BaseStats expected;
  };
  const Case cases[] = {
      {R"({"stats": {"health": 40, "damage": 6, "level": 3}})", "", {40, 0, 6, 0, 3}},
      {R"({"stats": 5})", ": 'stats' debe ser un objeto", {}},
      {R"({"stats": {"level": 0}})", ": 'level' debe ser un entero entre 1 y 500", {}},
      {R"({"other": 1})", "", {}},
      {R"({"stats": )", ":1:11: ", {}},
      // A root that parses but is no object is as broken as one that does not.
      {R"(0)", ": se esperaba un objeto; estadísticas por defecto", {}},
      {R"([{"stats": {"health": 40}}])", ": se esperaba un objeto; estadísticas por defecto", {}},
  };
  for (const Case& c : cases) {
    const std::wstring path = WriteFile(folder / "player" / "stats.json", c.text);
    const std::string prefix = (folder / "player" / "stats.json").string();
    // Fresh stats for each case, so values read from one file cannot pass for the defaults of the
    // next. The file itself is overwritten in place.
    BaseStats stats;
    data::ProblemList problems;
    LoadPlayerStats(path, stats, problems);
    if (c.message.empty()) {
      EXPECT_TRUE(problems.empty()) << c.text;
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.text;
      // Compares the start only, since a syntax error goes on with the parser's own words after
      // the position.
      EXPECT_EQ(problems[0].rfind(prefix + c.message, 0), 0u) << problems[0];
    }
    EXPECT_EQ(stats.health, c.expected.health);
    EXPECT_EQ(stats.damage, c.expected.damage);
    EXPECT_EQ(stats.level, c.expected.level);
  }
}

struct LoadedXp {
  ProgressionRules rules;
  data::ProblemList problems;
  std::string prefix;
};

// Works as LoadRules does, for the experience file.
LoadedXp LoadXp(const std::string& text) {
  const auto folder = ScratchFolder("xp");
  LoadedXp out;
  const std::wstring path = WriteFile(folder / "progression" / "xp.json", text);
  out.prefix = (folder / "progression" / "xp.json").string();
  LoadProgression(path, out.rules, out.problems);
  return out;
}

TEST(ProgressionFileTest, AllOrNothing) {
  LoadedXp ok = LoadXp(R"({"maxLevel": 60})");
  EXPECT_TRUE(ok.problems.empty());
  EXPECT_EQ(ok.rules.maxLevel, 60);
  // The file does not name this value, so it keeps its default of 2.
  EXPECT_EQ(ok.rules.levelsPerPoint, 2u);

  struct Case {
    std::string text;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {R"({"maxLevel": 1})", {": 'maxLevel' debe ser un entero entre 2 y 500"}},
      {R"({"maxLevel": 60, "sources": {"kill": {"levelDiffMin": 0.8, "levelDiffMax": 0.5}}})",
       {": sources.kill: 'levelDiffMax' debe ser un número entre 1 y 100"}},
      {R"({"levelColors": {"trivialBelow": -2}})",
       {": levelColors fuera de orden (trivialBelow <= easyBelow y hardFrom <= deadlyFrom)"}},
      {R"({"sources": {"kill": {"ranks": {"elite": "4"}}}})",
       {": sources.kill: ranks.elite debe ser un número entre 0 y 1000"}},
      {R"({"sources": {"kill": {"ranks": {"boss": 4}}}})", {": sources.kill: el rango 'boss' no existe"}},
      {R"({"sources": {"craft": {"amount": 2.5}}})",
       {": sources.craft: 'amount' debe ser un entero entre 0 y 1000000"}},
      {R"({"curve": 3, "sources": {"mine": []}})",
       {": 'curve' debe ser un objeto", ": sources: 'mine' debe ser un objeto"}},
  };
  for (const Case& c : cases) {
    LoadedXp l = LoadXp(c.text);
    // One closing line follows the messages of the faults: the last case has two faults and so
    // three problems.
    ASSERT_EQ(l.problems.size(), c.messages.size() + 1) << c.text;
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(l.problems[i], l.prefix + c.messages[i]);
    EXPECT_EQ(l.problems.back(), l.prefix + ": experiencia por defecto hasta que se corrija");
    // 500 is the default. The second case asks for a valid 60 and still ends here, because its bad
    // levelDiffMax discards the whole file.
    EXPECT_EQ(l.rules.maxLevel, 500);
  }
  // Equal limits are accepted: levelDiffMax may be as low as levelDiffMin, but not lower.
  LoadedXp tie = LoadXp(R"({"sources": {"kill": {"levelDiffMin": 1, "levelDiffMax": 1}}})");
  EXPECT_TRUE(tie.problems.empty());
  EXPECT_FLOAT_EQ(tie.rules.levelDiffMin, 1.0f);
}

TEST(ProgressionTest, CurveKillsColoursAndClamp) {
  const ProgressionRules rules;
  EXPECT_EQ(XpNeeded(rules, 1), 100u);
  EXPECT_EQ(XpNeeded(rules, 2), 264u);
  EXPECT_EQ(XpNeeded(rules, 10), 2512u);
  EXPECT_EQ(KillXp(rules, 10, 0, 10), 120u);
  EXPECT_EQ(SkillPointsForLevel(rules, 7), 3u);
  // The colour follows from how far the first level lies from the second: 20 above is Deadly, 3
  // above Hard, 1 above Normal, 3 below Easy and 10 below Trivial.
  EXPECT_EQ(ColorOfLevel(rules, 30, 10), LevelColor::Deadly);
  EXPECT_EQ(ColorOfLevel(rules, 13, 10), LevelColor::Hard);
  EXPECT_EQ(ColorOfLevel(rules, 0, 10), LevelColor::Trivial);
  EXPECT_EQ(ColorOfLevel(rules, 7, 10), LevelColor::Easy);
  EXPECT_EQ(ColorOfLevel(rules, 11, 10), LevelColor::Normal);

  struct Case {
    LevelAndXp in, out;
  };
  // Level 1 needs 100 points, so surplus experience is cut to 99, one short of the next level. At
  // the top level of 500 there is nothing left to reach and experience becomes 0.
  const Case cases[] = {{{0, 5000}, {1, 99}}, {{600, 77}, {500, 0}}, {{1, 99}, {1, 99}}, {{500, 9}, {500, 0}}};
  for (const Case& c : cases) {
    LevelAndXp h = c.in;
    ClampLevelAndXp(h, rules);
    EXPECT_EQ(h.level, c.out.level);
    EXPECT_EQ(h.xp, c.out.xp);
  }
}

}  // namespace
}  // namespace game

#include <gtest/gtest.h>

#include <cstring>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/progression.h"
#include "core/paths.h"

namespace game {
namespace {

std::wstring Mods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

// The shipped tuning files write the defaults out: loading them changes
// nothing and reports nothing.
TEST(CreatureShippedTest, RulesStatsAndExperienceLoadClean) {
  data::ProblemList problems;
  CombatRules rules;
  LoadCombatRules(Mods() + L"\\combat\\rules.json", rules, problems);
  const CombatRules defaults;
  EXPECT_EQ(std::memcmp(&rules, &defaults, sizeof rules), 0);
  BaseStats stats;
  LoadPlayerStats(Mods() + L"\\player\\stats.json", stats, problems);
  EXPECT_EQ(stats.health, 30.0f);
  ProgressionRules xp;
  LoadProgression(Mods() + L"\\progression\\xp.json", xp, problems);
  EXPECT_EQ(xp.maxLevel, 500);
  EXPECT_EQ(xp.levelsPerPoint, 2u);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Every one of the ten races with built-in texts has a whole skill tree.
TEST(CreatureShippedTest, SkillTreesForEveryRace) {
  data::ProblemList problems;
  CreatureDefs defs;
  LoadCreatureDefs(Mods(), defs, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  for (const char* race : {"human", "dwarf", "avian", "sylva", "golem", "elf", "orc", "undead", "goblin", "frogman"}) {
    const SkillTree* tree = FindRaceSkillTree(defs.skillTrees, race);
    ASSERT_NE(tree, nullptr) << race;
    EXPECT_GE(tree->branches.size(), 3u) << race;
    EXPECT_GE(tree->nodes.size(), 12u) << race;
  }
}

}  // namespace
}  // namespace game

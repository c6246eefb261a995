/*
 * Loads the mods folder of the source tree and checks that its tuning files agree with the
 * built-in defaults and that races, skill trees, crops and fishing data are complete and refer to
 * items and biomes that exist. Items are loaded before the creature definitions, because
 * LoadCreatureDefs takes the finished item registry. The later tests share one read-only copy
 * through Shipped(), while the first two load what they need themselves. Loader problems are
 * turned into test failures one by one, so a single run shows them all.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/progression.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "worldgen/biomes.h"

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
  // Fails when a default changes in the code but not in the file, or the other way round, so both
  // have to be edited together.
  EXPECT_EQ(std::memcmp(&rules, &defaults, sizeof rules), 0);
  BaseStats stats;
  LoadPlayerStats(Mods() + L"\\player\\stats.json", stats, problems);
  EXPECT_EQ(stats.health, 40.0f);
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
  ItemContent content;
  LoadItemContent(Mods(), content, problems);
  LoadCreatureDefs(Mods(), content.items, defs, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // The sizes below are lower limits, so a tree may grow without a change here.
  for (const char* race : {"human", "dwarf", "avian", "sylva", "golem", "elf", "orc", "undead", "goblin", "frogman"}) {
    const SkillTree* tree = FindRaceSkillTree(defs.skillTrees, race);
    // Has to stop the test, as the next lines read through the pointer.
    ASSERT_NE(tree, nullptr) << race;
    EXPECT_GE(tree->branches.size(), 3u) << race;
    EXPECT_GE(tree->nodes.size(), 12u) << race;
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

struct ShippedDefs {
  ItemContent content;
  CreatureDefs defs;
  data::ProblemList problems;
  // The order matters: the second call looks into the items that the first one has filled in.
  ShippedDefs() {
    LoadItemContent(Mods(), content, problems);
    LoadCreatureDefs(Mods(), content.items, defs, problems);
  }
};

bool IsBiomeKey(const std::string& key) {
  // The id is needed just as a place for the answer; what counts is whether the key is known.
  uint8_t id = 0;
  return BiomeIdFromKey(key, &id);
}

// Loads the content on the first call and keeps it until the process ends; the object is never
// deleted, so no destructor runs at exit. The reference is const, which keeps one test from
// changing what the next one sees.
const ShippedDefs& Shipped() {
  static const ShippedDefs* shipped = new ShippedDefs();
  return *shipped;
}

TEST(CreatureShippedTest, WholeContentLoadsWithoutAProblem) {
  for (const std::string& p : Shipped().problems) ADD_FAILURE() << p;
}

// The ten races the heroes screen describes, with the values they ship.
TEST(CreatureShippedTest, TenRacesWithTheirModifiersAndTraits) {
  const RaceRegistry& races = Shipped().defs.races;
  // Ten races against ten rows with different ids: together with the id check in the loop this
  // leaves no shipped race uncompared.
  ASSERT_EQ(races.races.size(), 10u);
  const struct {
    const char* id;
    const char* name;
    float modifiers[5];  // health, damage, armor, regen, speed
    std::vector<std::pair<RaceTrait, float>> traits;
  } expected[] = {
      {"human", "Humano", {1, 1, 1, 1, 1}, {{kTraitXpBonus, 0.15f}}},
      {"dwarf", "Enano", {1.2f, 1.05f, 1.25f, 1, 0.9f}, {{kTraitNightVigor, 0.15f}, {kTraitBreathHold, 2}}},
      {"avian", "Aviano", {0.85f, 1, 0.85f, 1, 1.1f}, {{kTraitFallImmune, 1}, {kTraitJumpBoost, 1.5f}}},
      {"sylva", "Sylva", {1, 1, 0.9f, 1.3f, 1}, {{kTraitFloraRegen, 1.5f}}},
      {"golem", "Gólem", {1.5f, 1.1f, 1.5f, 0.7f, 0.8f}, {{kTraitBreathHold, 10}}},
      {"elf", "Elfo", {0.9f, 1.05f, 1, 1, 1.1f}, {{kTraitRangedCooldown, 0.25f}}},
      {"orc", "Orco", {1.2f, 1.2f, 1, 1, 0.95f}, {{kTraitBattleThirst, 1}}},
      {"undead", "No muerto", {1.1f, 1.05f, 1, 0.6f, 1}, {{kTraitNightVigor, 0.3f}, {kTraitBreathHold, 10}}},
      {"goblin", "Goblin", {0.8f, 0.95f, 1, 1, 1.15f}, {{kTraitJumpBoost, 1}, {kTraitXpBonus, 0.05f}}},
      {"frogman", "Hombre rana", {1, 1, 1, 1, 1}, {{kTraitSwimSpeed, 2}, {kTraitJumpBoost, 2}, {kTraitBreathHold, 6}}},
  };
  for (const auto& e : expected) {
    const RaceDef& race = FindRaceDef(races, e.id);
    // FindRaceDef answers with a reference and so cannot say "not found" by a null; comparing the
    // id shows that the wanted race came back.
    ASSERT_EQ(race.id, e.id);
    EXPECT_EQ(race.name, e.name);
    // Floats are compared exactly, so a value retuned in the data file must be changed in the
    // table as well. A row holds five modifiers, and kRaceModifierCount must not exceed that.
    for (uint32_t i = 0; i < kRaceModifierCount; ++i) EXPECT_EQ(race.modifiers[i], e.modifiers[i]) << e.id << i;
    // Traits that a row leaves out are expected to be 0. For human that means 0.15 for the
    // experience bonus and 0 everywhere else, so an extra trait in the data fails too.
    float traits[kRaceTraitCount] = {};
    for (const auto& [trait, value] : e.traits) traits[trait] = value;
    for (uint32_t i = 0; i < kRaceTraitCount; ++i) EXPECT_EQ(race.traits[i], traits[i]) << e.id << " " << i;
  }
}

TEST(CreatureShippedTest, CropsGrowFromTheirSeedsOnFarmland) {
  const ShippedDefs& s = Shipped();
  const ItemRegistry& items = s.content.items;
  const FarmingData& farming = s.defs.farming;
  ASSERT_GE(farming.crops.size(), 3u);
  uint8_t farmland = 0;
  ASSERT_TRUE(BlockIdFromName("farmland", farmland));
  for (const char* id : {"wheat", "carrot", "potato"}) {
    const int32_t index = FindCrop(farming, id);
    ASSERT_GE(index, 0) << id;
    const CropDef& crop = farming.crops[index];
    // The link runs both ways: the crop holds its seed as an item reference, and that item names
    // the crop by id. Changing one side alone fails here.
    EXPECT_EQ(items.Get(crop.seed)->crop, id);
    EXPECT_EQ(items.Get(crop.produce)->id, id);
    // Wheat is the one crop here whose produce need not be edible.
    EXPECT_TRUE(items.Get(crop.produce)->hasFood || std::string(id) == "wheat") << id;
    // The whole list is compared, so farmland must be the single soil and not just one of several.
    EXPECT_EQ(crop.soil, std::vector<uint8_t>{farmland}) << id;
    EXPECT_GT(crop.wildChance, 0.0f) << id;
    for (const std::string& biome : crop.wildBiomes) EXPECT_TRUE(IsBiomeKey(biome)) << biome;
  }
  // Every seed item that plants something plants a crop that exists.
  for (const ItemDef& def : items.items) {
    if (!def.crop.empty()) {
      EXPECT_GE(FindCrop(farming, def.crop), 0) << def.id;
    }
  }
}

TEST(CreatureShippedTest, FishTreasureJunkAndBait) {
  const ShippedDefs& s = Shipped();
  const FishingData& fishing = s.defs.fishing;
  ASSERT_GE(fishing.fish.size(), 10u);
  // Indexed by fish.zone, which must stay below 7. Zones 1 to 6 each need a fish; index 0 may stay
  // unused.
  bool zones[7] = {};
  bool lava = false;
  for (const FishDef& fish : fishing.fish) {
    const ItemDef* item = s.content.items.Get(fish.item);
    ASSERT_NE(item, nullptr) << fish.id;
    EXPECT_TRUE(item->hasFood) << fish.id;
    zones[fish.zone] = true;
    lava = lava || fish.lava;
    for (const std::string& biome : fish.biomes) EXPECT_TRUE(IsBiomeKey(biome)) << biome;
  }
  for (int z = 1; z <= 6; ++z) EXPECT_TRUE(zones[z]) << z;
  EXPECT_TRUE(lava);
  EXPECT_GE(fishing.treasure.size(), 3u);
  EXPECT_GE(fishing.junk.size(), 3u);
  // Without this an empty list would pass, as the loop below would check nothing.
  ASSERT_FALSE(fishing.baitDrops.empty());
  // A negative baitBite marks an item that is no bait, while 0 is a bait that adds no bite, so the
  // limit is 0 and inclusive.
  for (const BaitDrop& bait : fishing.baitDrops) EXPECT_GE(s.content.items.Get(bait.item)->baitBite, 0.0f);
}

}  // namespace
}  // namespace game

// The shipped uniques and incursions: the rule files load without a
// message, every unique is a boss of known biomes, triggers of every kind
// resolve, two titans wake in the Cosmic Storm, and the incursion bosses
// and their escorts exist and cover every danger level past the Cradle,
// none inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "creatures/incursions.h"
#include "creatures/uniques.h"
#include "models/model_loading.h"
#include "models/model_registry.h"
#include "session/world/uniques_step.h"
#include "world/terrain_names.h"
#include "worldgen/danger.h"

namespace game {
namespace {

std::wstring ShippedUniquesMods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

// The highest danger level a place under the open sky can reach inside the
// Cradle, the first band, worked out from the rules alone: the band's top
// level times one plus the largest biome bonus, the whole upward swing of
// the regional noise and the depth bonus of a pit dug down to the lowest
// block a hero can stand on (feet at 1; the block under them cannot be
// broken), rounded as a level is.
int32_t HighestCradleLevel(const DangerRules& rules) {
  const float biome = *std::max_element(std::begin(rules.biomeBonus), std::end(rules.biomeBonus));
  const float pit = (64.0f - 1.0f) * rules.depthPer10 / 10.0f;
  const float level = static_cast<float>(rules.bands.front().maxLevel) * (1.0f + biome + rules.regional + pit);
  return static_cast<int32_t>(std::trunc(level + 0.5f));
}

TEST(ShippedUniques, NoIncursionBossFitsTheCradleAndTheFirstComesRightPastIt) {
  std::string text;
  ASSERT_TRUE(ReadFileText(ShippedUniquesMods() + L"\\world\\danger.json", text));
  DangerRules danger;
  std::vector<std::string> problems;
  LoadDangerRulesText(danger, text, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  ASSERT_GE(danger.bands.size(), 2u);
  ASSERT_EQ(danger.bands.front().name, "La Cuna");
  const int32_t cradle = HighestCradleLevel(danger);
  EXPECT_EQ(cradle, 5) << "3 x (1 + 0.2 + 0.08 + 0.315) with the shipped rules";

  IncursionRules incursions;
  LoadIncursionRules(ShippedUniquesMods() + L"\\world\\incursions.json", incursions, problems);
  ASSERT_FALSE(incursions.bosses.empty());
  int32_t lowest = 500;
  for (const IncursionBoss& b : incursions.bosses) {
    EXPECT_GT(b.levelFrom, cradle) << b.boss << " could come for a hero inside the Cradle";
    lowest = std::min(lowest, b.levelFrom);
  }
  EXPECT_EQ(lowest, cradle + 1) << "the first boss waits right past the Cradle";
  EXPECT_EQ(incursions.bosses.front().boss, "rey_esqueleto");
  EXPECT_EQ(incursions.bosses.front().levelFrom, lowest);
}

TEST(ShippedUniques, TheUniquesAndIncursionsLoadCleanlyAndEveryNameResolves) {
  data::ProblemList problems;
  ItemContent content;
  CreatureDefs defs;
  LoadItemContent(ShippedUniquesMods(), content, problems);
  LoadCreatureDefs(ShippedUniquesMods(), content.items, defs, problems);
  ModelRegistry models;
  LoadModelsAndCreatures(models, ShippedUniquesMods(), content.items, defs, problems);
  UniqueRules rules;
  LoadUniqueRules(ShippedUniquesMods() + L"\\world\\uniques.json", content.items, rules, problems);
  IncursionRules incursions;
  LoadIncursionRules(ShippedUniquesMods() + L"\\world\\incursions.json", incursions, problems);
  std::unordered_map<std::string, std::vector<uint16_t>> rewards;
  ReadIncursionRewards(ShippedUniquesMods() + L"\\world\\incursions.json", content.items, rewards, problems);
  IncursionGroupSettings group;
  LoadIncursionGroupSettings(ShippedUniquesMods(), group, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  EXPECT_FALSE(rules.crimsonDoubleLoot.empty());

  const std::vector<CreatureType>& types = defs.creatureTypes;
  UniqueTriggerSet set;
  std::vector<std::string> warnings;
  ResolveUniqueTriggers(set, types, content.items, warnings);
  for (const std::string& w : warnings) ADD_FAILURE() << w;
  std::set<uint8_t> kinds;
  for (const UniqueTrigger& t : set.triggers) kinds.insert(t.kind);
  EXPECT_EQ(kinds, (std::set<uint8_t>{1, 2, 3, 4})) << "a trigger of every kind";

  int uniques = 0, cosmic = 0, flyers = 0, swimmers = 0;
  for (const CreatureType& t : types) {
    if (!t.isUnique) continue;
    ++uniques;
    cosmic += t.uniqueCosmic;
    flyers += t.movementType == static_cast<uint8_t>(MovementType::Air);
    swimmers += t.movementType == static_cast<uint8_t>(MovementType::Water);
    EXPECT_TRUE(t.isBoss) << t.id << " needs its boss horde";
    EXPECT_FALSE(t.parts.empty()) << t.id;
    for (const std::string& b : t.uniqueBiomes) {
      uint8_t id = 0;
      EXPECT_TRUE(BiomeIdFromKey(b, &id)) << t.id << ": " << b;
    }
    for (const std::string& m : t.bossMinions) EXPECT_GE(FindCreatureTypeIndex(types, m), 0) << t.id << ": " << m;
  }
  EXPECT_GE(uniques, 10);
  EXPECT_EQ(cosmic, 2);
  EXPECT_GE(flyers, 1);
  EXPECT_GE(swimmers, 1);

  // Incursion bosses in bands from the first level past the Cradle to
  // 500, each with its escort and its own reward.
  std::vector<bool> covered(501, false);
  for (const IncursionBoss& b : incursions.bosses) {
    const int32_t t = FindCreatureTypeIndex(types, b.boss);
    ASSERT_GE(t, 0) << b.boss;
    EXPECT_TRUE(types[static_cast<size_t>(t)].isBoss) << b.boss;
    EXPECT_FALSE(b.escort.empty()) << b.boss;
    for (const std::string& e : b.escort) EXPECT_GE(FindCreatureTypeIndex(types, e), 0) << b.boss << ": " << e;
    EXPECT_FALSE(rewards[b.boss].empty()) << b.boss;
    for (int32_t level = b.levelFrom; level <= b.levelTo; ++level) covered[static_cast<size_t>(level)] = true;
  }
  for (int32_t level = 6; level <= 500; ++level) EXPECT_TRUE(covered[static_cast<size_t>(level)]) << level;
}

}  // namespace
}  // namespace game

// The shipped uniques and incursions: the rule files load without a
// message, every unique is a boss of known biomes, triggers of every kind
// resolve, two titans wake in the Cosmic Storm, and the incursion bosses
// and their escorts exist and cover every danger level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "creatures/incursions.h"
#include "creatures/uniques.h"
#include "models/model_loading.h"
#include "models/model_registry.h"
#include "session/world/uniques_step.h"
#include "world/terrain_names.h"

namespace game {
namespace {

std::wstring ShippedUniquesMods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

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

  // Incursion bosses in bands from danger 1 to 500, each with its escort
  // and its own reward.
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
  for (int32_t level = 1; level <= 500; ++level) EXPECT_TRUE(covered[static_cast<size_t>(level)]) << level;
}

}  // namespace
}  // namespace game

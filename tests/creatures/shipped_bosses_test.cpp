// The shipped bosses: every dungeon's boss exists as a creature with a boss
// block, its title, phases that speak and minions that exist; one of them
// flies and the one of the coral abyss swims.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"
#include "models/model_registry.h"
#include "structures/dungeon_defs.h"

namespace game {
namespace {

std::wstring Mods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

TEST(ShippedBosses, EveryDungeonBossIsABossWithPhasesAndMinions) {
  data::ProblemList problems;
  ItemContent content;
  CreatureDefs defs;
  LoadItemContent(Mods(), content, problems);
  LoadCreatureDefs(Mods(), content.items, defs, problems);
  ModelRegistry models;
  LoadModelsAndCreatures(models, Mods(), content.items, defs, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  DungeonTemplates dungeons;
  LoadDungeonDefsFrom(Mods(), dungeons);
  ASSERT_GE(dungeons.defs.size(), 12u);

  const std::vector<CreatureType>& types = defs.creatureTypes;
  std::set<std::string> bosses;
  int flyers = 0;
  for (const DungeonDef& d : dungeons.defs) {
    const int32_t t = FindCreatureTypeIndex(types, d.boss);
    ASSERT_GE(t, 0) << d.id << ": " << d.boss;
    const CreatureType& boss = types[static_cast<size_t>(t)];
    bosses.insert(boss.id);
    EXPECT_TRUE(boss.isBoss) << boss.id;
    EXPECT_FALSE(boss.bossTitle.empty()) << boss.id;
    EXPECT_FALSE(boss.parts.empty()) << boss.id;
    EXPECT_GE(boss.bossPhases.size(), 2u) << boss.id;
    for (const BossPhase& p : boss.bossPhases) EXPECT_FALSE(p.say.empty()) << boss.id;
    EXPECT_FALSE(boss.bossMinions.empty()) << boss.id;
    for (const std::string& m : boss.bossMinions) EXPECT_GE(FindCreatureTypeIndex(types, m), 0) << boss.id << ": " << m;
    EXPECT_EQ(boss.stats.level, d.level) << boss.id << " is as strong as its dungeon";
    // A boss leads no garrison: its faction is its own.
    EXPECT_TRUE(boss.factionId.empty() || boss.factionId == "jefes") << boss.id;
    flyers += boss.movementType == static_cast<uint8_t>(MovementType::Air);
  }
  EXPECT_EQ(bosses.size(), 12u);
  EXPECT_EQ(flyers, 1);
  const int32_t leviathan = FindCreatureTypeIndex(types, "leviatan");
  ASSERT_GE(leviathan, 0);
  EXPECT_EQ(types[static_cast<size_t>(leviathan)].movementType, static_cast<uint8_t>(MovementType::Water));
  EXPECT_TRUE(types[static_cast<size_t>(leviathan)].swimmer);
}

}  // namespace
}  // namespace game

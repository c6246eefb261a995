/*
 * Checks how RollCreatureLoot turns a loot table into drops: which entries pass their chance, how
 * many items they give and in what order the random draws happen. Where the dice matter, a seed is
 * searched whose first draws fall in chosen ranges, the roll runs on a copy of it, and the end
 * state is compared with the seed advanced by the expected number of draws. Results are caught
 * through the drop or loot callback, which has to be set on the HitContext before the roll. The
 * last test follows the origin handed on with the loot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hit_fixture.h"

namespace game {
namespace {

using hitfix::After;
using hitfix::FindState;

// One caught drop. stateSeen is the random state at the moment of the callback, which shows
// whether loot draws were still to come; tests without that question leave it unchecked.
struct HitResolutionLootDrop {
  uint16_t item;
  uint16_t count;
  LootOrigin origin;
  uint32_t stateSeen;
};

CreatureType LootType(std::vector<CreatureLootEntry> loot) {
  CreatureType t;
  t.id = "goblin";
  t.loot = std::move(loot);
  return t;
}

TEST(CreatureLootTest, CountComesFromTheSecondDraw) {
  // min 1, max 3 with a count draw of 0.99: 1 + trunc(3 x 0.99) = 3.
  const uint32_t seed = FindState([](float) { return true; }, [](float r) { return r >= 0.99f; });
  ASSERT_NE(seed, 0u);
  struct Case {
    uint16_t min, max;
    uint16_t want;
  };
  // {0, 0} and {2, 2} leave nothing to choose, and the reversed range {5, 2} has to end at 2.
  const Case cases[] = {{1, 3, 3}, {0, 0, 0}, {2, 2, 2}, {5, 2, 2}};
  for (const Case& c : cases) {
    uint32_t state = seed;
    HitContext ctx;
    ctx.random = &state;
    std::vector<HitResolutionLootDrop> drops;
    ctx.drop = [&](Vector3, uint16_t item, uint16_t count) { drops.push_back({item, count, {}, state}); };
    RollCreatureLoot(ctx, 1, LootType({{7, c.min, c.max, 1.0f}}), {});
    // Both draws are made even with a chance of 1 and a fixed count, so the number of draws does
    // not depend on the range.
    EXPECT_EQ(state, After(seed, 2));
    if (c.want == 0) {
      EXPECT_TRUE(drops.empty());  // a count of 0 gives nothing
    } else {
      ASSERT_EQ(drops.size(), 1u);
      EXPECT_EQ(drops[0].count, c.want) << c.min << ".." << c.max;
    }
  }
}

TEST(CreatureLootTest, FailedEntriesDrawOnceAndEveryDrawComesFirst) {
  // Entry one passes (draws 1, 2), entry two fails (draw 3), entry three
  // passes (draws 4, 5).
  const uint32_t seed =
      FindState([](float r) { return r < 0.5f; }, [](float) { return true; }, [](float r) { return r >= 0.5f; },
                [](float r) { return r < 0.5f; }, [](float r) { return r < 0.5f; });
  ASSERT_NE(seed, 0u);
  uint32_t state = seed;
  HitContext ctx;
  ctx.random = &state;
  std::vector<HitResolutionLootDrop> drops;
  ctx.loot = [&](Vector3, uint16_t item, uint16_t count, LootOrigin o) { drops.push_back({item, count, o, state}); };
  bool dropCalled = false;
  ctx.drop = [&](Vector3, uint16_t, uint16_t) { dropCalled = true; };
  // Entry three has the range 4 to 5, so its count draw below 0.5 gives 4 + trunc(2 x draw) = 4.
  RollCreatureLoot(ctx, 1, LootType({{1, 1, 1, 0.5f}, {2, 1, 1, 0.5f}, {3, 4, 5, 0.5f}}), {});
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0].item, 1);
  EXPECT_EQ(drops[1].item, 3);
  EXPECT_EQ(drops[1].count, 4);
  // The loot callback may roll rarities on the same state: it only ever
  // sees the state after the last loot draw.
  EXPECT_EQ(drops[0].stateSeen, After(seed, 5));
  EXPECT_EQ(drops[1].stateSeen, After(seed, 5));
  // With a loot callback set, the plain drop callback stays silent, so nothing is handed out
  // twice.
  EXPECT_FALSE(dropCalled);
}

TEST(CreatureLootTest, WithoutAStateEveryPossibleDropGivesItsLeast) {
  HitContext ctx;
  std::vector<HitResolutionLootDrop> drops;
  ctx.drop = [&](Vector3, uint16_t item, uint16_t count) { drops.push_back({item, count, {}, 0}); };
  // Only the first entry is left: a chance of 0.01 is enough to give its minimum of 2. The others
  // fall out through a chance of 0, a minimum of 0 and a NaN chance.
  RollCreatureLoot(ctx, 1, LootType({{1, 2, 9, 0.01f}, {2, 1, 3, 0.0f}, {3, 0, 4, 1.0f}, {4, 3, 3, NAN}}), {});
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].item, 1);
  EXPECT_EQ(drops[0].count, 2);
}

TEST(CreatureLootTest, ChanceFactorPerItem) {
  HitContext ctx;
  std::vector<uint16_t> asked;
  ctx.lootChanceFactor = [&](uint16_t item) {
    asked.push_back(item);
    return item == 1 ? 0.0f : (item == 2 ? 1000.0f : NAN);
  };
  std::vector<HitResolutionLootDrop> drops;
  ctx.drop = [&](Vector3, uint16_t item, uint16_t count) { drops.push_back({item, count, {}, 0}); };
  uint32_t state = 0;
  ctx.random = &state;
  // The factor multiplies the entry's chance: 0.001 x 1000 reaches about 1, so item 2 drops
  // whatever the draw.
  RollCreatureLoot(ctx, 1, LootType({{1, 1, 1, 1.0f}, {2, 1, 1, 0.001f}, {3, 1, 1, 1.0f}}), {});
  EXPECT_EQ((std::vector<uint16_t>{1, 2, 3}), asked);
  ASSERT_EQ(drops.size(), 1u);  // a factor of 0 removes, a large one is capped at 1, NaN never drops
  EXPECT_EQ(drops[0].item, 2);
}

TEST(CreatureLootTest, OriginTellsLevelRankBossAndGroup) {
  hitfix::World world;
  hitfix::Creature c = hitfix::MakeCreature(5, 10, 0, 12);
  c.stats.rank = 3;
  c.groupSpawned = true;
  world.creatures.push_back(c);
  hitfix::Unit u;
  // The top bit marks a horde unit and the low bits give its index, here 0. The cast is needed
  // because the unit stores its id as a signed number.
  u.id = static_cast<int32_t>(0x80000000u | 0u);
  u.stats = hitfix::Stats(20, 10);
  u.stats.rank = 2;
  world.units.push_back(u);

  CreatureType boss = LootType({{9, 1, 1, 1.0f}});
  // The boss flag comes from the type, not the target, so it is expected even for the target that
  // is gone.
  boss.isBoss = 1;
  struct Case {
    uint32_t target;
    LootOrigin want;
  };
  const Case cases[] = {
      {5, {12, 3, 1, 1}},
      {0x80000000u, {20, 2, 1, 0}},  // horde units are never group spawns
      {77, {1, 0, 1, 0}},            // gone: level 1, rank 0
  };
  for (const Case& k : cases) {
    HitContext ctx;
    ctx.creatures = &world;
    std::vector<LootOrigin> seen;
    ctx.loot = [&](Vector3, uint16_t, uint16_t, LootOrigin o) { seen.push_back(o); };
    RollCreatureLoot(ctx, k.target, boss, {});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].level, k.want.level) << k.target;
    EXPECT_EQ(seen[0].rank, k.want.rank) << k.target;
    EXPECT_EQ(seen[0].boss, k.want.boss) << k.target;
    EXPECT_EQ(seen[0].groupSpawned, k.want.groupSpawned) << k.target;
  }
}

}  // namespace
}  // namespace game

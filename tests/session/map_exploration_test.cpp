// The explored map during play: it grows around the hero two columns at a
// time, nearest first, and an edited column shows the change.
#include <gtest/gtest.h>

#include <cmath>

#include "persist/world_map.h"
#include "session/start/session_start.h"
#include "session/world/map_exploration.h"
#include "session_rig.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world.h"

namespace {

using namespace game;

struct ExploringRig : SessionRig {
  ExploringRig() {
    SetUpSession(*state);
    PrepareFrameLoop(*state);
  }
  int32_t HeroColumnX() const { return ColumnOf(static_cast<int32_t>(std::floor(state->hero.body.position.x))); }
  int32_t HeroColumnZ() const { return ColumnOf(static_cast<int32_t>(std::floor(state->hero.body.position.z))); }
};

TEST(MapExploration, APassMakesTwoTilesNearestFirstAndOnlyForLoadedColumns) {
  ExploringRig rig;
  const World& world = *rig.state->world.world;
  const int32_t cx = rig.HeroColumnX(), cz = rig.HeroColumnZ();
  WorldMap map;
  EXPECT_EQ(ExploreMapAround(map, world, cx, cz, 3), 2);
  ASSERT_EQ(map.tiles.size(), 2u);
  EXPECT_EQ(map.tiles.count(MakeColumnKey(cx, cz)), 1u);
  for (const auto& [key, tile] : map.tiles) {
    const auto tx = static_cast<int32_t>(key >> 32), tz = static_cast<int32_t>(key & 0xFFFFFFFFu);
    EXPECT_LE(std::max(std::abs(tx - cx), std::abs(tz - cz)), 1);
    // A generated column is never all unexplored.
    EXPECT_NE(tile.pixels[0].block, 0);
  }
  // Far beyond what is loaded there is nothing to explore.
  WorldMap far;
  EXPECT_EQ(ExploreMapAround(far, world, cx + 1000, cz, 3), 0);
  EXPECT_TRUE(far.tiles.empty());
}

TEST(MapExploration, PlayFillsTheMapAroundTheHeroAndEditsShowOnIt) {
  ExploringRig rig;
  SessionState& s = *rig.state;
  s.saving.map.tiles.clear();
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(rig.Frame());
  // A pass every tenth of a second, two tiles each: half a second of play
  // explores a handful of columns, not all 49 that are loaded.
  EXPECT_GE(s.saving.map.tiles.size(), 4u);
  EXPECT_LE(s.saving.map.tiles.size(), 12u);
  ASSERT_EQ(s.saving.map.tiles.count(MakeColumnKey(rig.HeroColumnX(), rig.HeroColumnZ())), 1u);

  // Dig out the top of a pixel's column in the hero's column: the map follows.
  World& world = *s.world.world;
  const int32_t x = 32 * rig.HeroColumnX() + 8, z = 32 * rig.HeroColumnZ() + 8;
  const MapPixel before = WorldMap::SampleColumn(world, x, z);
  ASSERT_NE(before.block, 0);
  world.EditBlock(x, before.height, z, block::kAir, rig.device);
  ASSERT_TRUE(rig.Frame());
  const MapPixel* after = WorldMap::FindPixel(s.saving.map, x >> 1, z >> 1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(*after, WorldMap::SampleColumn(world, x, z));
  EXPECT_FALSE(*after == before);
}

// A tile read straight from its column's grids shows what one read block
// by block through the world's own look-up shows, for every loaded column
// (land, water and sea bed alike) and for a column that is not loaded.
TEST(MapExploration, ATileReadFromItsColumnMatchesOneReadBlockByBlock) {
  ExploringRig rig;
  const World& world = *rig.state->world.world;
  const BlockAtFn byBlock = [&world](int32_t x, int32_t y, int32_t z) { return world.GetBlock(x, y, z); };
  ASSERT_GE(world.store.columns.size(), 9u);
  int waterPixels = 0;
  for (const auto& [key, column] : world.store.columns) {
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    const MapTile straight = SampleTile(world, cx, cz);
    const MapTile slow = SampleTile(byBlock, cx, cz);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(straight.pixels[i], slow.pixels[i]) << cx << "," << cz << " pixel " << i;
      waterPixels += straight.pixels[i].depth > 0 ? 1 : 0;
    }
    // Single pixels too, from any block of the 2 x 2 they cover.
    const MapPixel one = WorldMap::SampleColumn(world, 32 * cx + 31, 32 * cz + 17);
    EXPECT_EQ(one, WorldMap::SampleColumn(byBlock, 32 * cx + 31, 32 * cz + 17));
  }
  const MapTile absent = SampleTile(world, 100000, 100000);
  for (const MapPixel& p : absent.pixels) EXPECT_EQ(p, (MapPixel{block::kDarkStone, 0, 0}));
  EXPECT_GT(waterPixels, 0) << "the start area holds water, so the depth rule was met";
}

}  // namespace

namespace {

using namespace game;

// The frame ages the floating numbers away and empties the kill list, so a
// long fight never piles them up.
TEST(FrameUpkeep, FloatingNumbersFadeAndTheFramesKillsGo) {
  ExploringRig rig;
  SessionState& s = *rig.state;
  DamageNumber number;
  number.lifetime = 0.1f;
  s.combat.damageNumbers.assign(3, number);
  s.combat.killList.resize(2);
  ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(s.combat.killList.empty());
  EXPECT_EQ(s.combat.damageNumbers.size(), 3u);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(s.combat.damageNumbers.empty());
}

}  // namespace

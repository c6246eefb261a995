/*
 * Checks the helpers a play session leans on: counting hits on a block, chaining connected blocks,
 * handing items over, loading terrain, rolling loot, casting sight rays and keeping site pins on
 * the map. Each test builds its own world, registry or inventory, calls the helper directly and
 * reads the result from its return value or from the objects it was given. The fixtures own the
 * objects whose addresses go into the contexts. Several tests call a helper repeatedly on the same
 * state, so their later expectations rest on the earlier calls.
 */
#include <gtest/gtest.h>

#include "core/log.h"

#include <string>
#include <tuple>
#include <vector>

#include "content/items/recipes.h"
#include "player/inventory.h"
#include "player/player_items.h"
#include "player/item_delivery.h"
#include "session/support/mining_hits.h"
#include "session/support/terrain_loading.h"
#include "world/world_fixture.h"

namespace {

using namespace testitems;

// One counter goes through all the calls, so their order matters. True means the block still needs
// hits; false means this hit breaks it.
TEST(MiningHits, HardnessToolGradeAndCellChanges) {
  game::MiningRules rules;
  // Hardness is looked up by block id, the 3 or 2 that the calls pass before the cell.
  rules.hardness[3] = 3.0f;
  rules.hardness[2] = 1.0f;
  game::ItemDef pick;
  pick.mineInterval = 0.3f;
  pick.grade = 2;
  game::MiningHitCounter c;
  const game::Vector3i a{1, 2, 3}, b{4, 5, 6};
  // Hardness 3 with a grade-2 tool: ceil(1.5 - 0.0001) = 2 hits.
  EXPECT_TRUE(game::NeedsMoreHits(c, rules, &pick, 3, a));
  EXPECT_EQ(c.needed, 2u);
  EXPECT_EQ(c.hits, 1u);
  EXPECT_FALSE(game::NeedsMoreHits(c, rules, &pick, 3, a));
  // The breaking hit clears the count, so the next block starts from zero even in the same cell.
  EXPECT_EQ(c.hits, 0u);
  // By hand, 3 hits; moving to another cell starts again.
  EXPECT_TRUE(game::NeedsMoreHits(c, rules, nullptr, 3, a));
  EXPECT_TRUE(game::NeedsMoreHits(c, rules, nullptr, 3, a));
  // Two of the three hits on the first cell are lost here: this one counts as the first on the new
  // cell, and two more are needed.
  EXPECT_TRUE(game::NeedsMoreHits(c, rules, nullptr, 3, b));
  EXPECT_EQ(c.hits, 1u);
  EXPECT_TRUE(game::NeedsMoreHits(c, rules, nullptr, 3, b));
  EXPECT_FALSE(game::NeedsMoreHits(c, rules, nullptr, 3, b));
  // One hit breaks a soft block at once.
  EXPECT_FALSE(game::NeedsMoreHits(c, rules, nullptr, 2, a));
}

// A small flat world and an axe whose fast set holds both wood and leaves. The chain expected in
// the test takes a leaf block too, although it starts from wood.
struct ChainFixture {
  std::unique_ptr<game::World> world = game::test::MakeFlatWorld(1);
  game::MiningRules rules;
  game::ItemDef axe;
  game::test::RecordingDevice device;
  ChainFixture() {
    axe.mineInterval = 0.3f;
    axe.chain = 20;
    axe.hasFastOn = true;
    axe.fastOn.set(game::block::kWood);
    axe.fastOn.set(game::block::kLeaves);
  }
  // Blocks are placed with the world's own edit call, which needs a device; the recording one
  // stands in for a real one.
  void Put(int x, int y, int z, uint8_t id) { world->EditBlock(x, y, z, id, device); }
};

TEST(ChainMining, LimitsOrderAndDiagonals) {
  ChainFixture f;
  const game::Vector3i start{5, 70, 5};
  f.Put(5, 70, 5, game::block::kWood);
  f.Put(5, 71, 5, game::block::kWood);    // straight up
  f.Put(6, 72, 6, game::block::kWood);    // touches only at a corner
  f.Put(4, 69, 5, game::block::kLeaves);  // below, first in dy order
  f.Put(9, 70, 9, game::block::kWood);    // not connected
  std::vector<game::Vector3i> out;
  // The number before the output list is how many further blocks may be taken. With 0 the list is
  // empty; the start block itself is not reported in any of the results.
  game::CollectConnectedBlocks(*f.world, start, game::block::kWood, &f.axe, f.rules, 0, out);
  EXPECT_TRUE(out.empty());
  game::CollectConnectedBlocks(*f.world, start, game::block::kWood, &f.axe, f.rules, 1, out);
  // With room for one, the leaves win: they lie at dy -1 from the start, and lower layers are
  // searched before higher ones.
  EXPECT_EQ(out, (std::vector<game::Vector3i>{{4, 69, 5}}));
  game::CollectConnectedBlocks(*f.world, start, game::block::kWood, &f.axe, f.rules, 20, out);
  // The list is refilled, not appended to, or the leaves would appear twice. The block at 6, 72, 6
  // is two above the start, so it is reached only through 5, 71, 5, which it touches at a corner.
  // The wood at 9, 70, 9 stays out although the limit of 20 has room.
  EXPECT_EQ(out, (std::vector<game::Vector3i>{{4, 69, 5}, {5, 71, 5}, {6, 72, 6}}));
  // A tool without a chain takes nothing.
  f.axe.chain = 0;
  // The list still holds three blocks from the call before, so an empty result also shows that it
  // is cleared when nothing is taken.
  game::CollectConnectedBlocks(*f.world, start, game::block::kWood, &f.axe, f.rules, 20, out);
  EXPECT_TRUE(out.empty());
}

struct DeliveryFixture {
  game::ItemRegistry items = Registry();
  game::PlayerCounters counters;
  game::Inventory inventory;
  game::GroundItemList ground;
  std::vector<game::PickupNote> notes;
  // The context holds only pointers into the fixture, so the fixture must outlive it. Each call
  // builds a new context over the same state, and counters and notes add up between deliveries.
  game::ItemDeliveryContext Context() {
    game::ItemDeliveryContext c;
    c.items = &items;
    c.counters = &counters;
    c.inventory = &inventory;
    c.groundItems = &ground;
    c.heroPosition = {10.0f, 70.0f, -4.0f};
    c.notes = &notes;
    return c;
  }
};

TEST(ItemDelivery, FitsCountsAndNotes) {
  DeliveryFixture f;
  game::GiveItemOrDrop(f.Context(), kOre, 20);
  EXPECT_EQ(game::CountPlainItems(f.inventory, kOre), 20u);
  EXPECT_TRUE(f.ground.items.empty());
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_EQ(f.notes[0].count, 20u);
  EXPECT_FLOAT_EQ(f.notes[0].seconds, 2.5f);
  EXPECT_EQ(game::StatisticValue(f.counters, "obtain", "ore"), 20u);
}

TEST(ItemDelivery, AFullInventoryDropsEverythingAboveTheHero) {
  DeliveryFixture f;
  // A sword in every main slot leaves the ore neither a free slot nor a stack to join.
  for (uint32_t i = 0; i < game::kMainSlots; ++i) f.inventory.slots[i] = Stack(kSword, 1);
  game::GiveItemOrDrop(f.Context(), kOre, 5);
  ASSERT_EQ(f.ground.items.size(), 1u);
  EXPECT_EQ(f.ground.items[0].count, 5);
  // The hero stands at y 70 and the drop appears half a block higher.
  EXPECT_FLOAT_EQ(f.ground.items[0].position.y, 70.5f);
  EXPECT_TRUE(f.notes.empty());
  // Dropped items still count as obtained; only the pickup note is left out.
  EXPECT_EQ(game::StatisticValue(f.counters, "obtain", "ore"), 5u);
  // An unknown item is neither counted nor kept.
  game::GiveItemOrDrop(f.Context(), 900, 2);
  EXPECT_EQ(f.counters.values.size(), 2u);  // "obtain:ore" and the total "obtain:*"
  EXPECT_EQ(game::StatisticValue(f.counters, "obtain", "*"), 5u);
}

TEST(TerrainLoading, LoadsTheColumnsAroundAndRestoresTheViewDistance) {
  auto world = std::make_unique<game::World>(42u, game::test::FlatFactory(), 2);
  world->store.viewDistance = 3;
  game::test::RecordingDevice device;
  game::TerrainLoadingContext context;
  context.world = world.get();
  context.device = &device;
  std::vector<std::string> details;
  std::vector<float> bars;
  // The loading calls this for each frame it shows. Returning true lets it go on; false makes it
  // give up.
  context.drawFrame = [&](const char* title, const std::string& detail, float progress) {
    EXPECT_STREQ(title, "Llegando");
    details.push_back(detail);
    bars.push_back(progress);
    return true;
  };
  // The last two numbers are the stretch of the progress bar this load may fill, so every reported
  // value must lie between 0.5 and 1.
  ASSERT_TRUE(game::ShowTerrainLoading(context, {16.5f, 70.0f, 16.5f}, "Llegando", 0.5f, 1.0f));
  EXPECT_EQ(world->store.viewDistance, 3);
  EXPECT_TRUE(world->store.wantedColumns.empty());
  // Columns are 32 blocks wide, so the position 16.5, 16.5 lies in column 0, 0.
  EXPECT_TRUE(world->ColumnAt(0, 0) != nullptr);
  ASSERT_FALSE(details.empty());
  EXPECT_NE(details.back().find(" de "), std::string::npos);
  EXPECT_NE(details.back().find(" columnas"), std::string::npos);
  for (float b : bars) {
    EXPECT_GE(b, 0.5f);
    EXPECT_LE(b, 1.0f);
  }
}

TEST(TerrainLoading, LeavingTheScreenStopsAndRestores) {
  auto world = std::make_unique<game::World>(42u, game::test::FlatFactory(), 1);
  world->store.viewDistance = 40;  // restored clamped to 16
  game::test::RecordingDevice device;
  game::TerrainLoadingContext context;
  context.world = world.get();
  context.device = &device;
  int frames = 0;
  context.drawFrame = [&](const char*, const std::string&, float) {
    ++frames;
    EXPECT_EQ(world->store.viewDistance, 6) << "held at 6 while it loads";
    return false;
  };
  EXPECT_FALSE(game::ShowTerrainLoading(context, {0, 70, 0}, "x", 0, 1));
  // The first false ends the load: no second frame is drawn, and the view distance is still put
  // back.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(world->store.viewDistance, 16);
}

// Land that never comes: the workers stopped, so every column asked of them
// waits for ever. The loading says once, in the log, what it waits for,
// and the player leaves it with Esc.
TEST(TerrainLoading, AStalledLoadSaysWhatItWaitsForOnceAndEscLeaves) {
  auto world = std::make_unique<game::World>(42u, game::test::FlatFactory(), 1);
  world->store.viewDistance = 3;
  // The workers must be stopped before the load starts, or columns could arrive and the load would
  // not stall.
  world->meshing.worker.Stop();
  game::test::RecordingDevice device;
  game::TerrainLoadingContext context;
  context.world = world.get();
  context.device = &device;
  double clock = 0.0;
  // Time moves only when the loading reads the clock, so the stall is reached without real waiting
  // and does not depend on the machine's speed.
  context.now = [&clock] { return clock += 0.25; };  // a quarter of a second a call
  int frames = 0;
  // Frames 1 to 399 return true and the 400th returns false, which is why exactly 400 are counted.
  context.drawFrame = [&](const char*, const std::string&, float) { return ++frames < 400; };  // then Esc
  auto stallLines = [] {
    std::vector<std::string> found;
    for (const std::string& line : game::RecentLogLines())
      if (line.find("Carga: ") != std::string::npos && line.find("sin avance") != std::string::npos)
        found.push_back(line);
    return found;
  };
  // The recent log lines may already hold such a message, so the test compares with the count
  // before the load rather than expecting exactly one.
  const size_t before = stallLines().size();
  EXPECT_FALSE(game::ShowTerrainLoading(context, {16.5f, 70.0f, 16.5f}, "Llegando", 0.0f, 1.0f));
  EXPECT_EQ(frames, 400);
  const std::vector<std::string> lines = stallLines();
  ASSERT_EQ(lines.size(), before + 1) << "said once";
  const std::string& line = lines.back();
  // Read after the load was left: the unfinished columns are still listed, and their number must
  // match the one in the log line.
  const size_t wanted = world->store.wantedColumns.size();
  ASSERT_GT(wanted, 0u);
  EXPECT_NE(line.find("espera " + std::to_string(wanted) + " columnas"), std::string::npos) << line;
  EXPECT_NE(line.find("cola de generación "), std::string::npos) << line;
  EXPECT_NE(line.find("Esc vuelve al menú"), std::string::npos) << line;
  EXPECT_EQ(world->store.viewDistance, 3);
}

}  // namespace

#include "effects/effects_system.h"
#include "session/support/loot_rolls.h"

namespace {

TEST(LootRolls, CreatureLootAndObtainedItems) {
  game::ItemRegistry items = Registry();
  game::RarityRules rarity = Rarities();
  // With every chance at 1, the zero rarities expected for the ore and for the pair of swords
  // cannot be put down to an unlucky roll.
  for (auto& r : rarity.rarities) r.chance = 1.0f;
  game::GroundItemList ground;
  uint32_t state = 7;
  // The state is captured by reference, so each roll advances it; the fixed start makes the
  // sequence the same on every run.
  const game::RandomSource random = [&state] { return game::RandomUnitFloat(state); };
  // Index 900 is not in the registry, so nothing reaches the ground.
  game::DropCreatureLoot(ground, items, rarity, random, {1, 70, 1}, 900, 1, {});
  EXPECT_TRUE(ground.items.empty());
  game::DropCreatureLoot(ground, items, rarity, random, {1, 70, 1}, kOre, 3, {});
  ASSERT_EQ(ground.items.size(), 1u);
  EXPECT_EQ(ground.items[0].stack.rarity, 0);
  // A boss's floor: its sword is at least the floor's rarity.
  rarity.bossMin = 2;
  game::LootOrigin boss;
  boss.boss = 1;
  boss.level = 40;
  game::DropCreatureLoot(ground, items, rarity, random, {1, 70, 1}, kSword, 1, boss);
  // The ore from the earlier drop is still on the ground, so the sword is the second entry.
  ASSERT_EQ(ground.items.size(), 2u);
  EXPECT_GE(ground.items[1].stack.rarity, 2);
  game::ItemStack two = Stack(kSword, 2);
  game::RollObtainedItem(two, items, rarity, random, 10);
  EXPECT_EQ(two.rarity, 0) << "only single stacks roll";
  EXPECT_TRUE(game::IsAreaSpell(23));
  EXPECT_FALSE(game::IsAreaSpell(1));
  EXPECT_FALSE(game::IsAreaSpell(20));
  EXPECT_EQ(game::SculptMaterialItemName(items, 9), game::kNoItemIndex);
}

}  // namespace

#include "session/support/sight.h"

namespace {

TEST(Sight, BlocksBetweenPointsAndFavouredItems) {
  auto world = game::test::MakeFlatWorld(1);
  // Above the grass (top at y 65) the air is clear; through the ground the
  // first block is the grass.
  EXPECT_EQ(game::BlockBetween(*world, {2.5f, 70, 2.5f}, {9.5f, 68, 4.5f}).hit, 0);
  const game::BlockRayHit down = game::BlockBetween(*world, {2.5f, 70, 2.5f}, {2.5f, 60, 2.5f});
  ASSERT_EQ(down.hit, 1);
  // The cell at y 64 fills the space from 64 to 65, so its top face is the surface the ray meets,
  // five blocks below its start.
  EXPECT_EQ(down.cellY, 64);
  // The ray stops at the distance between the points.
  EXPECT_EQ(game::BlockBetween(*world, {2.5f, 70, 2.5f}, {2.5f, 65.5f, 2.5f}).hit, 0);
  EXPECT_EQ(game::BlockBetween(*world, {2.5f, 60, 2.5f}, {2.5f, 60.005f, 2.5f}).hit, 0) << "closer than 0.01";
  const std::vector<uint16_t> favoured = {3, 9};
  // An item in the favoured list counts double; one outside it keeps the factor 1.
  EXPECT_FLOAT_EQ(game::ItemFactor(favoured, 9), 2.0f);
  EXPECT_FLOAT_EQ(game::ItemFactor(favoured, 4), 1.0f);
}

}  // namespace

#include "persist/world_map.h"
#include "session/support/site_marker.h"

namespace {

TEST(SiteMarker, OnePinPerSiteAndOldOnesNearbyGo) {
  game::WorldMap map;
  // A pin is dropped only when kind, name and nearness all match; each of the last three entries
  // fails exactly one of these.
  map.markers = {{2, 100, 100, "Cripta del Alba", false},   // an old position inside the box
                 {2, 52, 100, "Cripta del Alba", false},    // 8 blocks outside the box: still near
                 {2, 49, 100, "Cripta del Alba", false},    // 11 blocks outside: another crypt
                 {2, 110, 110, "Mina kobold", false},       // another name
                 {1, 120, 100, "Cripta del Alba", false}};  // another kind
  // After the name come the pin's x and z, then the box as lowest x and z and highest x and z.
  // With the lowest x at 60, the marker at 52 is 8 outside and goes, while the one at 49 is 11
  // outside and stays.
  game::MapSite site{"Cripta del Alba", 120, 130, 60, 90, 140, 150};
  game::UpdateSiteMapMarker(&map, site);
  std::vector<std::tuple<uint8_t, int32_t, int32_t, std::string>> got;
  for (const auto& m : map.markers) got.emplace_back(m.kind, m.x, m.z, m.label);
  // Pins that stay keep their order and the site's own pin comes last, which the later look at the
  // back of the list relies on.
  const std::vector<std::tuple<uint8_t, int32_t, int32_t, std::string>> want = {{2, 49, 100, "Cripta del Alba"},
                                                                                {2, 110, 110, "Mina kobold"},
                                                                                {1, 120, 100, "Cripta del Alba"},
                                                                                {2, 120, 130, "Cripta del Alba"}};
  EXPECT_EQ(got, want);
  // Every later frame keeps the one pin.
  game::UpdateSiteMapMarker(&map, site);
  EXPECT_EQ(map.markers.size(), 4u);
  // A site that moved: the pin follows it.
  site.x = 122;
  // The pin at 120, 130 lies inside the box, so it is replaced by one at x 122 and the count stays
  // at four.
  game::UpdateSiteMapMarker(&map, site);
  ASSERT_EQ(map.markers.size(), 4u);
  EXPECT_EQ(map.markers.back().x, 122);
  // A null map is an accepted argument; the call only has to return.
  game::UpdateSiteMapMarker(nullptr, site);
}

}  // namespace

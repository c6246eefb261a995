// Whole columns with the shipped structures: the content loads cleanly, the
// world comes out the same on any number of threads, in any order and with
// cold caches, and no plant stands on a road or a building.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string_view>
#include <thread>

#include "core/files.h"
#include "core/hash.h"
#include "core/json.h"
#include "core/mods_folder.h"
#include "structure_world.h"
#include "structures/cities.h"
#include "structures/dungeon_plan.h"
#include "structures/roads.h"
#include "structures/settlements.h"
#include "structures/structure_caches.h"
#include "world/blocks.h"
#include "worldgen/column_gen.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_test_column.h"

namespace game {
namespace {

TEST(ShippedContent, LoadsWithoutMessages) {
  const ShippedStructures& s = ShippedStructures::Get();
  // GoogleTest evaluates the streamed part of an expectation when it fails, so front() is not
  // called on an empty list here.
  EXPECT_TRUE(s.templateProblems.empty()) << s.templateProblems.front();
  EXPECT_TRUE(s.dungeons.problems.empty()) << s.dungeons.problems.front();
  // Every template the planners name.
  const char* const kNamed[] = {"well",
                                "house_plains_small",
                                "house_plains_large",
                                "farm_plot",
                                "market_stall",
                                "house_desert",
                                "cabin_snow",
                                "city_house_plains",
                                "city_house_snowy",
                                "city_house_desert",
                                "city_smithy",
                                "city_inn",
                                "city_temple",
                                "city_tower",
                                "city_manor_plains",
                                "city_manor_snowy",
                                "city_manor_desert",
                                "city_guard_post",
                                "fishing_hut",
                                "waypost",
                                "stone_circle",
                                "ruin_small",
                                "desert_ruin",
                                "jungle_shrine",
                                "explorer_watchtower",
                                "explorer_outpost",
                                "bandit_camp",
                                "bandit_lookout",
                                "gnoll_den",
                                "lizardfolk_hut",
                                "ogre_cave"};
  // An expectation rather than an assertion, so one run lists all the missing templates by id.
  for (const char* id : kNamed) EXPECT_NE(StructureRegistry::Find(s.registry, id), nullptr) << id;
  // The camps carry spots for their faction's garrison; houses have doors.
  for (const char* camp : {"bandit_camp", "bandit_lookout", "gnoll_den", "lizardfolk_hut", "ogre_cave"}) {
    const StructureTemplate* t = StructureRegistry::Find(s.registry, camp);
    // The lines below dereference t, so a missing template has to end the test here.
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->faction.empty()) << camp;
    EXPECT_GE(t->markers.size(), 2u) << camp;
  }
  for (const char* house : {"house_plains_small", "house_plains_large", "house_desert", "cabin_snow", "city_inn"}) {
    const StructureTemplate* t = StructureRegistry::Find(s.registry, house);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->exits.empty()) << house;
    const StructureExit& e = t->exits[0];
    // The exit gives the door's x and z, and the first marker gives its height. The template cell
    // at that place has to hold 254.
    EXPECT_EQ(t->At(e.doorX, t->markers[0].y, e.doorZ), 254) << house;  // every villager finds the door
  }
  // Dungeons over the three styles and every zone band, from near the
  // centre to far out.
  ASSERT_GE(s.dungeons.defs.size(), 8u);
  std::set<DungeonStyle> styles;
  for (const DungeonDef& d : s.dungeons.defs) styles.insert(d.style);
  EXPECT_EQ(styles.size(), 3u);
  // The sampled distances stand for the bands: at each of them there must be at least one dungeon
  // to choose on land and one at sea.
  for (float km : {0.3f, 1.0f, 2.0f, 5.0f, 12.0f, 25.0f, 45.0f, 100.0f}) {
    int land = 0, sea = 0;
    for (const DungeonDef& d : s.dungeons.defs) {
      // A band includes its lower end and excludes its upper one. At 1.0 km a dungeon with kmMin
      // 1.0 counts and one with kmMax 1.0 does not, so bands that meet at a value neither overlap
      // nor leave a gap. Weight 0 counts as not available.
      if (d.kmMin > km || km >= d.kmMax || d.weight == 0) continue;
      // A sunken dungeon counts for the sea whatever its biomes are. Another style counts for the
      // land when bit 2 of its biome mask is set: a mask of 4 counts, a mask of 3 does not, and
      // such a dungeon adds to neither number.
      if (d.style == DungeonStyle::Sunken) {
        ++sea;
      } else if ((d.biomes >> 2) & 1u) {
        ++land;
      }
    }
    EXPECT_GT(land, 0) << km;
    EXPECT_GT(sea, 0) << km;
  }
  // There is no break in the loop, so of several crypts whose band begins at 0.3 km or nearer the
  // last one in the list is the one checked for level 5.
  const DungeonDef* near = nullptr;
  for (const DungeonDef& d : s.dungeons.defs)
    if (d.kmMin <= 0.3f && d.style == DungeonStyle::Crypt) near = &d;
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(near->level, 5);
}

// The hordes and boss types the dungeons and camps name must be shipped.
// Until the first horde is, this says which are still missing instead of
// passing in silence.
TEST(ShippedContent, FactionsAndBossesResolve) {
  const ShippedStructures& s = ShippedStructures::Get();
  // Sets, because several dungeons may share a faction or a boss and a missing one should be named
  // once.
  std::set<std::string> hordes, bosses;
  for (const DungeonDef& d : s.dungeons.defs) {
    hordes.insert(d.faction);
    bosses.insert(d.boss);
  }
  // The camps' factions ship a horde as well; the explorers' camps, village houses
  // and city guard posts hold only their garrison.
  for (const StructureTemplate& t : s.registry.templates)
    if (!t.faction.empty() && t.faction != "explorers" && t.faction != "villagers" && t.faction != "city_guards")
      hordes.insert(t.faction);
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  std::set<std::string> hordeIds, typeIds;
  // A file that can't be read, doesn't parse or isn't an object at its root adds no id and raises
  // no error here. If a dungeon needs it, it shows up below as missing.
  auto collect = [](const std::wstring& folder, std::set<std::string>& ids) {
    for (const std::wstring& path : ListFiles(folder, L"*.json")) {
      std::string text;
      data::JsonValue root;
      data::JsonError error;
      if (ReadFileText(path, text) && data::ParseJson(text, root, error) && root.IsObject())
        ids.insert(std::string(root.GetString("id", "")));
    }
  };
  collect(mods + L"\\horde\\hordes", hordeIds);
  // Bosses may be defined among the mobs or among the factions, so both folders fill one set.
  for (const wchar_t* folder : {L"\\mobs", L"\\factions"}) collect(mods + folder, typeIds);
  std::string missingHordes, missingBosses;
  bool anyBoss = false;
  for (const std::string& h : hordes)
    if (!hordeIds.count(h)) missingHordes += " horde/hordes:" + h;
  for (const std::string& b : bosses) {
    if (!typeIds.count(b))
      missingBosses += " boss:" + b;
    else
      anyBoss = true;
  }
  // GTEST_SKIP leaves the test at once, so the message carries both lists: the boss checks further
  // down are not reached.
  if (hordeIds.empty()) GTEST_SKIP() << "no hordes shipped yet; needed:" << missingHordes << missingBosses;
  // Checked before the skip for the bosses, so that a missing horde fails the test even while no
  // boss is there. Once a single needed boss is found, all of them are required.
  EXPECT_TRUE(missingHordes.empty()) << "missing:" << missingHordes;
  // The hordes and the dungeon bosses come in separately.
  if (!anyBoss) GTEST_SKIP() << "no dungeon bosses shipped yet; needed:" << missingBosses;
  EXPECT_TRUE(missingBosses.empty()) << "missing:" << missingBosses;
}

// The seed and 16 x 16-column area that a scan found holding a walled city,
// a village, roads and a dungeon.
constexpr uint32_t kWorldSeed = 5;
constexpr int32_t kAreaCX = 0, kAreaCZ = 80;  // columns; blocks (0, 2560) to (511, 3071)

using ColumnHash = uint64_t;

// Generates one column into fresh grids and reduces it to a single number, so that whole areas can
// be compared without keeping their blocks.
ColumnHash Generate(TerrainGenerator& gen, int32_t cx, int32_t cz) {
  testing::TestColumn c;
  for (int s = 0; s < 6; ++s) {
    c.grids[s]->columnX = cx;
    c.grids[s]->columnZ = cz;
  }
  GenerateColumn(gen, cx, cz, c.ptrs);
  uint64_t h = kFnv1a64Offset;
  // The hash so far is the start value for the next grid, so the result depends on the order of
  // the six grids as well as on their blocks.
  for (int s = 0; s < 6; ++s) h = Fnv1a64(c.grids[s]->blocks, sizeof c.grids[s]->blocks, h);
  return h;
}

// Lists the area row by row with x running fastest: index 17 is column (1, 81). The tests below
// use this index as the slot of a column's result.
std::vector<std::pair<int32_t, int32_t>> AreaColumns() {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t z = 0; z < 16; ++z)
    for (int32_t x = 0; x < 16; ++x) out.push_back({kAreaCX + x, kAreaCZ + z});
  return out;
}

// Pushes every cache past its limit, so the next miss of each empties it.
void StuffCaches(TerrainGenerator& gen) {
  // The settlement cells lie in the generator itself and the other four maps in its structure
  // caches, so both objects have to be filled.
  StructureCaches& c = CachesOf(gen);
  // Indexing a map with a new key inserts an empty entry. The loops include the limit itself, so a
  // limit of 4 would give five new entries, one more than allowed.
  for (uint64_t k = 0; k <= kSettlementCellCacheLimit; ++k) gen.settlementCells[0xDEAD000000000000ull + k];
  for (uint64_t k = 0; k <= kCityCacheLimit; ++k) c.cities[0xDEAD000000000000ull + k];
  for (uint64_t k = 0; k <= kDungeonCacheLimit; ++k) c.dungeons[0xDEAD000000000000ull + k];
  for (uint64_t k = 0; k <= kRoadRegionCacheLimit; ++k) c.roadRegions[0xDEAD000000000000ull + k];
  for (uint64_t k = 0; k <= kRoadPairCacheLimit; ++k) c.roadPairs[0xDEAD000000000000ull + k];
}

// Guards the choice of seed and area. If a change to the generation moved the city or the dungeon
// away, the comparison of hashes below would still pass, but over plainer ground than it is meant
// to cover.
TEST(StructureWorld, TheAreaHoldsEveryKindOfStructure) {
  TerrainGenerator gen = ShippedGenerator(kWorldSeed);
  StampersInstalled on;
  const int32_t x0 = kAreaCX * 32, z0 = kAreaCZ * 32;
  bool city = false, village = false, road = false;
  // Both ends are floored to regions of 2048 blocks. With z from 2560 to 3071 and x from 0 to 511
  // this visits the single region (0, 1). Its city may still lie outside the area, hence the test
  // of the plan's own position.
  for (int32_t rz = FloorDiv(z0, 2048); rz <= FloorDiv(z0 + 511, 2048); ++rz)
    for (int32_t rx = FloorDiv(x0, 2048); rx <= FloorDiv(x0 + 511, 2048); ++rx)
      if (auto c = CityPlan::Get(gen, rx, rz); c && c->x >= x0 && c->x < x0 + 512 && c->z >= z0 && c->z < z0 + 512)
        city = true;
  std::vector<SettlementPlacement> near;
  // Centre (256, 2816) and a reach of 256 span the 512 blocks of the area both ways.
  StructuresInArea(gen, x0 + 256, z0 + 256, 256, near);
  // A well among the placements is taken as the sign of a village; placements with a negative id
  // are passed over.
  for (const SettlementPlacement& p : near) village = village || (p.id >= 0 && p.tmpl->id == "well");
  // Plain division is enough here because the area starts at a multiple of 256 that isn't
  // negative. The regions are 10 and 11 in z, 0 and 1 in x.
  for (int32_t rz = z0 / 256; rz < (z0 + 512) / 256; ++rz)
    for (int32_t rx = x0 / 256; rx < (x0 + 512) / 256; ++rx) road = road || !RoadPath::ForRegion(gen, rx, rz).empty();
  std::vector<std::shared_ptr<const DungeonPlan>> plans;
  DungeonPlansInRange(gen, x0 + 256, z0 + 256, 256, plans);
  EXPECT_TRUE(city);
  EXPECT_TRUE(village);
  EXPECT_TRUE(road);
  EXPECT_FALSE(plans.empty());
}

TEST(StructureWorld, SameOnAnyThreadsOrderAndCaches) {
  // Declared outside the blocks below, so it outlives all the generators and the worker threads.
  StampersInstalled on;
  const auto columns = AreaColumns();
  std::vector<ColumnHash> one(columns.size());
  {
    TerrainGenerator gen = ShippedGenerator(kWorldSeed);
    // One generator in list order gives the reference that the two other runs are compared with.
    for (std::size_t i = 0; i < columns.size(); ++i) one[i] = Generate(gen, columns[i].first, columns[i].second);
  }
  // Three workers, each with its own generator, taking columns in turn.
  std::vector<ColumnHash> three(columns.size());
  {
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
      // w is captured by value because the loop goes on changing it while the thread runs. The
      // rest is captured by reference, which holds because the threads are joined before this
      // block ends.
      workers.emplace_back([&, w] {
        TerrainGenerator gen = ShippedGenerator(kWorldSeed);
        // Worker 0 takes columns 0, 3, 6 and so on, worker 1 takes 1, 4, 7. No two write the same
        // slot of the result, so no lock is needed.
        for (std::size_t i = static_cast<std::size_t>(w); i < columns.size(); i += 3)
          three[i] = Generate(gen, columns[i].first, columns[i].second);
      });
    }
    for (std::thread& t : workers) t.join();
  }
  // Shuffled, every cache pushed past its limit before each sixteenth column.
  std::vector<ColumnHash> shuffled(columns.size());
  {
    std::vector<std::size_t> order(columns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A fixed seed repeats the same order on each run with the same standard library, so a failure
    // can be reproduced.
    std::shuffle(order.begin(), order.end(), std::mt19937(20261213));
    TerrainGenerator gen = ShippedGenerator(kWorldSeed);
    for (std::size_t k = 0; k < order.size(); ++k) {
      // Also true for k = 0, so even the first column meets overfull caches. Over 256 columns this
      // happens 16 times.
      if (k % 16 == 0) StuffCaches(gen);
      // The result goes to the column's own index, not to its turn k, so it lines up with the
      // reference.
      shuffled[order[k]] = Generate(gen, columns[order[k]].first, columns[order[k]].second);
    }
  }
  std::size_t differ3 = 0, differS = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Differences are counted, so a failure reports one number instead of up to 256 separate
    // messages.
    differ3 += one[i] != three[i];
    differS += one[i] != shuffled[i];
  }
  EXPECT_EQ(differ3, 0u);
  EXPECT_EQ(differS, 0u);
}

bool Plant(uint8_t b) { return IsTrunkBlock(b) || IsLeafBlock(b) || IsSmallPlant(b); }

TEST(StructureWorld, NoPlantsOnRoadsOrBuildings) {
  StampersInstalled on;
  TerrainGenerator gen = ShippedGenerator(kWorldSeed);
  // Counts of the cells really examined. Without them the test would pass if no road or building
  // were found at all.
  int roadCells = 0, footprintCells = 0;
  for (const auto& [cx, cz] : AreaColumns()) {
    testing::TestColumn c;
    GenerateColumn(gen, cx, cz, c.ptrs);
    const int32_t ox = cx * 32, oz = cz * 32;
    std::vector<SettlementPlacement> placements;
    StructuresInArea(gen, ox + 16, oz + 16, 16, placements);
    // One region is enough: 256 is a multiple of 32, so a column never straddles two regions. The
    // generator isn't called again while this reference is in use.
    const auto& roads = RoadPath::ForRegion(gen, FloorDiv(ox, 256), FloorDiv(oz, 256));
    for (int32_t lz = 0; lz < 32; ++lz) {
      for (int32_t lx = 0; lx < 32; ++lx) {
        const int32_t x = ox + lx, z = oz + lz;
        // A building's footprint: nothing grows inside it but what the
        // template itself is made of.
        for (const SettlementPlacement& p : placements) {
          int32_t tx = 0, tz = 0;
          // Turns the world's x and z into the template's own coordinates; a false result means
          // the cell lies outside this building.
          if (p.id < 0 || !RotateTemplateCoords(p, x, z, tx, tz)) continue;
          ++footprintCells;
          // From the template's lowest layer to 12 blocks above p.y + sizeY, held below 192. With
          // p.y 70, floorY 1 and sizeY 8 that is y 69 to 89.
          for (int32_t y = p.y - p.tmpl->floorY; y < std::min(p.y + p.tmpl->sizeY + 12, 192); ++y) {
            const uint8_t b = c.At(lx, y, lz);
            const int32_t ty = y - p.y + p.tmpl->floorY;
            // In the same example y 69 is template layer 0 and y 76 is layer 7. Above that own is
            // 0, so a plant over the roof fails, while one inside passes if the template has the
            // same block there.
            const uint8_t own = ty >= 0 && ty < p.tmpl->sizeY ? p.tmpl->At(tx, ty, tz) : 0;
            if (Plant(b)) {
              EXPECT_EQ(b, own) << x << "," << y << "," << z << " in " << p.tmpl->id;
            }
          }
        }
        // A road cell: its paving has nothing growing on it.
        bool onRoad = false;
        // Measured from the middle of the cell to the road's line, hence the added halves.
        for (const auto& r : roads)
          onRoad = onRoad || DistanceToPolyline(*r, static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f) <= 2.5f;
        if (!onRoad) continue;
        for (int32_t y = 1; y < 190; ++y) {
          const uint8_t b = c.At(lx, y, lz);
          if (b != block::kCobblestone && b != block::kGravel && b != block::kPlanks) continue;
          // Paving counts as the surface with air or a plant above it. Accepting air alone would
          // skip the very cells where something grows on the road.
          if (c.At(lx, y + 1, lz) != block::kAir && !Plant(c.At(lx, y + 1, lz))) continue;
          ++roadCells;
          // Looks at the seven blocks over the paving, as leaves may hang above a road without
          // touching it.
          for (int32_t k = 1; k <= 7 && y + k < 192; ++k)
            EXPECT_FALSE(Plant(c.At(lx, y + k, lz))) << x << "," << y + k << "," << z << " over the road";
          // One surface for each cell: the scan goes upward and ends at the first that fits.
          break;
        }
      }
    }
  }
  EXPECT_GT(roadCells, 100);
  EXPECT_GT(footprintCells, 500);
}

}  // namespace
}  // namespace game

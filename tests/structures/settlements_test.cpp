// Settlement cells and walled cities over real terrain, with small made-up
// registries that switch single templates on and off: what a cell may hold,
// which ids its plots get, and what the queries over the cells answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/items/furniture.h"
#include "core/paths.h"
#include "structure_world.h"
#include "structures/cities.h"
#include "structures/settlements.h"
#include "structures/structure_caches.h"
#include "structures/structure_hash.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_settings.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

constexpr uint32_t kSeed = 5;
constexpr uint32_t kAllBiomes = 0x7FF;

StructureTemplate Tmpl(const std::string& id, int32_t w, int32_t h, int32_t d, uint32_t weight = 8,
                       uint8_t excluded = 0, std::string faction = "") {
  StructureTemplate t;
  t.id = id;
  t.sizeX = w;
  t.sizeY = h;
  t.sizeZ = d;
  t.floorY = 1;
  t.voxels.assign(static_cast<std::size_t>(w) * h * d, 0);
  t.biomeMask = kAllBiomes;
  t.weight = weight;
  t.excluded = excluded;
  t.maxSlope = 12;
  t.faction = std::move(faction);
  return t;
}

StructureRegistry Registry(std::vector<StructureTemplate> templates) {
  StructureRegistry r;
  r.templates = std::move(templates);
  return r;
}

// A generator of the seed with its own registry and settings, without a
// protected radius unless a test sets one.
struct Gen {
  StructureRegistry registry;
  GenerationSettings settings;
  TerrainGenerator gen;
  explicit Gen(StructureRegistry r, bool villages = true, bool structures = true, bool cities = false)
      : registry(std::move(r)) {
    settings.villages = villages;
    settings.structures = structures;
    settings.cities = cities;
    TerrainGenerator::Init(gen, kSeed);
    gen.structures = &registry;
    gen.settings = &settings;
    gen.cradleRadius = 0.0f;
  }
};

std::vector<SettlementPlacement> Cell(TerrainGenerator& gen, int32_t cx, int32_t cz) {
  std::vector<SettlementPlacement> out;
  SettlementCell::Build(gen, cx, cz, out);
  return out;
}

// The cells of a square that the scans walk, negative ones included.
template <typename Fn>
void EachCell(Fn&& fn) {
  for (int32_t cz = -10; cz < 10; ++cz)
    for (int32_t cx = -10; cx < 10; ++cx) fn(cx, cz);
}

// Whether the cell's site passes the village test and stands on village ground.
bool VillageSite(const TerrainGenerator& gen, int32_t cx, int32_t cz) {
  const uint32_t h = CellHash(cx, cz, 0x39269DC6u);
  if (h % 100u > 54u || CellHash(cx, cz, 0x61486587u) % 100u >= 28u) return false;
  ColumnSample s;
  SampleTerrainColumn(s, gen, cx * 160 + 48 + static_cast<int32_t>((h >> 8) & 63u),
                      cz * 160 + 48 + static_cast<int32_t>((h >> 16) & 63u));
  return s.baseBiome == 2 || s.baseBiome == 6 || s.baseBiome == 9;
}

bool SamePlacement(const SettlementPlacement& a, const SettlementPlacement& b) {
  return a.x == b.x && a.z == b.z && a.y == b.y && a.sizeX == b.sizeX && a.sizeZ == b.sizeZ &&
         a.rotation == b.rotation && a.id == b.id && a.tmpl->id == b.tmpl->id;
}

TEST(SettlementCells, VillageWhoseHousesAllFailFallsBackToTheSingleTemplate) {
  // Houses too tall to fit anywhere: the village keeps at most its well and
  // is dropped; the same site then gets the single template.
  std::vector<StructureTemplate> a = {Tmpl("well", 5, 4, 5, 0, 1)};
  for (const char* house :
       {"house_plains_small", "house_plains_large", "farm_plot", "market_stall", "cabin_snow", "house_desert"})
    a.push_back(Tmpl(house, 7, 200, 7, 0, 1));
  a.push_back(Tmpl("hut", 5, 6, 5));
  Gen withVillage(Registry(a));
  Gen hutOnly(Registry({Tmpl("hut", 5, 6, 5)}));
  int villageSites = 0, kept = 0;
  EachCell([&](int32_t cx, int32_t cz) {
    const auto got = Cell(withVillage.gen, cx, cz);
    const auto want = Cell(hutOnly.gen, cx, cz);
    ASSERT_EQ(got.size(), want.size()) << cx << "," << cz;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(SamePlacement(got[i], want[i])) << cx << "," << cz;
      EXPECT_EQ(got[i].tmpl->id, "hut");
    }
    if (VillageSite(withVillage.gen, cx, cz)) {
      ++villageSites;
      kept += got.empty() ? 0 : 1;
    }
  });
  EXPECT_GT(villageSites, 5);
  EXPECT_GT(kept, 0);
}

TEST(SettlementCells, VillageWithoutAWellKeepsTwoHousesFromIndexOne) {
  std::vector<StructureTemplate> t;
  for (const char* house :
       {"house_plains_small", "house_plains_large", "farm_plot", "market_stall", "cabin_snow", "house_desert"})
    t.push_back(Tmpl(house, 5, 6, 5, 0, 1));
  Gen g(Registry(t), true, false);
  int villages = 0;
  EachCell([&](int32_t cx, int32_t cz) {
    const auto cell = Cell(g.gen, cx, cz);
    if (!VillageSite(g.gen, cx, cz)) {
      // Structures off: cells failing the village test stay empty.
      EXPECT_TRUE(cell.empty()) << cx << "," << cz;
      return;
    }
    if (cell.empty()) return;
    ++villages;
    EXPECT_GE(cell.size(), 2u);
    const uint64_t key = MakeColumnKey(cx, cz);
    uint64_t last = 0;
    for (const SettlementPlacement& p : cell) {
      ASSERT_GE(p.id, 0);
      const uint64_t index = static_cast<uint64_t>(p.id) & 15u;
      EXPECT_GE(index, 1u);
      EXPECT_GT(index, last);
      last = index;
      EXPECT_EQ(static_cast<uint64_t>(p.id) >> 4, key & 0x07FFFFFFFFFFFFFFull);
    }
  });
  EXPECT_GT(villages, 0);
}

TEST(SettlementCells, WeightZeroAndTheProtectedRadius) {
  {
    Gen g(Registry({Tmpl("never", 5, 6, 5, 0), Tmpl("hut", 5, 6, 5)}), false);
    int huts = 0;
    EachCell([&](int32_t cx, int32_t cz) {
      for (const SettlementPlacement& p : Cell(g.gen, cx, cz)) {
        EXPECT_EQ(p.tmpl->id, "hut");
        ++huts;
      }
    });
    EXPECT_GT(huts, 20);
  }
  {
    // Inside the protected radius only the peaceful kinds stand.
    Gen g(Registry({Tmpl("camp", 5, 6, 5, 50, 0, "bandits"), Tmpl("post", 5, 6, 5, 1, 0, "explorers"),
                    Tmpl("farm", 5, 6, 5, 1, 0, "villagers"), Tmpl("hut", 5, 6, 5, 1)}),
          false);
    g.gen.cradleRadius = 1.0e6f;
    std::set<std::string> seen;
    EachCell([&](int32_t cx, int32_t cz) {
      for (const SettlementPlacement& p : Cell(g.gen, cx, cz)) seen.insert(p.tmpl->id);
    });
    EXPECT_EQ(seen.count("camp"), 0u);
    EXPECT_EQ(seen.size(), 3u);
    Gen only(Registry({Tmpl("camp", 5, 6, 5, 50, 0, "bandits")}), false);
    only.gen.cradleRadius = 1.0e6f;
    EachCell([&](int32_t cx, int32_t cz) { EXPECT_TRUE(Cell(only.gen, cx, cz).empty()); });
    only.gen.cradleRadius = 0.0f;
    int camps = 0;
    EachCell([&](int32_t cx, int32_t cz) { camps += static_cast<int>(Cell(only.gen, cx, cz).size()); });
    EXPECT_GT(camps, 0);
  }
}

// The ground under a footprint as the test reads it: the nine samples of
// its corners, edge middles and centre.
struct Ground {
  bool dry = true;  // no river over 0.08 and nothing below 65
  int32_t spread = 0, median = 0;
};

Ground GroundUnder(const TerrainGenerator& gen, int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ) {
  Ground g;
  std::vector<int32_t> heights;
  ColumnSample s;
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) {
      SampleTerrainColumn(s, gen, x + (sizeX - 1) * i / 2, z + (sizeZ - 1) * j / 2);
      g.dry = g.dry && s.water <= 0.08f && s.height >= 65;
      heights.push_back(s.height);
    }
  std::sort(heights.begin(), heights.end());
  g.spread = heights.back() - heights.front();
  g.median = heights[4];
  return g;
}

// A shipped building stands on ground as steep as its template allows and
// not a block steeper: for each, the first spots (two at most) of a walk
// over the hills whose nine ground samples rise exactly by its limit, and
// those that rise by one more.
TEST(SettlementCells, ABuildingFitsGroundAsSteepAsItsTemplateAllowsAndNoSteeper) {
  const TerrainGenerator gen = ShippedGenerator(kSeed);
  const StructureRegistry& registry = ShippedStructures::Get().registry;
  struct Case {
    const char* id;
    int32_t maxSlope;
  };
  const Case cases[] = {{"well", 6}, {"house_plains_small", 6}, {"ruin_small", 8}, {"waypost", 10}, {"ogre_cave", 16}};
  for (const Case& c : cases) {
    const StructureTemplate* t = StructureRegistry::Find(registry, c.id);
    ASSERT_NE(t, nullptr) << c.id;
    ASSERT_EQ(t->maxSlope, c.maxSlope) << c.id;
    int found[2] = {0, 0};  // spots at the limit, spots one above it
    for (int32_t k = 0; k < 40000 && (found[0] < 2 || found[1] < 2); ++k) {
      SettlementPlacement p;
      p.tmpl = t;
      p.rotation = static_cast<uint8_t>(k & 3);
      const bool odd = (k & 1) != 0;
      const int32_t sizeX = odd ? t->sizeZ : t->sizeX, sizeZ = odd ? t->sizeX : t->sizeZ;
      const int32_t cx = -6000 + 29 * (k % 400), cz = -6000 + 31 * (k / 400);
      const Ground g = GroundUnder(gen, cx - sizeX / 2, cz - sizeZ / 2, sizeX, sizeZ);
      if (!g.dry || g.median + t->sizeY >= 176) continue;
      const int over = g.spread - c.maxSlope;
      if ((over != 0 && over != 1) || found[over] == 2) continue;
      ++found[over];
      EXPECT_EQ(FitBuildingFootprint(gen, p, cx, cz), over == 0)
          << c.id << " at " << cx << "," << cz << " rising " << g.spread;
      EXPECT_EQ(p.x, cx - sizeX / 2) << c.id;
      EXPECT_EQ(p.sizeZ, sizeZ) << c.id;
      if (over == 0) {
        EXPECT_EQ(p.y, g.median) << c.id;
      }
    }
    EXPECT_GE(found[0], 1) << c.id << ": no spot at the limit";
    EXPECT_GE(found[1], 1) << c.id << ": no spot one block steeper";
  }
}

// Whatever the cells of a wide square hold, no settlement building of
// theirs, village house or single building, stands on ground steeper than
// its template allows; and some of them use all of it.
TEST(SettlementCells, NoPlacedBuildingStandsOnGroundSteeperThanItsTemplateAllows) {
  TerrainGenerator gen = ShippedGenerator(kSeed);
  int placed = 0, atTheLimit = 0;
  for (int32_t cz = -14; cz < 14; ++cz)
    for (int32_t cx = -14; cx < 14; ++cx)
      for (const SettlementPlacement& p : Cell(gen, cx, cz)) {
        if (p.id < 0 || p.tmpl->waterfront) continue;  // city plots and shore huts have rules of their own
        const Ground g = GroundUnder(gen, p.x, p.z, p.sizeX, p.sizeZ);
        EXPECT_TRUE(g.dry) << p.tmpl->id << " at " << p.x << "," << p.z;
        EXPECT_LE(g.spread, p.tmpl->maxSlope) << p.tmpl->id << " at " << p.x << "," << p.z;
        EXPECT_EQ(p.y, g.median) << p.tmpl->id;
        ++placed;
        atTheLimit += g.spread == p.tmpl->maxSlope;
      }
  EXPECT_GT(placed, 100);
  EXPECT_GT(atTheLimit, 0);
}

TEST(SettlementCells, NegativeCellsGetPositiveIdsAndSurviveTheCacheLimit) {
  TerrainGenerator gen = ShippedGenerator(kSeed);
  std::map<std::pair<int32_t, int32_t>, std::vector<SettlementPlacement>> first;
  int negative = 0;
  EachCell([&](int32_t cx, int32_t cz) {
    std::vector<SettlementPlacement> out;
    SettlementCell::Get(gen, cx, cz, out);
    for (const SettlementPlacement& p : out) {
      if (p.id < 0) continue;  // a city plot
      EXPECT_EQ(static_cast<uint64_t>(p.id) >> 4, MakeColumnKey(cx, cz) & 0x07FFFFFFFFFFFFFFull);
      negative += cx < 0 ? 1 : 0;
    }
    first[{cx, cz}] = out;
  });
  EXPECT_GT(negative, 0);
  for (uint64_t k = 0; k <= kSettlementCellCacheLimit; ++k) gen.settlementCells[0xBEEF000000000000ull + k];
  // The next miss empties the whole cache.
  std::vector<SettlementPlacement> far;
  SettlementCell::Get(gen, 5000, 5000, far);
  EXPECT_EQ(gen.settlementCells.size(), 1u);
  for (const auto& [cell, want] : first) {
    std::vector<SettlementPlacement> again;
    SettlementCell::Get(gen, cell.first, cell.second, again);
    ASSERT_EQ(again.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(SamePlacement(again[i], want[i]));
  }
  EXPECT_LE(gen.settlementCells.size(), first.size() + 1);
}

// A village of the shipped content in seed 5, found by a scan.
bool FindVillage(TerrainGenerator& gen, int32_t& cellX, int32_t& cellZ, SettlementPlacement& well) {
  for (int32_t cz = -10; cz < 10; ++cz) {
    for (int32_t cx = -10; cx < 10; ++cx) {
      const std::vector<SettlementPlacement>& cell = SettlementCell::Cached(gen, cx, cz);
      if (cell.size() < 2 || cell[0].id < 0 || cell[0].tmpl->id != "well") continue;
      cellX = cx;
      cellZ = cz;
      well = cell[0];
      return true;
    }
  }
  return false;
}

// A counter or board stamped in a settlement stands on as many blocks as
// the same piece placed by a hero: the shipped piece's size, which its model
// fills.
void ExpectStampedAsTheShippedPiece(const CityService& service) {
  static const FurnitureCatalog catalog = [] {
    FurnitureCatalog c;
    data::ProblemList problems;
    LoadFurniture(c, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/furniture"), problems);
    return c;
  }();
  const auto piece = std::find_if(catalog.pieces.begin(), catalog.pieces.end(),
                                  [&](const FurniturePiece& p) { return p.id == service.kind; });
  ASSERT_NE(piece, catalog.pieces.end()) << service.kind;
  EXPECT_EQ(service.width, piece->size[0]) << service.kind;
  EXPECT_EQ(service.depth, piece->size[1]) << service.kind;
  EXPECT_EQ(service.height, piece->size[2]) << service.kind;
}

TEST(SettlementQueries, VillageWellHasACounterInFrontAndABoardBehind) {
  TerrainGenerator gen = ShippedGenerator(kSeed);
  int32_t cellX = 0, cellZ = 0;
  SettlementPlacement well;
  ASSERT_TRUE(FindVillage(gen, cellX, cellZ, well));
  const int32_t hw = well.tmpl->sizeX / 2, D = well.tmpl->sizeZ;
  int32_t counter[3], board[3];
  StructureTemplate::Rotate(well, hw, 0, 0, counter[0], counter[1], counter[2]);
  StructureTemplate::Rotate(well, hw, 0, D - 1, board[0], board[1], board[2]);
  std::vector<CityService> out;
  SettlementCountersInColumn(gen, well.x + well.sizeX / 2, well.z + well.sizeZ / 2, 20, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_STREQ(out[0].kind, "merchant_counter");
  EXPECT_EQ(out[0].x, counter[0]);
  EXPECT_EQ(out[0].z, counter[2]);
  EXPECT_EQ(out[0].y, well.y + 1);
  EXPECT_EQ(out[0].facing, (2 - well.rotation) & 3);
  EXPECT_STREQ(out[1].kind, "bounty_board");
  EXPECT_EQ(out[1].x, board[0]);
  EXPECT_EQ(out[1].z, board[2]);
  EXPECT_EQ(out[1].facing, (0 - well.rotation) & 3);
  for (const CityService& service : out) ExpectStampedAsTheShippedPiece(service);

  // A query square that holds the counter only when grown by one block, and
  // the board not at all: only the counter.
  const int32_t r = 16;
  const int32_t ux = (board[0] > counter[0]) - (board[0] < counter[0]);
  const int32_t uz = (board[2] > counter[2]) - (board[2] < counter[2]);
  ASSERT_EQ(std::abs(ux) + std::abs(uz), 1);
  out.clear();
  SettlementCountersInColumn(gen, counter[0] - ux * (r + 1), counter[2] - uz * (r + 1), r, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_STREQ(out[0].kind, "merchant_counter");
}

TEST(SettlementQueries, ARandomWellHasNoMarket) {
  Gen g(Registry({Tmpl("well", 5, 4, 5)}), false);
  int wells = 0;
  EachCell([&](int32_t cx, int32_t cz) {
    const std::vector<SettlementPlacement>& cell = SettlementCell::Cached(g.gen, cx, cz);
    if (cell.empty()) return;
    ++wells;
    std::vector<CityService> out;
    SettlementCountersInColumn(g.gen, cell[0].x + 2, cell[0].z + 2, 20, out);
    EXPECT_TRUE(out.empty());
  });
  EXPECT_GT(wells, 0);
}

TEST(SettlementQueries, OwnCellOnlyAndTheFarEdgeOfTheArea) {
  TerrainGenerator gen = ShippedGenerator(kSeed);
  int checked = 0;
  EachCell([&](int32_t cx, int32_t cz) {
    for (const SettlementPlacement& p : SettlementCell::Cached(gen, cx, cz)) {
      if (p.id < 0) continue;
      // Radius 0 finds the plot from its corner to one block past its far edges.
      for (const auto& [x, z, found] : {std::tuple{p.x, p.z, true}, std::tuple{p.x + p.sizeX, p.z + p.sizeZ, true},
                                        std::tuple{p.x - 1, p.z, false}, std::tuple{p.x + p.sizeX + 1, p.z, false}}) {
        std::vector<SettlementPlacement> out;
        StructuresInArea(gen, x, z, 0, out);
        bool hit = false;
        for (const SettlementPlacement& q : out) hit = hit || q.id == p.id;
        EXPECT_EQ(hit, found) << x << "," << z;
      }
      // Grown far enough to reach the cell west of it, the plot is still
      // not found from there: only the point's own cell counts.
      const int32_t x = cx * 160 - 1, z = p.z;
      const int32_t margin = p.x - x + 1;
      bool neighbour = false;
      for (const SettlementPlacement& q : SettlementCell::Cached(gen, cx - 1, cz))
        neighbour = neighbour || (q.x - margin <= x && x < q.x + q.sizeX + margin && q.z - margin <= z &&
                                  z < q.z + q.sizeZ + margin);
      const auto city = CityPlan::Get(gen, FloorDiv(x, 2048), FloorDiv(z, 2048));
      if (neighbour || city) continue;
      EXPECT_TRUE(SettlementCell::IsInside(gen, p.x, p.z, 0));
      EXPECT_FALSE(SettlementCell::IsInside(gen, x, z, margin)) << cx << "," << cz;
      ++checked;
    }
  });
  EXPECT_GT(checked, 10);
}

// The cities of the shipped content over a square of regions.
std::vector<std::shared_ptr<const CityPlan>> Cities(TerrainGenerator& gen, int32_t n) {
  std::vector<std::shared_ptr<const CityPlan>> out;
  for (int32_t rz = -n; rz < n; ++rz)
    for (int32_t rx = -n; rx < n; ++rx)
      if (auto c = CityPlan::Get(gen, rx, rz)) out.push_back(c);
  return out;
}

TEST(CityPlans, CentresIdsAndPlots) {
  TerrainGenerator gen = ShippedGenerator(kSeed);
  const auto cities = Cities(gen, 3);
  ASSERT_GE(cities.size(), 3u);
  // Regions without a city are remembered as such.
  EXPECT_EQ(CachesOf(gen).cities.size(), 36u);
  std::set<uint8_t> climates;
  for (const auto& c : cities) {
    const int32_t rx = FloorDiv(c->x, 2048), rz = FloorDiv(c->z, 2048);
    EXPECT_GE(c->x - rx * 2048, 160);
    EXPECT_LE(c->x - rx * 2048, 1887);
    EXPECT_GE(c->z - rz * 2048, 160);
    EXPECT_LE(c->z - rz * 2048, 1887);
    climates.insert(c->climate);
    EXPECT_LE(c->plots.size(), 43u);
    for (std::size_t i = 0; i < c->plots.size(); ++i) {
      EXPECT_LT(c->plots[i].id, 0);
      EXPECT_EQ(static_cast<uint64_t>(c->plots[i].id), c->idBase | i);
    }
    // The manors stand centred at (+-39, 32) in place of two plots each.
    std::map<std::pair<int32_t, int32_t>, std::string> centres;
    for (const SettlementPlacement& p : c->plots)
      centres[{p.x + p.sizeX / 2 - c->x, p.z + p.sizeZ / 2 - c->z}] = p.tmpl->id;
    for (int32_t T : {-1, 1}) {
      EXPECT_EQ((centres[{39 * T, 32}].rfind("city_manor_", 0)), 0u);
      EXPECT_EQ(centres.count({39 * T, 25}), 0u);
      EXPECT_EQ(centres.count({39 * T, 39}), 0u);
    }
    EXPECT_EQ((centres[{-39, -39}]), "city_tower");
    EXPECT_TRUE(c->hasTower);
    EXPECT_EQ(c->services.size(), 5u);
    for (const CityService& service : c->services) ExpectStampedAsTheShippedPiece(service);
    EXPECT_EQ(c->guardPoints.size(), 10u);
  }
  EXPECT_GE(climates.size(), 1u);
  // Radius 0 finds the cities within 60 blocks of the point on both axes.
  for (const auto& c : cities) {
    for (const auto& [dx, dz, found] :
         {std::tuple{60, -60, true}, std::tuple{61, 0, false}, std::tuple{0, -61, false}, std::tuple{-60, 60, true}}) {
      std::vector<std::shared_ptr<const CityPlan>> near;
      CitiesNear(gen, c->x + dx, c->z + dz, 0, near);
      bool hit = false;
      for (const auto& n : near) hit = hit || n == c;
      EXPECT_EQ(hit, found) << dx << "," << dz;
    }
  }
}

TEST(CityPlans, WithoutTheTowerItsPlotIsAHouse) {
  const ShippedStructures& shipped = ShippedStructures::Get();
  std::vector<StructureTemplate> t;
  for (const StructureTemplate& s : shipped.registry.templates)
    if (s.id != "city_tower") t.push_back(s);
  Gen g(Registry(t), true, true, true);
  TerrainGenerator full = ShippedGenerator(kSeed);
  const auto cities = Cities(g.gen, 3);
  ASSERT_FALSE(cities.empty());
  std::map<std::string, int> plainsHouses;
  for (const auto& c : cities) {
    EXPECT_FALSE(c->hasTower);
    // The same ground: the same centre as with the whole content.
    const auto same = CityPlan::Get(full, FloorDiv(c->x, 2048), FloorDiv(c->z, 2048));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->x, c->x);
    EXPECT_EQ(same->z, c->z);
    for (const SettlementPlacement& p : c->plots) {
      if (p.x + p.sizeX / 2 - c->x == -39 && p.z + p.sizeZ / 2 - c->z == -39) {
        const std::string& id = p.tmpl->id;
        EXPECT_TRUE(id.find("house") != std::string::npos || id == "cabin_snow") << id;
      }
      if (c->climate == 2) ++plainsHouses[p.tmpl->id];
    }
  }
  if (!plainsHouses.empty()) {
    EXPECT_GT(plainsHouses["house_plains_small"], plainsHouses["city_house_plains"]);
    EXPECT_EQ(plainsHouses.count("house_desert"), 0u);
  }
}

TEST(SettlementCells, CellsBesideACityHoldOnlyItsPlots) {
  TerrainGenerator gen = ShippedGenerator(kSeed);
  const auto cities = Cities(gen, 2);
  ASSERT_FALSE(cities.empty());
  for (const auto& c : cities) {
    std::size_t plots = 0;
    for (int32_t cz = FloorDiv(c->z - 68, 160); cz <= FloorDiv(c->z + 68, 160); ++cz) {
      for (int32_t cx = FloorDiv(c->x - 68, 160); cx <= FloorDiv(c->x + 68, 160); ++cx) {
        for (const SettlementPlacement& p : Cell(gen, cx, cz)) {
          EXPECT_LT(p.id, 0);
          EXPECT_EQ(FloorDiv(p.x, 160), cx);
          EXPECT_EQ(FloorDiv(p.z, 160), cz);
          ++plots;
        }
      }
    }
    EXPECT_EQ(plots, c->plots.size());
  }
}

}  // namespace
}  // namespace game

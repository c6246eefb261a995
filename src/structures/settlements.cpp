/*
 * Decides what stands in each 160-block settlement cell and answers where those buildings and
 * their counters are. SettlementCell::Build tries the plots of a near city first, then a village,
 * then a single building, and a city close by claims the cell even when none of its plots falls
 * into it. Choices come from hashes of the cell's coordinates, with a salt for each purpose, and
 * sites are judged by sampling the terrain generator, not by blocks already placed. The queries in
 * the second half read the cells through SettlementCell::Cached and filter by position.
 */
#include "structures/settlements.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "structures/stampers.h"
#include "structures/structure_hash.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/terrain.h"
#include "structures/cities.h"

namespace game {

namespace {

constexpr int32_t kCell = kSettlementCellSize;

// Per-thread scratch lists of the queries, emptied before each use.
thread_local std::vector<std::shared_ptr<const CityPlan>> tSettlementCities;

// Village reads these lists by position with counts written out there, 5 for this one and 4 for
// the other two, so a list that changes in length needs its count changed as well. An entry named
// twice gets two places in the ring.
constexpr std::string_view kPlainsVillage[] = {"house_plains_small", "house_plains_large", "farm_plot",
                                               "house_plains_small", "market_stall"};
constexpr std::string_view kSnowyVillage[] = {"cabin_snow", "cabin_snow", "market_stall", "cabin_snow"};
constexpr std::string_view kDesertVillage[] = {"house_desert", "market_stall", "house_desert", "house_desert"};

// The shift leaves room for 16 indices per cell, and the mask clears the sign bit so that an id
// made here is never negative. A village uses 0 for its well and 1 to 5 for its houses.
int64_t PlacementId(int32_t cellX, int32_t cellZ, uint32_t index) {
  return static_cast<int64_t>(((MakeColumnKey(cellX, cellZ) << 4) + index) & 0x7FFFFFFFFFFFFFFFull);
}

SettlementPlacement MakePlacement(const StructureTemplate* t, uint8_t rotation, int64_t id) {
  SettlementPlacement p;
  p.tmpl = t;
  p.rotation = rotation;
  p.id = id;
  return p;
}

// Odd quarter turns swap the sides: a template of 7 by 11 covers 11 by 7 at rotation 1. Has to be
// called again after each change of rotation.
void FootprintSizes(SettlementPlacement& p) {
  const bool odd = (p.rotation & 1) != 0;
  p.sizeX = odd ? p.tmpl->sizeZ : p.tmpl->sizeX;
  p.sizeZ = odd ? p.tmpl->sizeX : p.tmpl->sizeZ;
}

// The plots of the cities whose square, grown by 68, reaches the cell;
// false when no city is near.
bool CityPlots(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, std::vector<SettlementPlacement>& out) {
  const int32_t x0 = cellX * kCell, z0 = cellZ * kCell;
  bool near = false;
  // 227 is 159 + 68, the cell's far edge plus the reach of a city, so neighbouring regions whose
  // city could touch the cell are asked too.
  for (int32_t rz = FloorDiv(z0 - 68, kCityRegion); rz <= FloorDiv(z0 + 227, kCityRegion); ++rz) {
    for (int32_t rx = FloorDiv(x0 - 68, kCityRegion); rx <= FloorDiv(x0 + 227, kCityRegion); ++rx) {
      std::shared_ptr<const CityPlan> city = CityPlan::Get(gen, rx, rz);
      if (!city || city->x + 68 < x0 || city->x - 68 > x0 + 159 || city->z + 68 < z0 || city->z - 68 > z0 + 159) {
        continue;
      }
      // Set before the plots are looked at, so the land around a city stays free of villages and
      // lone buildings.
      near = true;
      for (const SettlementPlacement& p : city->plots) {
        // A plot belongs to the cell that holds its lowest corner, so it isn't listed twice when
        // it spans two cells.
        if (FloorDiv(p.x, kCell) == cellX && FloorDiv(p.z, kCell) == cellZ) out.push_back(p);
      }
    }
  }
  return near;
}

// A well with a ring of houses; false (and nothing appended) unless at
// least two of them fit.
bool Village(TerrainGenerator& gen, const StructureRegistry& reg, int32_t cellX, int32_t cellZ, int32_t sx, int32_t sz,
             uint8_t biome, std::vector<SettlementPlacement>& out) {
  const std::string_view* list = kPlainsVillage;
  uint32_t n = 5;
  if (biome == 6) {
    list = kSnowyVillage;
    n = 4;
  } else if (biome == 9) {
    list = kDesertVillage;
    n = 4;
  }
  const std::size_t mark = out.size();
  if (const StructureTemplate* well = StructureRegistry::Find(reg, "well")) {
    SettlementPlacement p = MakePlacement(well, static_cast<uint8_t>(CellHash(cellX, cellZ, 0x8A006F4Cu) & 3u),
                                          PlacementId(cellX, cellZ, 0));
    // A well that doesn't fit doesn't end the village; two houses are enough.
    if (FitBuildingFootprint(gen, p, sx, sz)) out.push_back(p);
  }
  const float a0 = static_cast<float>(CellHash(cellX, cellZ, 0xF22A370Du) % 628u) / 100.0f;
  for (uint32_t i = 1; i <= n; ++i) {
    const StructureTemplate* t = StructureRegistry::Find(reg, list[i - 1]);
    if (t == nullptr) continue;
    const float angle = static_cast<float>(i - 1) * 6.2831855f / static_cast<float>(n) + a0;
    const float c = std::cos(angle), s = std::sin(angle);
    const uint32_t salt = (i * 0xD8163841u + 0x2AB0CFDFu) ^ 0xD89AF8D2u;
    const float r = static_cast<float>(22u + CellHash(cellX, cellZ, salt) % 5u);
    const int32_t hx = sx + static_cast<int32_t>(std::lround(r * c));
    const int32_t hz = sz + static_cast<int32_t>(std::lround(r * s));
    // Each house turns its front toward the well.
    uint8_t rotation = 0;
    // The larger part of the direction decides: a house on the +x side gets 1, on -x 3, on +z 2,
    // on -z 0. Equal parts count as z.
    if (std::fabs(c) > std::fabs(s)) {
      rotation = c < 0.0f ? 3 : 1;
    } else {
      rotation = s >= 0.0f ? 2 : 0;
    }
    SettlementPlacement p = MakePlacement(t, rotation, PlacementId(cellX, cellZ, i));
    if (FitBuildingFootprint(gen, p, hx, hz)) out.push_back(p);
  }
  if (out.size() - mark >= 2) return true;
  out.resize(mark);
  return false;
}

// Not the opposite of Water: dry ground above 70 is neither, so a high bank is refused as a shore.
bool Land(const ColumnSample& s) { return s.height > 64 && s.height <= 70 && s.water <= 0.3f; }
bool Water(const ColumnSample& s) { return s.height <= 64 || s.water > 0.3f; }

// A waterfront building looks for a shore along its own depth axis.
bool FitShore(const TerrainGenerator& gen, SettlementPlacement& p, int32_t sx, int32_t sz) {
  static constexpr int32_t kStep[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  const StructureTemplate& t = *p.tmpl;
  const uint8_t rotation = p.rotation;
  ColumnSample back, third, front;
  // Starts one quarter turn past the given rotation and comes to the given one last, with seven
  // offsets from -12 to 12 for each, 28 tries in all.
  for (int32_t k = 1; k <= 4; ++k) {
    const uint8_t q = static_cast<uint8_t>((rotation + k) & 3);
    for (int32_t o = -12; o <= 12; o += 4) {
      p.rotation = q;
      FootprintSizes(p);
      p.x = sx + kStep[q][0] * o - p.sizeX / 2;
      p.z = sz + kStep[q][1] * o - p.sizeZ / 2;
      int32_t wx = 0, wy = 0, wz = 0;
      StructureTemplate::Rotate(p, t.sizeX / 2, 0, t.sizeZ - 1, wx, wy, wz);
      SampleTerrainColumn(back, gen, wx, wz);
      if (!Land(back)) continue;
      // With sizeZ 12, the samples at local z 4 and 0 must be water while the one at 11 was land,
      // so the front third reaches out from the shore.
      StructureTemplate::Rotate(p, t.sizeX / 2, 0, t.sizeZ / 3, wx, wy, wz);
      SampleTerrainColumn(third, gen, wx, wz);
      StructureTemplate::Rotate(p, t.sizeX / 2, 0, 0, wx, wy, wz);
      SampleTerrainColumn(front, gen, wx, wz);
      if (!Water(front) || !Water(third)) continue;
      p.y = std::max(back.height, 65);
      return true;
    }
  }
  return false;
}

void SingleTemplate(TerrainGenerator& gen, const StructureRegistry& reg, int32_t cellX, int32_t cellZ, int32_t sx,
                    int32_t sz, uint8_t biome, std::vector<SettlementPlacement>& out) {
  const float dx = static_cast<float>(sx) - static_cast<float>(gen.centreX);
  const float dz = static_cast<float>(sz) - static_cast<float>(gen.centreZ);
  // Near the world's centre only the peaceful kinds stand.
  const bool cradle = dx * dx + dz * dz < gen.cradleRadius * gen.cradleRadius;
  auto candidate = [&](const StructureTemplate& t) {
    if (((t.biomeMask >> biome) & 1u) == 0 || t.excluded) return false;
    return !cradle || t.faction.empty() || t.faction == "explorers" || t.faction == "villagers";
  };
  uint32_t total = 0;
  for (const StructureTemplate& t : reg.templates)
    if (candidate(t)) total += t.weight;
  if (total == 0) return;
  // A weighted draw: with weights 3, 0 and 5 the total is 8, and r = 4 passes the first, leaving
  // 1, which falls within the 5. Both loops use the same candidate test, so the total matches the
  // walk.
  uint32_t r = CellHash(cellX, cellZ, 0x49722D44u) % total;
  const StructureTemplate* chosen = nullptr;
  for (const StructureTemplate& t : reg.templates) {
    if (!candidate(t) || t.weight == 0) continue;
    if (r < t.weight) {
      chosen = &t;
      break;
    }
    r -= t.weight;
  }
  if (chosen == nullptr) return;
  SettlementPlacement p = MakePlacement(chosen, static_cast<uint8_t>(CellHash(cellX, cellZ, 0xB165F505u) & 3u),
                                        PlacementId(cellX, cellZ, 0));
  const bool fits = chosen->waterfront ? FitShore(gen, p, sx, sz) : FitBuildingFootprint(gen, p, sx, sz);
  if (fits) out.push_back(p);
}

bool InFootprint(const SettlementPlacement& p, int32_t x, int32_t z, int32_t margin) {
  return p.x - margin <= x && x < p.x + p.sizeX + margin && p.z - margin <= z && z < p.z + p.sizeZ + margin;
}

// The city of the point's own region and the placements of its own cell.
bool InsideOwnCellOrCity(TerrainGenerator& gen, int32_t x, int32_t z, int32_t cityReach, int32_t margin) {
  const std::shared_ptr<const CityPlan> city = CityPlan::Get(gen, FloorDiv(x, kCityRegion), FloorDiv(z, kCityRegion));
  if (city && std::abs(x - city->x) < cityReach && std::abs(z - city->z) < cityReach) return true;
  for (const SettlementPlacement& p : SettlementCell::Cached(gen, FloorDiv(x, kCell), FloorDiv(z, kCell))) {
    if (InFootprint(p, x, z, margin)) return true;
  }
  return false;
}

bool WithinSquare(int32_t px, int32_t pz, int32_t x, int32_t z, int32_t reach) {
  return px >= x - reach && px <= x + reach && pz >= z - reach && pz <= z + reach;
}

}  // namespace

// Samples nine points, three by three from corner to corner; sizeX 9 gives offsets 0, 4 and 8. One
// wet or low sample refuses the site. On failure p keeps the tried position, so callers must drop
// it.
bool FitBuildingFootprint(const TerrainGenerator& gen, SettlementPlacement& p, int32_t cx, int32_t cz) {
  FootprintSizes(p);
  p.x = cx - p.sizeX / 2;
  p.z = cz - p.sizeZ / 2;
  int32_t heights[9];
  ColumnSample s;
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i) {
      SampleTerrainColumn(s, gen, p.x + ((p.sizeX - 1) * i) / 2, p.z + ((p.sizeZ - 1) * j) / 2);
      if (s.water > 0.08f || s.height < 65) return false;
      heights[j * 3 + i] = s.height;
    }
  }
  std::sort(heights, heights + 9);
  if (heights[8] - heights[0] > p.tmpl->maxSlope) return false;
  // The median of the nine, so one bump or dip doesn't set the floor's height.
  p.y = heights[4];
  if (p.y - p.tmpl->floorY < 9) return false;
  return p.y + p.tmpl->sizeY < 176;
}

void SettlementCell::Build(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, std::vector<SettlementPlacement>& out) {
  const StructureRegistry& reg = RegistryOf(gen);
  if (reg.templates.empty()) return;
  if (CityPlots(gen, cellX, cellZ, out)) return;
  const uint32_t h = CellHash(cellX, cellZ, 0x39269DC6u);
  if (h % 100u > 54u) return;
  // The site lies 48 to 111 blocks into the cell, so the houses of a village ring, at most 26
  // away, are centred at least 22 blocks inside its edges.
  const int32_t sx = cellX * kCell + 48 + static_cast<int32_t>((h >> 8) & 63u);
  const int32_t sz = cellZ * kCell + 48 + static_cast<int32_t>((h >> 16) & 63u);
  ColumnSample s;
  SampleTerrainColumn(s, gen, sx, sz);
  const uint8_t b = s.baseBiome;
  if (b == 0 || b == 7) return;
  const GenerationSettings& settings = gen.Settings();
  // Village is tested last because it appends to out as it goes; when it returns false nothing is
  // left behind and the cell may still get a single building.
  if (settings.villages && CellHash(cellX, cellZ, 0x61486587u) % 100u < 28u && (b == 2 || b == 6 || b == 9) &&
      Village(gen, reg, cellX, cellZ, sx, sz, b, out)) {
    return;
  }
  if (settings.structures) SingleTemplate(gen, reg, cellX, cellZ, sx, sz, b, out);
}

const std::vector<SettlementPlacement>& SettlementCell::Cached(TerrainGenerator& gen, int32_t cellX, int32_t cellZ) {
  return SettlementCellPlacements(TheStructureStampers(), gen, cellX, cellZ);
}

void SettlementCell::Get(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, std::vector<SettlementPlacement>& out) {
  const std::vector<SettlementPlacement>& cell = Cached(gen, cellX, cellZ);
  out.insert(out.end(), cell.begin(), cell.end());
}

// Near is the same test with margin 6, since 6 + 61 = 67.
bool SettlementCell::IsInside(TerrainGenerator& gen, int32_t x, int32_t z, int32_t margin) {
  return InsideOwnCellOrCity(gen, x, z, margin + 61, margin);
}

bool SettlementCell::Near(TerrainGenerator& gen, int32_t x, int32_t z) { return InsideOwnCellOrCity(gen, x, z, 67, 6); }

void StructuresInArea(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                      std::vector<SettlementPlacement>& out) {
  for (int32_t cz = FloorDiv(z - radius, kCell); cz <= FloorDiv(z + radius, kCell); ++cz) {
    for (int32_t cx = FloorDiv(x - radius, kCell); cx <= FloorDiv(x + radius, kCell); ++cx) {
      for (const SettlementPlacement& p : SettlementCell::Cached(gen, cx, cz)) {
        if (p.x <= x + radius && x - radius <= p.x + p.sizeX && p.z <= z + radius && z - radius <= p.z + p.sizeZ) {
          out.push_back(p);
        }
      }
    }
  }
}

// Takes a city's services from its plan, but works out those of a village from its well: a
// merchant counter at the middle of one edge and a bounty board at the middle of the opposite
// edge. Appends to out.
void SettlementCountersInColumn(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                                std::vector<CityService>& out) {
  tSettlementCities.clear();
  CitiesNear(gen, x, z, radius, tSettlementCities);
  for (const auto& city : tSettlementCities) {
    for (const CityService& s : city->services)
      if (WithinSquare(s.x, s.z, x, z, radius + 1)) out.push_back(s);
  }
  for (int32_t cz = FloorDiv(z - radius, kCell); cz <= FloorDiv(z + radius, kCell); ++cz) {
    for (int32_t cx = FloorDiv(x - radius, kCell); cx <= FloorDiv(x + radius, kCell); ++cx) {
      const std::vector<SettlementPlacement>& cell = SettlementCell::Cached(gen, cx, cz);
      // A lone well chosen at random has no market.
      if (cell.size() < 2) continue;
      for (const SettlementPlacement& p : cell) {
        if (p.id < 0 || p.tmpl->id != "well") continue;
        const int32_t hw = p.tmpl->sizeX / 2;
        const uint8_t r = p.rotation & 3;
        const int32_t yc = p.y + 1;
        int32_t wx = 0, wy = 0, wz = 0;
        StructureTemplate::Rotate(p, hw, 0, 0, wx, wy, wz);
        if (WithinSquare(wx, wz, x, z, radius + 1)) {
          // The turn given here and the board's (0 - r) & 3 stay two quarter turns apart. The mask
          // folds a negative difference back into 0 to 3, so r = 3 gives -1 and then 3.
          out.push_back({"merchant_counter", wx, yc, wz, static_cast<uint8_t>((2 - r) & 3), 2, 1, 2, 0, ""});
        }
        StructureTemplate::Rotate(p, hw, 0, p.tmpl->sizeZ - 1, wx, wy, wz);
        if (WithinSquare(wx, wz, x, z, radius)) {
          out.push_back({"bounty_board", wx, yc, wz, static_cast<uint8_t>((0 - r) & 3), 1, 1, 2, 0, ""});
        }
      }
    }
  }
}

}  // namespace game

/*
 * Plans at most one city per region of the world and hands out shared, read-only plans. Build
 * tries centres hashed from the region's coordinates until one has level, dry ground, then lays
 * the well, the grid of lots, the services and the guard posts. These share one counter that
 * numbers the plots, so the order of the calls decides the ids. CityPlan::Get keeps each answer in
 * the generator's cache, and CitiesNear asks it for every region within reach of a point.
 */
#include "structures/cities.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "structures/structure_caches.h"
#include "structures/structure_hash.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// Only the first houseCount names may be picked; the others are empty filling.
struct ClimateNames {
  uint8_t climate;
  std::string_view houses[3];
  uint32_t houseCount;
  std::string_view manor;
};
// These climates are the very ones TryCentre lets through, so a new one has to be added in both
// places. The first entry also serves any climate not listed.
constexpr ClimateNames kClimates[] = {
    {2, {"house_plains_small", "city_house_plains", "house_plains_small"}, 3, "city_manor_plains"},
    {6, {"cabin_snow", "city_house_snowy", ""}, 2, "city_manor_snowy"},
    {9, {"house_desert", "city_house_desert", ""}, 2, "city_manor_desert"},
};

const ClimateNames& NamesOf(uint8_t climate) {
  for (const ClimateNames& c : kClimates)
    if (c.climate == climate) return c;
  return kClimates[0];
}

// A centre with level ground of one base biome all around; the city's
// height, or -1.
int32_t TryCentre(const TerrainGenerator& gen, int32_t cx, int32_t cz, uint8_t& biome) {
  ColumnSample s;
  SampleTerrainColumn(s, gen, cx, cz);
  biome = s.baseBiome;
  // The centre is judged first, which spares the 25 samples below when its biome, void or lava
  // already rules it out.
  if ((biome != 2 && biome != 6 && biome != 9) || s.voidMask > 0.0f || s.lavaMask > 0.0f) return -1;
  // Five by five samples, 26 apart, spanning 104 blocks each way.
  static constexpr int32_t kOffsets[5] = {-52, -26, 0, 26, 52};
  int32_t heights[25];
  int n = 0;
  for (int32_t dz : kOffsets) {
    for (int32_t dx : kOffsets) {
      SampleTerrainColumn(s, gen, cx + dx, cz + dz);
      if (s.water > 0.08f || s.height <= 65 || s.baseBiome != biome || s.voidMask > 0.1f) return -1;
      heights[n++] = s.height;
    }
  }
  // Sorting gives both the spread and the median. Heights from 70 to 92 pass with a spread of 22,
  // and 70 to 93 fail. The median, entry 12 of 25, becomes the city's height, so a few odd columns
  // don't shift it.
  std::sort(heights, heights + 25);
  if (heights[24] - heights[0] > 22) return -1;
  return heights[12] > 143 ? -1 : heights[12];
}

void AppendPlot(CityPlan& city, uint32_t& counter, const StructureTemplate* t, int32_t x, int32_t z, int32_t sizeX,
                int32_t sizeZ, int32_t y, uint8_t rotation) {
  SettlementPlacement p;
  p.tmpl = t;
  p.x = x;
  p.z = z;
  p.sizeX = sizeX;
  p.sizeZ = sizeZ;
  p.y = y;
  p.rotation = rotation;
  // The low eight bits number the plot within its city. The well, up to 32 lots and ten guard
  // posts stay well below 256, so the numbers don't repeat.
  p.id = static_cast<int64_t>(city.idBase | (counter & 255u));
  ++counter;
  city.plots.push_back(p);
}

void PlotGrid(const StructureRegistry& reg, CityPlan& city, uint32_t& counter) {
  const ClimateNames& names = NamesOf(city.climate);
  const StructureTemplate* manor = StructureRegistry::Find(reg, names.manor);
  for (int32_t S = -1; S <= 1; S += 2) {
    for (int32_t T = -1; T <= 1; T += 2) {
      bool manorPlaced = false;
      for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
          // The lot nearest the centre in each quarter stays free. The others have their centres
          // 11, 25 or 39 blocks out along each axis.
          if (i == 0 && j == 0) continue;
          const int32_t dx = T * (11 + 14 * i);
          const int32_t dz = S * (11 + 14 * j);
          if (S == 1 && i == 2) {
            if (j == 1) {
              // The manor's centre at 32 lies midway between the lots at 25 and 39 and takes the
              // place of both. Lot j = 1 comes first, so the flag is known at j = 2; without a
              // manor template both become ordinary lots.
              manorPlaced = PlaceCityPlot(city.x, city.z, city.y, city, counter, manor, dx, 32, T == 1 ? 1 : 3);
              if (manorPlaced) continue;
            } else if (j == 2 && manorPlaced) {
              continue;
            }
          }
          // The longer offset picks the axis and the sign of the other picks the side: (25, -11)
          // gives 0 and (11, 25) gives 1. Equal offsets go by dx, so (25, 25) gives 1.
          const uint8_t rotation = std::abs(dx) > std::abs(dz) ? (dz > 0 ? 2 : 0) : (dx <= 0 ? 3 : 1);
          std::string_view named;
          // No test of T here, so both quarters on the negative z side get a stall; each of the
          // other named buildings has a single lot.
          if (S == -1 && j == 0 && i == 1) named = "market_stall";
          if (S == -1 && T == 1 && i == 0 && j == 1) named = "city_smithy";
          if (S == -1 && T == -1 && i == 2 && j == 2) named = "city_tower";
          if (S == 1 && T == -1 && i == 0 && j == 1) named = "city_temple";
          if (S == 1 && T == 1 && i == 1 && j == 0) named = "city_inn";
          const StructureTemplate* t = named.empty() ? nullptr : StructureRegistry::Find(reg, named);
          if (t == nullptr) {
            // Hashed from the lot's world position, so a plan built again after the cache was
            // cleared gets the same houses. A missing template falls back to the climate's first
            // house, and failing that the lot stays empty.
            const uint32_t pick = CellHash(city.x + dx, city.z + dz, 0x748EAB3Du) % names.houseCount;
            t = StructureRegistry::Find(reg, names.houses[pick]);
            if (t == nullptr) t = StructureRegistry::Find(reg, names.houses[0]);
            if (t == nullptr) continue;
          }
          // Odd rotations are quarter turns and swap the sides: 9 by 7 becomes 7 by 9. The corner
          // is then half a size back from the lot's centre.
          const int32_t sizeX = (rotation & 1) ? t->sizeZ : t->sizeX;
          const int32_t sizeZ = (rotation & 1) ? t->sizeX : t->sizeZ;
          AppendPlot(city, counter, t, city.x + dx - sizeX / 2, city.z + dz - sizeZ / 2, sizeX, sizeZ, city.y,
                     rotation);
          if (t->id == "city_tower") {
            city.hasTower = 1;
            city.towerX = city.x + dx;
            city.towerZ = city.z + dz;
            // With the city at 70, a tower 20 high and its floor at 2, this gives 85.
            city.towerY = city.y + t->sizeY - t->floorY - 3;
          }
        }
      }
    }
  }
}

void Services(CityPlan& city) {
  const int32_t yc = city.y + 1;
  struct Counter {
    const char* kind;
    int32_t dx, dz;
    uint8_t facing;
    const char* stock;
  };
  static constexpr Counter kCounters[4] = {{"merchant_counter_weapons", -8, 9, 2, "weapons"},
                                           {"merchant_counter_armor", 9, 9, 2, "armor"},
                                           {"merchant_counter_food", -9, -9, 0, "food"},
                                           {"merchant_counter_materials", 8, -9, 0, "materials"}};
  for (const Counter& c : kCounters) {
    city.services.push_back({c.kind, city.x + c.dx, yc, city.z + c.dz, c.facing, 2, 1, 2, 0, c.stock});
  }
  city.services.push_back({"bounty_board", city.x, yc, city.z + 9, 2, 1, 1, 2, 0, ""});
}

void Guards(const StructureRegistry& reg, CityPlan& city, uint32_t& counter) {
  const int32_t y = city.y;
  static constexpr int32_t kPoints[10][3] = {{20, 8, 47}, {-20, 8, 47}, {20, 8, -47}, {-20, 8, -47}, {47, 8, 0},
                                             {-47, 8, 0}, {4, 1, 42},   {-4, 1, 42},  {4, 1, -42},   {-4, 1, -42}};
  // The points are recorded before the template is looked up, so the guards' places exist even
  // when no post can be built.
  for (const auto& p : kPoints) city.guardPoints.push_back({city.x + p[0], y + p[1], city.z + p[2]});
  const StructureTemplate* post = StructureRegistry::Find(reg, "city_guard_post");
  if (post == nullptr) return;
  for (const Vector3i& g : city.guardPoints) AppendPlot(city, counter, post, g.x, g.z, 1, 1, g.y, 0);
}

}  // namespace

bool PlaceCityPlot(int32_t cityX, int32_t cityZ, int32_t cityY, CityPlan& city, uint32_t& counter,
                   const StructureTemplate* tmpl, int32_t dx, int32_t dz, uint8_t rotation) {
  // On false neither the plan nor the counter has changed, which lets PlotGrid use the lot for a
  // house instead.
  if (tmpl == nullptr) return false;
  const int32_t sizeX = (rotation & 1) ? tmpl->sizeZ : tmpl->sizeX;
  const int32_t sizeZ = (rotation & 1) ? tmpl->sizeX : tmpl->sizeZ;
  AppendPlot(city, counter, tmpl, cityX + dx - sizeX / 2, cityZ + dz - sizeZ / 2, sizeX, sizeZ, cityY, rotation);
  return true;
}

std::shared_ptr<const CityPlan> CityPlan::Build(TerrainGenerator& gen, int32_t rx, int32_t rz) {
  const StructureRegistry& reg = RegistryOf(gen);
  if (reg.templates.empty()) return nullptr;
  int32_t cx = 0, cz = 0, y = -1;
  uint8_t biome = 0;
  // Each try has its own salt and so another centre. The height doubles as the success mark: -1
  // means refused, and accepted ground lies above 65.
  for (uint32_t k = 0; k < 16 && y < 0; ++k) {
    const uint32_t salt = 0x9B8F0269u - k * 0x27E9C7BFu;
    const uint32_t h = CellHash(rx, rz, salt ^ 0xD89AF8D2u);
    // Two shifts of one hash place the centre 160 to 1887 blocks from the region's lower corner on
    // each axis.
    cx = rx * kCityRegion + 160 + static_cast<int32_t>((h >> 4) % 1728u);
    cz = rz * kCityRegion + 160 + static_cast<int32_t>((h >> 15) % 1728u);
    y = TryCentre(gen, cx, cz, biome);
  }
  if (y < 0) return nullptr;
  auto city = std::make_shared<CityPlan>();
  city->x = cx;
  city->z = cz;
  city->y = y;
  city->climate = biome;
  // The top bit, 24 bits of rx from bit 32 and 24 bits of rz from bit 8 leave the low eight for
  // the plot number. Region (1, 2) gives 0x8000000100000200.
  city->idBase = 0x8000000000000000ull | (static_cast<uint64_t>(static_cast<uint32_t>(rx) & 0xFFFFFFu) << 32) |
                 static_cast<uint32_t>(static_cast<uint32_t>(rz) << 8);
  uint32_t counter = 0;
  PlaceCityPlot(cx, cz, y, *city, counter, StructureRegistry::Find(reg, "well"), 0, 0, 0);
  PlotGrid(reg, *city, counter);
  Services(*city);
  Guards(reg, *city, counter);
  return city;
}

std::shared_ptr<const CityPlan> CityPlan::Get(TerrainGenerator& gen, int32_t rx, int32_t rz) {
  const uint64_t key = MakeColumnKey(rx, rz);
  {
    auto& cache = CachesOf(gen).cities;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // The whole cache goes at once; plans still held elsewhere live on through their shared
    // pointers.
    if (cache.size() > kCityCacheLimit) cache.clear();
  }
  const GenerationSettings& settings = gen.Settings();
  std::shared_ptr<const CityPlan> city = settings.cities ? Build(gen, rx, rz) : nullptr;
  // A null is stored too, so a region without a city isn't searched again on each call.
  CachesOf(gen).cities.emplace(key, city);
  return city;
}

void CitiesNear(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                std::vector<std::shared_ptr<const CityPlan>>& out) {
  // The extra 60 finds cities whose centre is outside the radius but whose outer lots and posts,
  // up to 47 from the centre, may reach in.
  const int32_t reach = radius + 60;
  // Rounds down for negative positions too: -1 belongs to region -1, where plain division would
  // give 0.
  for (int32_t rz = FloorDiv(z - reach, kCityRegion); rz <= FloorDiv(z + reach, kCityRegion); ++rz) {
    for (int32_t rx = FloorDiv(x - reach, kCityRegion); rx <= FloorDiv(x + reach, kCityRegion); ++rx) {
      std::shared_ptr<const CityPlan> city = CityPlan::Get(gen, rx, rz);
      // A square test, not a circle. Matches are appended, and what the caller already had in the
      // list stays.
      if (city && std::abs(city->x - x) <= reach && std::abs(city->z - z) <= reach) out.push_back(std::move(city));
    }
  }
}

}  // namespace game

// Which 1024-block cells hold a dungeon, where, and of which kind.

#include <algorithm>
#include <cmath>

#include "structures/dungeon_plan.h"
#include "structures/settlements.h"
#include "structures/structure_caches.h"
#include "structures/structure_hash.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// Decides for a cell of 1024 x 1024 blocks whether it holds a dungeon, and has the plan built.
// ForCell answers from the generator's cache or runs FindDungeon, which rolls a chance that
// depends on distance and then lets TrySite test up to twelve hashed sites, six in each of two
// passes, until one yields a plan. DungeonPlansInRange asks ForCell about the cells around a point
// and keeps the plans whose box comes near enough. A cell without a dungeon is cached as null, so
// it is not searched again while the entry lasts.
constexpr int32_t kDungeonCell = 1024;

const DungeonTemplates& DefsOf(const TerrainGenerator& gen) {
  return gen.dungeonTemplates != nullptr ? *gen.dungeonTemplates : LoadDungeonDefs();
}

float DistanceFromCentre(const TerrainGenerator& gen, int32_t x, int32_t z) {
  const float dx = static_cast<float>(x) - static_cast<float>(gen.centreX);
  const float dz = static_cast<float>(z) - static_cast<float>(gen.centreZ);
  return std::sqrt(dx * dx + dz * dz);
}

// The lowest ground of the site and a 17 x 17 grid of samples around it.
int32_t LowestGround(const TerrainGenerator& gen, int32_t x, int32_t z, int32_t siteHeight) {
  int32_t lowest = siteHeight;
  ColumnSample s;
  for (int32_t j = 0; j <= 16; ++j) {
    for (int32_t i = 0; i <= 16; ++i) {
      SampleTerrainColumn(s, gen, x - 100 + 12 * i, z - 100 + 12 * j);
      lowest = std::min(lowest, s.height);
    }
  }
  return lowest;
}

// One attempt of a pass: a site from the cell hash, tested, and a
// definition drawn by weight among those that may stand there.
std::shared_ptr<const DungeonPlan> TrySite(TerrainGenerator& gen, const DungeonTemplates& defs, int32_t cellX,
                                           int32_t cellZ, int pass, uint32_t k) {
  static constexpr uint32_t kSiteSalt[2] = {0x4BBB72EBu, 0x8C7FA490u};
  static constexpr uint32_t kChoiceSalt[2] = {0x73A53AAAu, 0xB4696C4Fu};
  const uint32_t siteSalt = kSiteSalt[pass] - k * 0x17647639u;
  const uint32_t choiceSalt = kChoiceSalt[pass] - k * 0x27E9C7BFu;
  const uint32_t h = CellHash(cellX, cellZ, siteSalt ^ 0xB06E2B7Du);
  // The offset is 100 to 923, which keeps the site at least 100 blocks inside its cell;
  // DungeonPlansInRange relies on that margin. In cell -1, x runs from -924 to -101.
  const int32_t x = cellX * kDungeonCell + 100 + static_cast<int32_t>((h >> 4) % 824u);
  const int32_t z = cellZ * kDungeonCell + 100 + static_cast<int32_t>((h >> 16) % 824u);

  ColumnSample s;
  SampleTerrainColumn(s, gen, x, z);
  if (s.voidMask > 0.5f || s.lavaMask > 0.5f) return nullptr;
  // Ground at heights 61 to 66 suits neither pass.
  if (pass == 0 && (s.height < 67 || !(s.water < 0.05f))) return nullptr;
  if (pass == 1 && s.height > 60) return nullptr;
  float km = 0.0f;
  if (!DungeonSiteClear(gen, x, z, km)) return nullptr;

  // Sunken dungeons only in the second pass, the others only in the first.
  auto eligible = [&](const DungeonDef& d) {
    const bool sunken = d.style == DungeonStyle::Sunken;
    return (sunken == (pass == 1)) && (((d.biomes >> s.biome) & 1u) || ((d.biomes >> s.baseBiome) & 1u)) &&
           d.kmMin <= km && km < d.kmMax;
  };
  // Both loops must apply the same test, or the draw could run past the end. With eligible weights
  // 3 and 5 the total is 8; a draw of 4 fails the first (4 < 3), drops to 1 and takes the second.
  uint32_t total = 0;
  for (const DungeonDef& d : defs.defs)
    if (eligible(d)) total += static_cast<uint32_t>(d.weight);
  if (total == 0) return nullptr;
  uint32_t r = CellHash(cellX, cellZ, choiceSalt ^ 0xB06E2B7Du) % total;
  const DungeonDef* chosen = nullptr;
  for (const DungeonDef& d : defs.defs) {
    if (!eligible(d) || d.weight == 0) continue;
    if (r < static_cast<uint32_t>(d.weight)) {
      chosen = &d;
      break;
    }
    r -= static_cast<uint32_t>(d.weight);
  }
  if (chosen == nullptr) return nullptr;
  return DungeonPlan::Build(*chosen, MakeColumnKey(cellX, cellZ), gen.seed, x, z, s.height,
                            LowestGround(gen, x, z, s.height));
}

std::shared_ptr<const DungeonPlan> FindDungeon(TerrainGenerator& gen, int32_t cellX, int32_t cellZ) {
  const DungeonTemplates& defs = DefsOf(gen);
  const GenerationSettings& settings = gen.Settings();
  const float d = DistanceFromCentre(gen, cellX * kDungeonCell + 512, cellZ * kDungeonCell + 512);
  const uint32_t chance = d < settings.zoneDistance * 4000.0f ? 85u : 50u;
  if (!settings.dungeons || defs.defs.empty()) return nullptr;
  if (CellHash(cellX, cellZ, 0x2BE12914u) % 100u >= chance) return nullptr;
  // All six dry-land attempts come before the first sunken one, so a sunken dungeon appears only
  // where those failed.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t k = 0; k < 6; ++k) {
      if (auto plan = TrySite(gen, defs, cellX, cellZ, pass, k)) return plan;
    }
  }
  return nullptr;
}

}  // namespace

// Sets km even when it refuses the site: thousands of blocks from the centre divided by
// zoneDistance, so 1000 blocks at a zoneDistance of 2 give 0.5.
bool DungeonSiteClear(TerrainGenerator& gen, int32_t x, int32_t z, float& km) {
  km = DistanceFromCentre(gen, x, z) * 0.001f / gen.Settings().zoneDistance;
  if (!(km > 0.25f)) return false;
  return !SettlementCell::IsInside(gen, x, z, 24);
}

std::shared_ptr<const DungeonPlan> DungeonPlan::ForCell(TerrainGenerator& gen, int32_t cellX, int32_t cellZ) {
  auto& cache = CachesOf(gen).dungeons;
  const uint64_t key = MakeColumnKey(cellX, cellZ);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Dropping the whole cache frees no plan that a caller still shares.
  if (cache.size() > kDungeonCacheLimit) cache.clear();
  std::shared_ptr<const DungeonPlan> plan = FindDungeon(gen, cellX, cellZ);
  // The build may have used the other caches, never this one: the entry
  // goes in now.
  CachesOf(gen).dungeons.emplace(key, plan);
  return plan;
}

void DungeonPlansInRange(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                         std::vector<std::shared_ptr<const DungeonPlan>>& plans) {
  // A skipped cell starts more than radius + 100 blocks away and its site lies 100 further in, so
  // only a box reaching over 200 blocks from its site could be missed.
  const int32_t R = radius + 100;
  for (int32_t cz = FloorDiv(z - R, kDungeonCell); cz <= FloorDiv(z + R, kDungeonCell); ++cz) {
    for (int32_t cx = FloorDiv(x - R, kDungeonCell); cx <= FloorDiv(x + R, kDungeonCell); ++cx) {
      std::shared_ptr<const DungeonPlan> plan = DungeonPlan::ForCell(gen, cx, cz);
      if (plan && plan->minX <= x + radius && plan->maxX >= x - radius && plan->minZ <= z + radius &&
          plan->maxZ >= z - radius) {
        plans.push_back(std::move(plan));
      }
    }
  }
}

}  // namespace game



/*
 * Plants at most one small bush per 4-block lattice cell. PlaceBushes hashes the cell to a spot
 * and tests it against cavern shafts, biome density, settlements, roads, height, water and slope;
 * PlaceBush then draws it with the leaf that BushLeaf picks. The shape comes from hashes of world
 * coordinates, so columns that share a bush agree on it without exchanging data.
 */
#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/bushes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/feature_sites.h"
#include "worldgen/gen_hash.h"
#include "worldgen/noise.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"
#include <cstdlib>

namespace game {

namespace {

using namespace block;

constexpr int32_t kBushCell = 4;

// The specific biome decides first and baseBiome is consulted after the switch, so an autumn grove
// on a savanna base still gets autumn leaves.
uint8_t BushLeaf(const ColumnSample& s, uint32_t h) {
  switch (s.biome) {
    case kBiomeAutumnGrove: {
      static constexpr uint8_t kAutumn[3] = {kMapleLeaves, kGoldenLeaves, kBushLeaves};
      return kAutumn[(h >> 20) % 3];
    }
    case kBiomeDarkwoodMire:
      return kDarkLeaves;
    case kBiomePrimordialForest:
      return kGiantFern;
    case kBiomeCelestialGlade:
      return kCelestialLeaves;
    default:
      break;
  }
  if (s.baseBiome == kBiomeSavanna) return kAcaciaLeaves;
  if (s.baseBiome == kBiomeJungle) return kJungleLeaves;
  return kBushLeaves;
}

}  // namespace

void PlaceBush(VoxelGrid32* sections[6], int32_t originX, int32_t originZ, int32_t X, int32_t Z, int32_t y,
               uint8_t leaf) {
  const uint32_t h2 = CellHash(X, 0, Z, 0xBE82B54Au);
  const int32_t stem = static_cast<int32_t>((h2 >> 6) & 1);
  const bool berry = leaf == kBushLeaves && (h2 >> 17) % 5 == 0;
  const int32_t x = X - originX, z = Z - originZ;
  GenColumn::SetBlock(sections, x, y + 1, z, kWood);
  if (stem == 1) GenColumn::SetBlock(sections, x, y + 2, z, kWood);

  // The blob is centred on the top stem block, so SetLeafBlock is also called for cells that the
  // stem holds. With a one-block stem the lowest layer lies at ground height y.
  const int32_t yc = y + 1 + stem;
  // R is 1.5 or 2.1. A cell two blocks out has d = 4 / 2.25 with the small radius and is dropped,
  // but 4 / 4.41 = 0.91 with the large one and can stay, so loop bounds of 2 serve both.
  const float R = 1.5f + 0.6f * static_cast<float>((h2 >> 9) & 1);
  for (int32_t dz = -2; dz <= 2; ++dz) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -2; dx <= 2; ++dx) {
        const float ax = static_cast<float>(dx) / R;
        const float ay = static_cast<float>(dy) / 1.35f;
        const float az = static_cast<float>(dz) / R;
        const float d = ax * ax + ay * ay + az * az;
        if (d > 1.0f) continue;
        const int32_t cy = yc + dy;
        // A ragged shell; berries only show on the outside of the bush.
        const uint32_t c = CellHash(X + dx, cy, Z + dz, 0xC17C334Du);
        if (d > 0.5f && c % 4 == 0) continue;
        uint8_t id = leaf;
        if (berry && d > 0.42f && CellHash(X + dx, cy, Z + dz, 0xE162C24Fu) % 7 == 0) id = kBerries;
        SetLeafBlock(sections, x + dx, cy, z + dz, id);
      }
    }
  }
}

// Biomes not listed get 0, which PlaceBushes turns into no bush, since no draw lies below 0.
int32_t BushDensity(uint8_t biome, bool lush) {
  switch (biome) {
    case kBiomePlains:
    case kBiomeFloatingSkyIslands:
      return lush ? 300 : 90;
    case kBiomeForest:
      return lush ? 700 : 260;
    case kBiomeAutumnGrove:
      return lush ? 600 : 300;
    case kBiomeSwamp:
      return 240;
    case kBiomeMountains:
      return 70;
    case kBiomeSavanna:
      return 50;
    case kBiomeJungle:
      return 250;
    case kBiomeFlowerMeadow:
      return 40;
    case kBiomePineTaiga:
      return 160;
    case kBiomeBambooSanctuary:
      return 120;
    case kBiomeWindySteppe:
      return 25;
    case kBiomeDarkwoodMire:
      return 220;
    case kBiomeCloudHighlands:
    case kBiomeCrystalSpireForest:
      return 60;
    case kBiomePrimordialForest:
      return 320;
    case kBiomeCelestialGlade:
      return 90;
    default:
      return 0;
  }
}

void PlaceBushes(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                 const ColumnCaverns& caverns, VoxelGrid32* sections[6]) {
  const ColumnGround ground{&gen, grid, originX, originZ};
  // A bush reaches 2 blocks from its stem, so a margin of 3 covers those rooted in a neighbouring
  // column.
  const int32_t k0 = LatticeCell(originZ - 3, kBushCell);
  const int32_t k1 = LatticeCell(originZ + 35, kBushCell);
  const int32_t i0 = LatticeCell(originX - 3, kBushCell);
  const int32_t i1 = LatticeCell(originX + 35, kBushCell);
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      const uint32_t h = Mix(LatticeKey(i, k) ^ 0x36C1DC8Du);
      const int32_t X = kBushCell * i + static_cast<int32_t>(h & 3);
      const int32_t Z = kBushCell * k + static_cast<int32_t>((h >> 3) & 3);
      ColumnSample S;
      ground.Sample(S, X, Z);
      const int32_t y = S.height;
      if (NearCavernShaft(caverns, X, Z, 1.5f + 1.0f)) continue;
      // At a scale of 0.021 the noise varies over some 48 blocks, which groups the bushes of the
      // biomes that heed lush into thick and thin patches.
      const float n =
          SimplexNoise2D(gen.perm, 0.021f * static_cast<float>(X) - 611.0f, 0.021f * static_cast<float>(Z) + 233.0f);
      const int32_t D = BushDensity(S.biome, n > 0.15f);
      if (static_cast<int32_t>((h >> 8) % 1000) >= D) continue;
      if (NearSettlement(gen, X, Z)) continue;
      if (IsNearRoad(gen, X, Z)) continue;
      if (y < 66 || y > 183 || y >= S.snowLine || S.water > 0.08f) continue;
      // The slope is judged by the neighbour to the east alone; a step of more than 2 blocks up or
      // down rejects the spot.
      ColumnSample east;
      ground.Sample(east, X + 1, Z);
      if (std::abs(east.height - y) > 2) continue;
      PlaceBush(sections, originX, originZ, X, Z, y, BushLeaf(S, h));
    }
  }
}

}  // namespace game

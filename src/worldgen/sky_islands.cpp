
/*
 * Builds floating islands in one 32 by 32 column: FillSkyIslands writes land, ore and ground
 * plants, and PlantSkyIslands sets trees on top. Both get their heights from SkyIslandSpan, so the
 * tree pass recomputes the tops instead of reading blocks and can also judge trees rooted outside
 * the column. The random choices hash world or lattice coordinates, which keeps neighbouring
 * columns in agreement.
 */
#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/column_gen.h"
#include "worldgen/feature_sites.h"
#include "worldgen/gen_hash.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/sky_islands.h"
#include "worldgen/spawn.h"
#include "worldgen/terrain.h"
#include "worldgen/tree_placers.h"

namespace game {

namespace {

using namespace block;

constexpr int32_t kIslandTreeCell = 6;

// Names the same four biomes as kSkyIslandParams; a biome added to that table alone would still be
// skipped by FillSkyIslands.
bool IsIslandBiome(uint8_t biome) {
  return biome == kBiomeCloudHighlands || biome == kBiomeFloatingSkyIslands || biome == kBiomeVoidTearWastes ||
         biome == kBiomeWorldsEdge;
}

}  // namespace

void FillSkyIslands(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                    VoxelGrid32* sections[6]) {
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      // The grid has a border of one sample before the column, hence the + 1 on both axes.
      const ColumnSample& S = grid[(z + 1) * kSampleGridSide + (x + 1)];
      if (!IsIslandBiome(S.biome)) continue;
      const int32_t X = originX + x, Z = originZ + z;
      int32_t bottom = 0, top = 0;
      const SkyIslandParams* row = SkyIslandSpan(gen.perm, S, X, Z, &bottom, &top);
      if (row == nullptr) continue;
      for (int32_t y = bottom; y <= top; ++y) {
        uint8_t id;
        // With top at 100, layer 100 is topBlock, 98 and 99 are underBlock, and ore can appear
        // only from 97 down.
        if (y == top)
          id = row->topBlock;
        else if (y >= top - 2)
          id = row->underBlock;
        else if (CellHash(X, y, Z, 0x1FE1FF1u) % 100 < row->oreChance)
          id = row->oreBlock;
        else
          id = row->coreBlock;
        GenColumn::SetBlock(sections, x, y, z, id);
      }
      if (row->topBlock != kGrass && row->topBlock != kPaleGrass) continue;
      if (top + 1 > kColumnHeight - 1) continue;
      const uint32_t hash = CellHash(X, top, Z, 0x7ADC06D5u);
      const uint32_t c = hash % 100;
      // Of a hundred rolls, 0 to 29 give tall grass, 30 to 33 a flower, and the rest stay bare.
      if (c <= 29) {
        GenColumn::SetBlock(sections, x, top + 1, z, kTallGrass);
      } else if (c <= 33) {
        uint8_t flower = kFlowerWhite;
        if (row->biome == kBiomeFloatingSkyIslands && (hash & (1u << 8)) != 0) flower = kFlowerYellow;
        GenColumn::SetBlock(sections, x, top + 1, z, flower);
      }
    }
  }
}

void PlantSkyIslands(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                     VoxelGrid32* sections[6]) {
  const ColumnGround ground{&gen, grid, originX, originZ};
  static constexpr int32_t kNeighbours[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  for (int32_t k = LatticeCell(originZ - 5, kIslandTreeCell); k <= LatticeCell(originZ + 37, kIslandTreeCell); ++k) {
    for (int32_t i = LatticeCell(originX - 5, kIslandTreeCell); i <= LatticeCell(originX + 37, kIslandTreeCell); ++i) {
      const uint32_t h = Mix(LatticeKey(i, k) ^ 0x2F8D000Eu);
      if (h % 100 >= 34) continue;
      // Offsets of 1 to 4 in a cell of 6 keep trees in adjoining cells at least three blocks
      // apart: 4 in one cell, 7 at the nearest in the next.
      const int32_t X = kIslandTreeCell * i + static_cast<int32_t>((h >> 8) & 3) + 1;
      const int32_t Z = kIslandTreeCell * k + static_cast<int32_t>((h >> 12) & 3) + 1;
      ColumnSample S;
      ground.Sample(S, X, Z);
      if (S.biome != kBiomeFloatingSkyIslands) continue;
      int32_t bottom = 0, top = 0;
      if (SkyIslandSpan(gen.perm, S, X, Z, &bottom, &top) == nullptr) continue;
      // Needs an island at least five blocks thick, and a top low enough to leave headroom for the
      // tree.
      if (top - bottom < 4 || top > 177) continue;
      // Trees only where the island's top is flat for two blocks around.
      bool flat = true;
      // Looks only at four points on the axes; each must lie over an island whose top differs by
      // at most one block.
      for (const auto& d : kNeighbours) {
        ColumnSample N;
        ground.Sample(N, X + d[0], Z + d[1]);
        int32_t nb = 0, nt = 0;
        if (SkyIslandSpan(gen.perm, N, X + d[0], Z + d[1], &nb, &nt) == nullptr || nt < top - 1 || nt > top + 1) {
          flat = false;
          break;
        }
      }
      if (!flat) continue;
      const uint32_t roll = PlantRoll(X, Z);
      // Can be negative or above 31 for a tree rooted next door, whose crown may still reach in.
      const int32_t x = X - originX, z = Z - originZ;
      if ((h >> 20) % 100 >= 60)
        PlaceBirchTree(sections, x, top, z, roll, originX, originZ);
      else
        PlaceOakTree(sections, x, top, z, roll, originX, originZ);
    }
  }
}

}  // namespace game

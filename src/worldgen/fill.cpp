/*
 * Fills a column of 32 by 32 blocks with ground and liquid, from a grid of terrain samples worked
 * out beforehand. Each block column first gets its slope, surface materials and cave context; then
 * one pass from y = 0 up to the surface picks a block by depth and stratum, and a last step floods
 * what lies below sea level. Cavern space is filled with solid blocks here too; the cave lookup
 * only changes which block it is.
 */
#include "worldgen/fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "world/blocks.h"
#include "worldgen/noise.h"
#include "worldgen/surface.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// The rock texture of glacial and fungal strata: 3-D noise taken every four
// heights and interpolated, one evaluation per group of four.
struct StrataTexture {
  const uint8_t* perm;
  float sx, sz;
  int32_t group = -1;  // y0 of the cached pair
  float n0 = 0, n1 = 0;

  float Noise(int32_t t) const { return SimplexNoise3D(perm, sx, 0.12f * static_cast<float>(t) + 37.0f, sz); }

  float At(int32_t y) {
    const int32_t y0 = 4 * (y >> 2);
    if (y0 != group) {
      // Climbing into the next group reuses the upper sample as the new lower one, so it costs one
      // evaluation instead of two; a jump computes both. For y = 10 the group starts at 8 and the
      // result lies halfway between the samples at 8 and 12.
      if (group >= 0 && y0 == group + 4)
        n0 = n1;
      else
        n0 = Noise(y0);
      n1 = Noise(y0 + 4);
      group = y0;
    }
    return n0 + static_cast<float>(y - y0) * 0.25f * (n1 - n0);
  }
};

inline void Put(VoxelGrid32* sections[6], int32_t index, int32_t y, uint8_t id) {
  // The index passed in is x + 1024 * z, and the height within the section adds 32 per block.
  // Height 70 lands in section 2 at local height 6; six sections hold heights 0 to 191.
  sections[y >> 5]->SetAt(index + 32 * (y & 31), id);
}

}  // namespace

void FillTerrain(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                 const ColumnCaverns& caverns, bool far, VoxelGrid32* sections[6], int32_t heights[32][32]) {
  using namespace block;
  const uint8_t* perm = gen.perm;
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      const int32_t X = originX + x, Z = originZ + z;
      // The grid has a border of one sample on each side, hence the + 1; the slope below needs it
      // for neighbours beyond the column's edge.
      const ColumnSample& s = grid[(z + 1) * kSampleGridSide + (x + 1)];
      const int32_t H = s.height;
      heights[z][x] = H;
      const int32_t slope = std::max({std::abs(H - grid[(z + 1) * kSampleGridSide + x].height),
                                      std::abs(H - grid[(z + 1) * kSampleGridSide + x + 2].height),
                                      std::abs(H - grid[z * kSampleGridSide + x + 1].height),
                                      std::abs(H - grid[(z + 2) * kSampleGridSide + x + 1].height)});
      const SurfaceMaterials mat = SurfaceMaterialsAt(perm, s, X, Z, H, slope);
      CaveContext ctx;
      BuildCaveContext(perm, caverns, s, X, Z, far, ctx);
      const int32_t base = x + 1024 * z;

      if (mat.isVoid) {
        for (int32_t y = 0; y < H; ++y) Put(sections, base, y, kVoidStone);
        Put(sections, base, H, mat.top);
        continue;
      }

      // Strata stay below both limits: H = 100 gives 92, H = 130 gives 97.
      const int32_t strataTop = std::min(H - 8, 97);
      StrataTexture tex{perm, 0.09f * static_cast<float>(X), 0.09f * static_cast<float>(Z)};
      for (int32_t y = 0; y <= H; ++y) {
        uint8_t id;
        // The first match wins, so the order matters: the dark stone floor beats even the surface
        // block, and the special biome layers beat the common filler.
        if (y <= 2)
          id = kDarkStone;
        else if (y == H)
          id = mat.top;
        else if (mat.clayBands && y >= H - 34)
          id = TerracottaBandAt(y, mat.bandOffset);
        else if (mat.volcanic && y >= H - 24)
          id = (y == H - 1 && mat.top == kMagma) ? kMagma : kBasalt;
        else if (mat.glacier && y >= H - 6)
          id = kBlueIce;
        else if ((mat.stormPeak || mat.voidBiome) && y >= H - 14)
          id = y >= H - 3 ? mat.filler : (mat.stormPeak ? kStormRock : kVoidStone);
        else if (y >= H - 3)
          id = mat.filler;
        else if (s.desert > 0.5f && y >= H - 12)
          id = kSandstone;
        else {
          const uint8_t rock = y >= 24 ? kStone : kDarkStone;
          if (y < strataTop) {
            bool inCavern = false;
            switch (CaveStratumAt(ctx, y, inCavern)) {
              case kStratumLimestone:
                id = kLimestone;
                break;
              case kStratumFault:
                id = kSlate;
                break;
              case kStratumGeode:
                id = inCavern ? kCalcite : rock;
                break;
              case kStratumGlacial: {
                const float v = tex.At(y);
                // A noise of -0.2 gives ice inside a cavern and plain rock outside it.
                id = (inCavern ? v > -0.35f : v > -0.05f) ? kBlueIce : rock;
                break;
              }
              case kStratumFungal:
                id = tex.At(y) > 0.2f ? kMossyStone : rock;
                break;
              case kStratumMagma:
                id = kBasalt;
                break;
              default:
                id = kVoidStone;
                break;
            }
          } else {
            id = rock;
          }
        }
        Put(sections, base, y, id);
      }

      if (H >= kSeaLevel) continue;
      uint8_t liquid = kWater;
      bool toxic = false;
      if (s.lavaMask > 0.5f)
        liquid = kMagma;
      else if (s.biome == kBiomeToxicBog && mat.inCore) {
        liquid = kToxicSludge;
        toxic = true;
      }
      // The layer at kSeaLevel is written separately, because in a toxic bog it can be mud where
      // the noise is high.
      for (int32_t y = H + 1; y < kSeaLevel; ++y) Put(sections, base, y, liquid);
      uint8_t surface = liquid;
      if (toxic && SimplexNoise2D(perm, 0.15f * static_cast<float>(X) + 51.0f, 0.15f * static_cast<float>(Z)) > 0.45f)
        surface = kToxicMud;
      Put(sections, base, kSeaLevel, surface);
    }
  }
}

}  // namespace game

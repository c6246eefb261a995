

/*
 * Dresses a generated column in three passes over its blocks: rock mounds, then small plants on
 * dry ground, then plants on the floor under water. Choices come from hashes and noise of world
 * coordinates, so a position gives the same result whichever column asks. The mound pass writes
 * stone over the surface, while the surface pass reads back the blocks actually present and fills
 * only air, so mounds have to be drawn before plants. All passes take the ground height from the
 * shared sample grid, whose border reaches one block beyond the column.
 */
#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/feature_sites.h"
#include "worldgen/gen_hash.h"
#include "worldgen/ground_cover.h"
#include "worldgen/noise.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"
#include <algorithm>
#include <cmath>

namespace game {

namespace {

using namespace block;

// Side of the square lattice cells that each offer one mound candidate. The centre offsets in
// PlaceRockMounds are taken modulo the same 13, which keeps a centre inside its own cell.
constexpr int32_t kMoundCell = 13;

// The grid is stored row by row along z and starts at local (-1, -1), hence the +1 on both axes;
// local (0, 0) is entry kSampleGridSide + 1.
inline const ColumnSample& GridAt(const ColumnSample* grid, int32_t x, int32_t z) {
  return grid[(z + 1) * kSampleGridSide + (x + 1)];
}

// Draws the part of one mound that falls inside this column. Size, moss and desert come from the
// caller's hash and the centre's biome, so two columns sharing a mound agree on its shape. Both
// radii run from 1.6 to 3.7 and the height factor from 1.1 to 2.9, in four steps each.
void DrawMound(VoxelGrid32* sections[6], const ColumnSample* grid, int32_t originX, int32_t originZ, int32_t cx,
               int32_t cz, uint32_t g, bool desert) {
  const float rx = static_cast<float>((g >> 3) & 3) * 0.7f + 1.6f;
  const float rz = static_cast<float>((g >> 5) & 3) * 0.7f + 1.6f;
  const float ry = static_cast<float>((g >> 7) & 3) * 0.6f + 1.1f;
  // Two hash bits decide, and only both being zero means bare rock, so three of four bit patterns
  // allow moss outside deserts.
  const bool moss = !desert && (g & 0x1800u) != 0;
  ForEachInEllipse(rx, rz, [&](int32_t dx, int32_t dz, float q) {
    const int32_t X = cx + dx, Z = cz + dz;
    const int32_t x = X - originX, z = Z - originZ;
    if (!InsideColumnXZ(x, z)) return;
    // A ragged rim keeps mounds from looking stamped.
    if (q > 0.55f && (CellHash(X, 0, Z, 0xDAD677FDu) & 3u) == 0) return;
    // The height is read for each block column, so the mound follows a slope instead of sitting on
    // a flat base.
    const int32_t h = GridAt(grid, x, z).height;
    // The dome is truncated to whole blocks: with ry = 2.9 it rises 2 blocks at the centre, and
    // with ry = 1.1 at q = 0.8 it rises 0, which only swaps the surface block for rock.
    const int32_t t = static_cast<int32_t>(ry * std::sqrt(1.0f - q));
    const int32_t top = h + t;
    // Starting one block below the surface roots the mound in the soil; the bounds keep y inside
    // the column's sections.
    for (int32_t y = std::max(h - 1, 0); y <= top && y < kColumnHeight; ++y) {
      const uint32_t v = CellHash(X, y, Z, 0x39BE9D13u) & 7u;
      uint8_t id = desert ? (v == 0 ? kSand : kSandstone) : (v == 0 ? kDarkStone : kStone);
      if (y == top) {
        // Snow depends on the ground height under the mound, not on its top, and takes precedence
        // over moss.
        if (h > 138)
          id = kSnow;
        else if (moss && (CellHash(X, y, Z, 0x8E8C4273u) & 3u) != 0)
          id = kMossyStone;
      }
      // A section is 32 blocks high, so y >> 5 picks the section and y & 31 the level in it: y =
      // 70 is level 6 of section 2. The unchecked write relies on the tests above for its range.
      sections[y >> 5]->SetUnchecked(x, y & 31, z, id);
    }
  });
}

inline uint8_t GroundMushroom(uint32_t h) { return (h & (1u << 9)) == 0 ? kMushroomBrown : kMushroomRed; }

inline uint8_t Flower(uint32_t h) { return (h & (1u << 8)) == 0 ? kFlowerYellow : kFlowerRed; }

// Plants on grass follow the biome of the block column.
uint8_t GrassPlant(const uint8_t* perm, const ColumnSample& s, int32_t X, int32_t Z, uint32_t h) {
  // Three percentage rolls are cut from one hash at different shifts. The tests below run in
  // order, so a later plant gets only the positions that earlier ones left over.
  const uint32_t r = h % 100, r12 = (h >> 12) % 100, r18 = (h >> 18) % 100;
  const float fx = static_cast<float>(X), fz = static_cast<float>(Z);
  switch (s.biome) {
    case kBiomePlains: {
      // Flowers gather where the meadow noise is high and thin out where it
      // is low, leaving bare grass between the patches.
      const float m = SimplexFbm2D(perm, 0.045f * fx + 300.0f, 0.045f * fz + 300.0f);
      if (m > 0.05f) {
        if (r <= 15) return Flower(h);
      } else {
        if (r <= 3) return Flower(h);
        // Leaving the switch skips the tall grass but still reaches the pebble roll at the end.
        if (m <= -0.2f) break;
      }
      if (r12 <= 49) return kTallGrass;
      break;
    }
    case kBiomeForest:
      if (r <= 1) return Flower(h);
      if (r <= 4) return GroundMushroom(h);
      if (r12 <= 57) return kTallGrass;
      break;
    case kBiomeSwamp:
      if (r <= 4) return GroundMushroom(h);
      if (r12 <= 64) return kTallGrass;
      break;
    case kBiomeMountains:
    case kBiomeSnowy:
      if (r <= 2) return Flower(h);
      if (r12 <= 24) return kTallGrass;
      break;
    case kBiomeJungle:
      if (r <= 2) return kFlowerRed;
      if (r <= 4) return GroundMushroom(h);
      if (r12 <= 74) return kTallGrass;
      break;
    case kBiomeFlowerMeadow:
      if (r <= 29) {
        static constexpr uint8_t kMeadowFlowers[5] = {kFlowerRed, kFlowerYellow, kFlowerBlue, kFlowerWhite,
                                                      kFlowerPink};
        // Rolls 70 to 99, three in ten, pick a flower freely; the rest follow the patch noise.
        if ((h >> 20) % 100 > 69) return kMeadowFlowers[(h >> 14) % 5];
        // Mostly one kind per patch, by a slow noise.
        const float f = SimplexNoise2D(perm, 0.05f * fx + 17.0f, 0.05f * fz - 23.0f);
        // Maps noise from about [-1, 1] to 0..5: f = 0 gives 2.5 and so index 2, the blue flower.
        // The clamp is needed because f = 1 would give 5, one past the table, and noise may stray
        // slightly outside its range.
        const int32_t e = static_cast<int32_t>((f * 0.5f + 0.5f) * 5.0f);
        return kMeadowFlowers[std::clamp(e, 0, 4)];
      }
      if (r12 <= 44) return kTallGrass;
      break;
    case kBiomeAutumnGrove:
      if (r <= 1) return Flower(h);
      if (r <= 5) return GroundMushroom(h);
      if (r12 <= 29) return kTallGrass;
      break;
    case kBiomePineTaiga:
      if (r <= 1) return kFlowerBlue;
      if (r <= 5) return GroundMushroom(h);
      if (r12 <= 44) return kTallGrass;
      break;
    case kBiomeBambooSanctuary:
      if (r <= 1) return kFlowerWhite;
      if (r12 <= 54) return kTallGrass;
      break;
    case kBiomeDarkwoodMire:
      if (r <= 6) return GroundMushroom(h);
      if (r12 <= 24) return kTallGrass;
      break;
    case kBiomeCloudHighlands:
      if (r <= 5) return (h & (1u << 8)) != 0 ? kFlowerWhite : kFlowerBlue;
      if (r12 <= 29) return kTallGrass;
      break;
    default:
      if (r <= 2) return Flower(h);
      if (r12 <= 34) return kTallGrass;
      break;
  }
  // Reached by every biome whose plant tests all failed; 5 of 100 roll values leave pebbles.
  return r18 <= 4 ? kPebbles : kAir;
}

}  // namespace

// The hash uses a fixed y of 0, so the choice depends on the position, the surface and the sample
// but not on the height. The thresholds are shares of 100, or of 1000 where r1000 is used. Plain
// grass is the one surface that defers to the biome; the others decide here.
uint8_t SurfacePlantFor(const uint8_t* perm, const ColumnSample& s, uint8_t surface, int32_t X, int32_t Z) {
  const uint32_t h = CellHash(X, 0, Z, 0xF7622ACAu);
  const uint32_t r = h % 100, r12 = (h >> 12) % 100, r18 = (h >> 18) % 100;
  const uint32_t r1000 = h % 1000;
  switch (surface) {
    case kMud:
      return r < 5 ? GroundMushroom(h) : kAir;
    case kMycelium:
      return r < 12 ? GroundMushroom(h) : kAir;
    case kMossGrass:
      if (r <= 2) return (h & (1u << 9)) != 0 ? kFlowerRed : kMushroomRed;
      return r12 < 72 ? kTallGrass : kAir;
    case kPaleGrass:
      if (r <= 3) return (h & (1u << 9)) != 0 ? kFlowerWhite : kFlowerBlue;
      return r12 < 30 ? kTallGrass : kAir;
    case kStarGrass: {
      static constexpr uint8_t kStarFlowers[3] = {kFlowerBlue, kFlowerWhite, kFlowerPink};
      if (r <= 8) return kStarFlowers[(h >> 9) % 3];
      return r12 <= 33 ? kTallGrass : kAir;
    }
    case kSteppeGrass:
      if (r == 0) return kFlowerYellow;
      if (r12 <= 27) return kDryTallGrass;
      if ((h >> 14) % 100 <= 17) return kTallGrass;
      return (h >> 18) % 100 <= 4 ? kPebbles : kAir;
    case kTerracottaRed:
    case kTerracottaOrange:
    case kTerracottaCream:
    case kTerracottaBrown:
      if (r1000 < 18) return kDeadBush;
      return r18 <= 2 ? kPebbles : kAir;
    case kLeafLitter:
    case kPodzol:
      if (r <= 4) return GroundMushroom(h);
      // Leaf litter and podzol share their rolls and differ only here, with 12 against 32 tall
      // grass in 100.
      if (r12 < (surface == kLeafLitter ? 12u : 32u)) return kTallGrass;
      return r18 <= 2 ? kPebbles : kAir;
    case kDryGrass:
      if (r <= 1) return kFlowerYellow;
      if (r12 <= 41) return kDryTallGrass;
      return r18 <= 2 ? kPebbles : kAir;
    case kGrass:
      return GrassPlant(perm, s, X, Z, h);
    case kSand:
      // The same sand block serves beaches and deserts, so the base biome decides whether dead
      // bushes may grow.
      if (s.baseBiome == kBiomeDesert) {
        if (r1000 <= 14) return kDeadBush;
        return r18 <= 3 ? kPebbles : kAir;
      }
      return r18 <= 3 ? kPebbles : kAir;
    case kStone:
    case kGravel:
    case kMossyStone:
    case kSnow:
    case kSandstone:
      return r18 <= 3 ? kPebbles : kAir;
    case kToxicMud:
      if (r1000 <= 29) return kDeadBush;
      // The thresholds are cumulative: 0..29 was taken by the dead bush, so 30..59 gives the
      // mushroom an equal 3 percent.
      if (r1000 <= 59) return kMushroomBrown;
      return r18 <= 2 ? kPebbles : kAir;
    case kPermafrost:
    case kBlightSoil:
      if (r1000 <= 29) return kDeadBush;
      return r18 <= 2 ? kPebbles : kAir;
    case kVolcanicAsh:
    case kVoidStone:
    case kStormRock:
    case kGlassSand:
      return r18 <= 2 ? kPebbles : kAir;
    case kDirt:
      if (s.baseBiome == kBiomeSwamp && r <= 5) return (h & (1u << 8)) != 0 ? kMushroomBrown : kMushroomRed;
      return kAir;
    default:
      return kAir;
  }
}

// Visits the lattice cells around the column and derives each candidate from its cell key alone.
// Tests look at the mound's centre, not at the blocks drawn here, so neighbouring columns accept
// or reject the same mound and its halves meet at the border.
void PlaceRockMounds(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                     const ColumnCaverns& caverns, VoxelGrid32* sections[6]) {
  const ColumnGround ground{&gen, grid, originX, originZ};
  // The scan reaches beyond the column because a centre outside can still spill in. For origin 0
  // it covers cells -1 to 3, while accepted centres lie in -5..36, that is in cells -1 to 2.
  const int32_t k0 = LatticeCell(originZ - 13, kMoundCell);
  const int32_t k1 = LatticeCell(originZ + 45, kMoundCell);
  const int32_t i0 = LatticeCell(originX - 13, kMoundCell);
  const int32_t i1 = LatticeCell(originX + 45, kMoundCell);
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      const uint32_t b = LatticeKey(i, k);
      const uint32_t g = Mix(b ^ 0x2A681EC9u);
      if (g % 100 > 37) continue;
      // A second hash places the centre, so its position is not tied to the roll that admitted the
      // mound or to its size bits.
      const uint32_t p = Mix(b ^ 0xF27E2688u);
      const int32_t cx = kMoundCell * i + static_cast<int32_t>(p % 13);
      const int32_t cz = kMoundCell * k + static_cast<int32_t>((p >> 8) % 13);
      // The largest radius is 3.7, so a centre more than 5 blocks outside the column cannot reach
      // it.
      if (cx < originX - 5 || cx > originX + 36 || cz < originZ - 5 || cz > originZ + 36) continue;
      ColumnSample s;
      // The centre may lie outside the sample grid; ColumnGround then samples the terrain afresh
      // with the same result.
      ground.Sample(s, cx, cz);
      if (s.height < 65 || s.water > 0.1f || s.baseBiome == kBiomeSwamp) continue;
      if (NearCavernShaft(caverns, cx, cz, 4.5f)) continue;
      if (NearSettlement(gen, cx, cz)) continue;
      if (RoadPassesBlock(gen, cx, cz, 6, 6.0f)) continue;
      // The desert flag is taken at the centre, so a mound crossing a biome border keeps one kind
      // of rock.
      DrawMound(sections, grid, originX, originZ, cx, cz, g, s.baseBiome == kBiomeDesert);
    }
  }
}

void PlaceSurfacePlants(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                        VoxelGrid32* sections[6]) {
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      const ColumnSample& s = GridAt(grid, x, z);
      const int32_t H = s.height;
      // The plant needs a cell of its own inside the column.
      if (H < 0 || H + 1 > kColumnHeight - 1) continue;
      // A mound or anything else already standing on the ground keeps its cell.
      if (GenColumn::GetBlock(sections, x, H + 1, z) != kAir) continue;
      // The block is read back rather than derived from the sample, because an earlier pass may
      // have replaced the surface or removed it. Without ground there is no plant.
      const uint8_t surface = GenColumn::GetBlock(sections, x, H, z);
      if (surface == kAir) continue;
      const uint8_t plant = SurfacePlantFor(gen.perm, s, surface, originX + x, originZ + z);
      if (plant != kAir) GenColumn::SetBlock(sections, x, H + 1, z, plant);
    }
  }
}

void PlaceWaterPlants(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                      VoxelGrid32* sections[6]) {
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      const ColumnSample& s = GridAt(grid, x, z);
      if (s.height >= 63) continue;
      // Climb over whatever already sits on the floor (a reef, a wreck) to
      // the first open cell.
      int32_t y = s.height;
      bool found = true;
      for (;;) {
        const uint8_t above = GenColumn::GetBlock(sections, x, y + 1, z);
        if (above == kAir || above == kWater) break;
        if (++y >= 63) {
          found = false;
          break;
        }
      }
      // The climb also stops at air, so water has to be confirmed before anything is planted.
      if (!found || GenColumn::GetBlock(sections, x, y + 1, z) != kWater) continue;
      const int32_t X = originX + x, Z = originZ + z;
      const uint32_t h = CellHash(X, y, Z, 0x7116401Bu);
      // Rivers and lakes are settled here, whether or not the roll succeeds, and never reach the
      // sea rules.
      if (s.baseBiome == kBiomeRiver || s.water > 0.18f) {
        if (h % 100 <= 11) GenColumn::SetBlock(sections, x, y + 1, z, kSeaGrass);
        continue;
      }
      if (s.baseBiome != kBiomeOcean && s.baseBiome != kBiomeBeach) continue;
      if (y <= 59 && s.temperature < 0.35f && h % 100 <= 4 &&
          SimplexNoise2D(gen.perm, 0.038f * static_cast<float>(X) + 312.0f, 0.038f * static_cast<float>(Z) - 188.0f) >
              0.35f) {
        // Kelp stops two cells under the surface so it never breaks it.
        const int32_t n = std::min(static_cast<int32_t>((h >> 4) & 3) + 2, 62 - y);
        for (int32_t j = 1; j <= n; ++j) GenColumn::SetBlock(sections, x, y + j, z, kKelp);
        // A kelp roll of 0..4 would also pass the sea grass test below, which would overwrite the
        // lowest kelp block.
        continue;
      }
      const uint8_t floor = GenColumn::GetBlock(sections, x, y, z);
      // The coral test is a range check, so the coral ids from pink to purple must stay
      // contiguous.
      const bool seaBed =
          floor == kSand || floor == kGravel || (floor >= kCoralPink && floor <= kCoralPurple) || floor == kBubbleCoral;
      if (seaBed && h % 100 <= 5) GenColumn::SetBlock(sections, x, y + 1, z, kSeaGrass);
    }
  }
}

}  // namespace game

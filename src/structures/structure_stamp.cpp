// Writing placed templates and the grounds of walled cities into the column
// being generated. Both write only inside that column, so a building or a
// city that spans several columns comes out the same whichever column is
// generated first.

#include "structures/structure_stamp.h"

#include <algorithm>
#include <cstdlib>

#include "structures/cities.h"
#include "structures/templates.h"
#include "world/blocks.h"
#include "worldgen/column_gen.h"

namespace game {

namespace {

// lx and lz are relative to the column (0 to 31), while y is the world height.
void Put(VoxelGrid32* sections[6], int32_t lx, int32_t y, int32_t lz, uint8_t id) {
  GenColumn::SetBlock(sections, lx, y, lz, id);
}

// Both ends are included, and nothing is written when y0 is above y1; callers count on that when
// there is no gap to fill.
void PutRange(VoxelGrid32* sections[6], int32_t lx, int32_t y0, int32_t y1, int32_t lz, uint8_t id) {
  for (int32_t y = y0; y <= y1; ++y) Put(sections, lx, y, lz, id);
}

// The block a template voxel writes; false for voxels that write nothing.
bool VoxelBlock(uint8_t v, uint8_t& id) {
  // Interior and door voxels write air, so they carve rooms out of whatever stood there, while
  // empty ones leave the world's block in place.
  switch (v) {
    case structure_voxel::kEmpty:
    case structure_voxel::kNothing:
      return false;
    case structure_voxel::kInterior:
    case structure_voxel::kDoor:
      id = block::kAir;
      return true;
    case structure_voxel::kChest:
      id = block::kChest;
      return true;
    case structure_voxel::kCampfire:
      id = block::kCampfire;
      return true;
    case structure_voxel::kLantern:
      id = block::kLantern;
      return true;
    default:
      id = v;
      return v <= structure_voxel::kLastBlock;
  }
}

// Template layer floorY lands on height p.y: with floorY 1 and p.y 70, layer 0 goes to 69 and
// layer 1 to 70.
void WriteTemplateColumn(const SettlementPlacement& p, int32_t lx, int32_t lz, int32_t tx, int32_t tz,
                         VoxelGrid32* sections[6]) {
  const StructureTemplate& t = *p.tmpl;
  for (int32_t ty = 0; ty < t.sizeY; ++ty) {
    uint8_t id = 0;
    if (VoxelBlock(t.At(tx, ty, tz), id)) Put(sections, lx, p.y + ty - t.floorY, lz, id);
  }
}

// A waterfront building over water: its blocks only, standing on posts of
// its lowest block.
void WriteOnPosts(const SettlementPlacement& p, int32_t lx, int32_t lz, int32_t tx, int32_t tz, int32_t h,
                  VoxelGrid32* sections[6]) {
  const StructureTemplate& t = *p.tmpl;
  int32_t lowest = -1;
  for (int32_t ty = 0; ty < t.sizeY; ++ty) {
    const uint8_t v = t.At(tx, ty, tz);
    // Codes above kLastBlock are skipped here, not turned into blocks or air as VoxelBlock does,
    // so no air is carved into the water.
    if (v == 0 || v > structure_voxel::kLastBlock) continue;
    if (lowest < 0) lowest = ty;
    Put(sections, lx, p.y + ty - t.floorY, lz, v);
  }
  // Posts are for columns whose lowest block lies below the floor layer. With h 58, p.y 64, floorY
  // 2 and lowest 0, that block sits at 62 and the posts fill 59 to 61.
  if (lowest >= 0 && lowest < t.floorY) {
    PutRange(sections, lx, h + 1, p.y + lowest - t.floorY - 1, lz, t.At(tx, lowest, tz));
  }
}

}  // namespace

void ApplyGroundRule(VoxelGrid32* sections[6], int32_t lx, int32_t lz, int32_t h, int32_t base, bool desertCity) {
  // A height outside 0 to 191 has no block to read and counts as air, hence as soft ground.
  const uint8_t b = h >= 0 && h <= 191 ? GenColumn::GetBlock(sections, lx, h, lz) : block::kAir;
  const bool soft = b == block::kAir || b == block::kWater || IsTrunkBlock(b) || IsLeafBlock(b);
  uint8_t top = b, fill = block::kDirt;
  if (soft) {
    top = desertCity ? block::kSand : block::kGrass;
    fill = desertCity ? block::kSand : block::kDirt;
  } else if (b == block::kSand || b == block::kStone) {
    fill = b;
  }
  // Filling starts at h itself, so the old surface block is buried as fill and not left as a grass
  // layer. With h 60 and base 63, 60 to 62 are filled and 63 gets the top; with h 66, 64 to 66 are
  // cleared.
  if (h < base) PutRange(sections, lx, h, base - 1, lz, fill);
  if (h > base) PutRange(sections, lx, base + 1, h, lz, block::kAir);
  Put(sections, lx, base, lz, top);
}

void StampStructure(const SettlementPlacement& p, int32_t x0, int32_t z0, VoxelGrid32* sections[6],
                    const int32_t heights[32][32]) {
  const StructureTemplate& t = *p.tmpl;
  // A negative id marks a city plot. Its ground is levelled by StampCityGrounds, so it gets no
  // levelling or apron here.
  const bool cityPlot = p.id < 0;
  // The footprint plus four blocks on each side, cut to this column. A building at x 30 with size
  // 7 covers 26 to 40 with its apron; the column at 32 writes 32 to 40. Without overlap the ranges
  // are empty and the loops do nothing.
  const int32_t ax0 = std::max(p.x - 4, x0), ax1 = std::min(p.x + p.sizeX + 3, x0 + 31);
  const int32_t az0 = std::max(p.z - 4, z0), az1 = std::min(p.z + p.sizeZ + 3, z0 + 31);
  for (int32_t z = az0; z <= az1; ++z) {
    for (int32_t x = ax0; x <= ax1; ++x) {
      const int32_t lx = x - x0, lz = z - z0;
      // Distance outside the footprint, the larger of the two axes: 0 inside, 1 to 4 on the apron.
      const int32_t d = std::max({p.z - z, z - (p.z + p.sizeZ - 1), p.x - x, x - (p.x + p.sizeX - 1), 0});
      if (cityPlot && d > 0) continue;
      const int32_t h = cityPlot ? p.y : heights[lz][lx];
      int32_t tx = 0, tz = 0;
      // Decided for each block column, so a waterfront building can stand on posts on one side and
      // on levelled ground on the other.
      if (h < 64 && t.waterfront) {
        if (d == 0 && RotateTemplateCoords(p, x, z, tx, tz)) WriteOnPosts(p, lx, lz, tx, tz, h, sections);
        continue;
      }
      if (!cityPlot) {
        // Level the footprint and blend a four-block apron into the terrain.
        const int32_t base = d == 0 ? p.y : p.y + ((h - p.y) * d) / 5;
        // The apron moves a fifth of the height difference per block: with p.y 70 and h 80 the
        // base is 72 at distance 1 and 78 at distance 4, leaving a last small step to the terrain.
        ApplyGroundRule(sections, lx, lz, h, base, false);
        // Clears trees and overhangs, and must run before the template is written or it would
        // erase the building.
        PutRange(sections, lx, base + 1, base + (d == 0 ? t.sizeY + 12 : 12), lz, block::kAir);
        if (d > 0) continue;
      }
      if (RotateTemplateCoords(p, x, z, tx, tz)) WriteTemplateColumn(p, lx, lz, tx, tz, sections);
    }
  }
}

namespace {

struct CityMaterials {
  uint8_t wall, trim, paving, plazaEven, plazaOdd, lampPost;
};

// Climate 9 is also the value for which StampCityGrounds asks for sand as the ground.
CityMaterials MaterialsOf(uint8_t climate) {
  if (climate == 6) {
    return {block::kStone, block::kDarkStone, block::kGravel, block::kStone, block::kCobblestone, block::kPineWood};
  }
  if (climate == 9) {
    return {block::kSandstone,       block::kTerracottaCream,  block::kTerracottaCream,
            block::kTerracottaCream, block::kTerracottaOrange, block::kPalmWood};
  }
  return {block::kCobblestone, block::kStone, block::kGravel, block::kStone, block::kCobblestone, block::kPlanks};
}

// Heights are offsets from the city's ground level: 0 is the surface block and 1 the first block
// above it.
struct CityColumn {
  VoxelGrid32** sections;
  int32_t lx, lz, cy;
  void At(int32_t dy, uint8_t id) const { Put(sections, lx, cy + dy, lz, id); }
  void Span(int32_t dy0, int32_t dy1, uint8_t id) const { PutRange(sections, lx, cy + dy0, cy + dy1, lz, id); }
};

// The plaza, avenues, towers, walls, ladders and gatehouses of one column
// inside the city square; dx, dz from the centre.
void CityBuildings(const CityColumn& c, const CityMaterials& m, int32_t dx, int32_t dz) {
  // Absolute offsets fold the four quadrants into one, so each rule builds its mirrored copies.
  // Later writes replace earlier ones, which is how lanterns end up inside finished walls.
  const int32_t ax = std::abs(dx), az = std::abs(dz);
  const bool even = ((dx + dz) & 1) == 0;
  if (ax <= 12 && az <= 12) {
    c.At(0, even ? m.plazaEven : m.plazaOdd);
    if (ax == 12 && az == 12) {
      c.At(1, m.lampPost);
      c.At(2, block::kLantern);
    }
  } else if ((ax <= 3 && az <= 52) || (az <= 3 && ax <= 48)) {
    c.At(0, m.paving);
  }
  if (ax >= 44 && az >= 44) {
    c.Span(1, 10, m.wall);
    c.At(11, m.trim);
    if ((ax == 44 || ax == 52 || az == 44 || az == 52) && even) c.At(12, m.trim);
    if (ax == 48 && az == 48) c.At(12, block::kLantern);
  }
  const bool northSouth = az >= 46 && az <= 48 && ax >= 8 && ax <= 43;
  // These walls run unbroken through az 0, so the only gateways are on the two z sides.
  const bool eastWest = ax >= 46 && ax <= 48 && az <= 43;
  if (northSouth || eastWest) {
    const int32_t w = northSouth ? az : ax;
    const int32_t a = northSouth ? ax : az;
    c.Span(1, 6, m.wall);
    c.At(7, m.trim);
    // The outer row 48 gets battlements on every second block and the inner row 46 a fence, which
    // leaves row 47 free as the walkway.
    if (w == 48 && (a & 1) == 0) c.At(8, m.trim);
    if (w == 46 && a != 9) {
      c.At(8, block::kFence);
      c.At(9, a % 8 == 0 ? block::kLantern : block::kFence);
    }
  }
  // The ladders lean on the wall's inner face and rise to its top at 7; the fence leaves out a = 9
  // so that they can be climbed onto the walkway.
  if ((ax == 9 && az == 45) || (ax == 45 && az == 9)) c.Span(1, 7, block::kLadder);
  if (az >= 45 && az <= 50 && ax >= 3 && ax <= 7) {
    c.Span(1, 9, m.wall);
    c.At(10, m.trim);
    if ((ax == 3 || ax == 7 || az == 45 || az == 50) && even) c.At(11, m.trim);
    if (ax == 5 && az == 50) c.At(6, block::kLantern);
  }
  // The gateway is five blocks wide and five high; the wall and trim above it carry the walkway
  // across at the same height as the walls beside it.
  if (ax <= 2 && az >= 46 && az <= 48) {
    c.Span(1, 5, block::kAir);
    c.At(6, m.wall);
    c.At(7, m.trim);
    if (az == 48 && (dx & 1) == 0) c.At(8, m.trim);
    if (az == 46) {
      c.At(8, block::kFence);
      c.At(9, dx == 0 ? block::kLantern : block::kFence);
    }
  }
}

}  // namespace

void StampCityGrounds(const CityPlan& city, int32_t x0, int32_t z0, VoxelGrid32* sections[6],
                      const int32_t heights[32][32]) {
  const int32_t cy = city.y;
  const CityMaterials m = MaterialsOf(city.climate);
  for (int32_t lz = 0; lz < 32; ++lz) {
    for (int32_t lx = 0; lx < 32; ++lx) {
      const int32_t dx = x0 + lx - city.x, dz = z0 + lz - city.z;
      // Distance beyond the 105-block square: 0 inside it, 1 to 8 on the blending ring.
      const int32_t d = std::max(std::max(std::abs(dx), std::abs(dz)) - 52, 0);
      if (d > 8) continue;
      const int32_t h = heights[lz][lx];
      // With cy 70 and h 88, the base is 72 at distance 1 and 86 at distance 8.
      const int32_t base = d > 0 ? cy + ((h - cy) * d) / 9 : cy;
      ApplyGroundRule(sections, lx, lz, h, base, city.climate == 9);
      // This must precede CityBuildings, and plots inside the square must be stamped after the
      // grounds, since up to 40 blocks above the ground are emptied. The cap of 191 is the
      // column's top.
      PutRange(sections, lx, base + 1, std::min(base + (d > 0 ? 14 : 40), 191), lz, block::kAir);
      if (d > 0) continue;
      CityBuildings(CityColumn{sections, lx, lz, cy}, m, dx, dz);
    }
  }
}

}  // namespace game

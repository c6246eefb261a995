/*
 * Draws pines, acacias, bare trees and stumps from a ground level, a roll and cells relative to
 * one column. Wood goes in first, so that the soft leaf writes that follow leave it standing. The
 * pine and the leafless trees depend only on their arguments and on offsets from the trunk, so
 * they need no column origin. The acacia thins its canopy by a hash of world cells and therefore
 * takes the origin as well.
 */
#include "world/blocks.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/tree_placers.h"

// Trees whose crowns are not leaf ellipsoids: the pine's stacked tiers, the
// acacia's leaning trunk under a flat canopy, and the leafless forms.

namespace game {

namespace {

// Needles and, on a snowy pine, snow on top of the highest tier.
void PineTip(VoxelGrid32* sections[6], int32_t x, int32_t top, int32_t z, bool snowy) {
  SetLeafBlock(sections, x, top + 1, z, block::kPineLeaves);
  SetLeafBlock(sections, x, top + 2, z, snowy ? block::kSnow : block::kPineLeaves);
}

// A flat disc of acacia leaves on level yl around (cx, cz), squared radius
// radius2, with a thinned rim and a low dome in the middle.
void AcaciaCanopy(VoxelGrid32* sections[6], int32_t cx, int32_t yl, int32_t cz, float radius2, int32_t reach,
                  int32_t ox, int32_t oz) {
  for (int32_t dz = -reach; dz <= reach; ++dz) {
    for (int32_t dx = -reach; dx <= reach; ++dx) {
      // f is the share of the squared radius. With radius2 = 5.76, offset (1, 1) gives 0.35
      // rounded, just under the dome limit, so it gets a second leaf above; (2, 1) gives 0.87 and
      // lies in the rim; (2, 2) gives 1.39 and is outside.
      const float f = static_cast<float>(dx * dx + dz * dz) / radius2;
      if (f > 1.0f) continue;
      // The hash drops about a quarter of the rim. It uses world cells, so two columns sharing a
      // canopy leave the same gaps.
      if (f > 0.6f && CellHash(WorldCoord(ox, cx + dx), yl, WorldCoord(oz, cz + dz), plant_salt::kAcaciaRim) % 4u == 0u)
        continue;
      WritePlantCell(sections, cx + dx, yl, cz + dz, block::kAcaciaLeaves, PlantWrite::kSoft);
      if (f < 0.35f) WritePlantCell(sections, cx + dx, yl + 1, cz + dz, block::kAcaciaLeaves, PlantWrite::kSoft);
    }
  }
}

}  // namespace

void PlacePineTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t snowy, int32_t H) {
  const bool snow = snowy != 0;
  if (H >= 1 && InsideColumnXZ(x, z)) PlaceTrunk(sections, x, y, z, H, block::kPineWood);
  const int32_t top = y + H;
  const int32_t start = y + 3 + static_cast<int32_t>(RollBit(roll, 3));
  // A pine too short for a single tier gets just its tip: H = 3 with roll bit 3 set has top at y +
  // 3 and start at y + 4.
  if (top < start) {
    PineTip(sections, x, top, z, snow);
    return;
  }
  const float span = static_cast<float>(top - start);
  float scale = static_cast<float>(H) / 10.0f;
  // The cap keeps tall pines slim and the loops below sufficient. The widest radius is 2.9 * 1.25
  // + 0.6 = 4.225, whose tier reaches no cell beyond offset 4. Raise the cap and those loops must
  // grow too.
  if (scale > 1.25f) scale = 1.25f;
  // Every other tier is cut back, which gives the pine its layered outline.
  auto radius = [&](int32_t v) {
    // t falls from 2.9 at the lowest tier to 0 at the top; a single tier has span 0 and must not
    // divide by it. For H = 10 and start = y + 3, the lowest radius is 3.5 and the next, cut back,
    // about 2.19.
    const float t = span > 0.0f ? static_cast<float>(top - v) / span * 2.9f : 0.0f;
    float r = t * scale + 0.6f;
    if (((v - start) & 1) != 0) r -= 0.9f;
    return r;
  };
  for (int32_t v = start; v <= top; ++v) {
    if (static_cast<uint32_t>(v) > 191u) continue;
    const float r = radius(v);
    const float outer = r * r + 0.3f;
    // The top tier has none above it; 0.3 leaves only its centre cell out of the snow.
    float inner = 0.3f;
    if (v < top) {
      const float above = radius(v + 1);
      // In the example above, the lowest tier has inner at about 5.1 and outer at 12.55: offset
      // (2, 1) stays needles, (2, 2) gets snow. A cut-back tier lies under a wider one and gets
      // none.
      inner = above * above + 0.3f;
    }
    for (int32_t dz = -4; dz <= 4; ++dz) {
      for (int32_t dx = -4; dx <= 4; ++dx) {
        const float d2 = static_cast<float>(dx * dx + dz * dz);
        if (d2 > outer) continue;
        // Snow settles on the part of a tier the tier above leaves open.
        const uint8_t id = snow && d2 > inner ? block::kSnow : block::kPineLeaves;
        WritePlantCell(sections, x + dx, v, z + dz, id, PlantWrite::kSoft);
      }
    }
  }
  PineTip(sections, x, top, z, snow);
}

void PlaceAcaciaTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const PlantDir lean = kSideDirections[roll & 3u];
  const int32_t top = y + 5 + static_cast<int32_t>(RollBit(roll, 2));
  PlaceTrunk(sections, x, y, z, top - y, block::kAcaciaWood);
  // The leaning part has 2 or 3 cells, each one step out and one level up from the last.
  const int32_t steps = RollBit(roll, 3) ? 3 : 2;
  for (int32_t i = 1; i <= steps; ++i)
    SetWoodBlock(sections, x + i * lean.dx, top + i, z + i * lean.dz, block::kAcaciaWood);
  const int32_t cx = x + steps * lean.dx, yc = top + steps, cz = z + steps * lean.dz;
  SetWoodBlock(sections, cx, yc + 1, cz, block::kAcaciaWood);
  const float r = RollBit(roll, 5) ? 3.4f + 0.8f : 3.4f;
  // The reach must not fall below the radius, or the loops would clip the disc: 3.4 gives 4 and
  // 4.2 gives 5.
  AcaciaCanopy(sections, cx, yc + 2, cz, r * r, static_cast<int32_t>(r) + 1, ox, oz);
  if (RollBit(roll, 6)) {
    // The second branch always points away from the lean.
    const PlantDir back = kSideDirections[(roll & 3u) ^ 1u];
    // The xor swaps 0 with 1 and 2 with 3, so kSideDirections has to keep opposite sides in those
    // pairs.
    SetWoodBlock(sections, x + back.dx, top, z + back.dz, block::kAcaciaWood);
    SetWoodBlock(sections, x + 2 * back.dx, top + 1, z + 2 * back.dz, block::kAcaciaWood);
    AcaciaCanopy(sections, x + 2 * back.dx, top + 2, z + 2 * back.dz, 5.76f, 3, ox, oz);
  }
}

void PlaceDeadPine(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll) {
  const int32_t top = y + static_cast<int32_t>(roll & 3u) + 6;
  PlaceTrunk(sections, x, y, z, top - y, block::kPineWood);
  const PlantDir d = kSideDirections[(roll >> 3) & 3u];
  SetWoodBlock(sections, x + d.dx, top - 1, z + d.dz, block::kPineWood);
  SetWoodBlock(sections, x + 2 * d.dx, top, z + 2 * d.dz, block::kPineWood);
  // Both branches may draw the same side. They still don't share a cell, since this one runs two
  // levels lower.
  const PlantDir e = kSideDirections[(roll >> 5) & 3u];
  SetWoodBlock(sections, x + e.dx, top - 3, z + e.dz, block::kPineWood);
  SetWoodBlock(sections, x + 2 * e.dx, top - 2, z + 2 * e.dz, block::kPineWood);
}

void PlaceBareTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t block) {
  const int32_t top = y + static_cast<int32_t>(roll % 5u) + 4;
  PlaceTrunk(sections, x, y, z, top - y, block);
  const int branches = RollBit(roll, 3) ? 3 : 2;
  for (int k = 0; k < branches; ++k) {
    const int32_t yb = top - 2 * k;
    // Each branch has its own three bits, 5 to 7, 8 to 10 and 11 to 13, and its own bend bit from
    // 14 up.
    const PlantDir d = kEightDirections[(roll >> (5 + 3 * k)) & 7u];
    SetWoodBlock(sections, x + d.dx, yb, z + d.dz, block);
    // Both shapes end two levels above yb: a clear bit gives a short steep branch, a set bit one
    // that reaches a cell further out.
    if (RollBit(roll, 14 + k) == 0u) {
      SetWoodBlock(sections, x + 2 * d.dx, yb + 2, z + 2 * d.dz, block);
    } else {
      SetWoodBlock(sections, x + 2 * d.dx, yb + 1, z + 2 * d.dz, block);
      SetWoodBlock(sections, x + 3 * d.dx, yb + 2, z + 3 * d.dz, block);
    }
  }
}

void PlaceStump(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll) {
  SetWoodBlock(sections, x, y + 1, z, block::kWood);
  if (RollBit(roll, 0)) SetWoodBlock(sections, x, y + 2, z, block::kWood);
}

}  // namespace game

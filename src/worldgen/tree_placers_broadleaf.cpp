/*
 * Builds each tree from cells relative to one column, so a trunk may stand outside that column
 * while part of its crown still reaches in. A placer turns the ground level y and the roll into a
 * trunk top, then hangs every other part at fixed offsets from that top. The origin ox, oz turns
 * local cells back into world cells for the hashes, so neighbouring columns that draw the same
 * tree make the same choices. No state is kept between calls; the order of writes inside a placer
 * decides which block holds a contested cell.
 */
#include "world/blocks.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/tree_placers.h"

// The ordinary trees: a trunk, one to four leaf ellipsoids placed by bits of
// the roll, and for some a side branch, hanging strands or floating puffs.
// Trunk first, then branches, then blobs, then strands: a trunk cuts through
// leaves placed before it, leaves flow around wood placed before them.

namespace game {

namespace {

// Hanging leaves from level `from` down to `from - length`; a cell that is
// taken keeps its block and the strand goes on below it.
void HangStrand(VoxelGrid32* sections[6], int32_t x, int32_t from, int32_t z, int32_t length, uint8_t leaf) {
  // Both ends count: length 2 fills three cells, from, from - 1 and from - 2.
  for (int32_t i = 0; i <= length; ++i) WritePlantCell(sections, x, from - i, z, leaf, PlantWrite::kSoft);
}

}  // namespace

void PlaceOakTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  // The trunk is 6 to 8 high. With y = 70 and roll = 7, 7 % 3 = 1 and top is 77.
  const int32_t top = y + static_cast<int32_t>(roll % 3u) + 6;
  PlaceTrunk(sections, x, y, z, top - y, block::kWood);
  const int32_t s = RollSign(roll, 4), t = RollSign(roll, 5);
  FillLeafBlob(sections, x, top + 1, z, block::kLeaves, ox, oz, 3.2f, 2.5f, 3.2f);
  FillLeafBlob(sections, x + s, top + 2, z + t, block::kLeaves, ox, oz, 2.3f, 1.9f, 2.3f);
}

void PlaceBirchTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t height = static_cast<int32_t>(roll % 3u) + 7;
  // Only the trunk needs this test. The leaf blob stays outside it, or the crown would be cut off
  // at the border when the trunk stands in the next column.
  if (InsideColumnXZ(x, z)) {
    for (int32_t i = 1; i <= height; ++i) {
      const int32_t level = y + i;
      // The cast makes a negative level huge, so one comparison rejects both ends: -1 becomes
      // 4294967295, and 192 is over the limit too.
      if (static_cast<uint32_t>(level) > 191u) continue;
      // Bark spots follow the world cell, so a birch looks the same from
      // whichever column draws it.
      const uint32_t h = CellHash(WorldCoord(ox, x), level, WorldCoord(oz, z), plant_salt::kBirchBark);
      // One value in four gives a marked block, so about a quarter of the trunk has bark spots.
      SetWoodBlock(sections, x, level, z, h % 4u == 0u ? block::kBirchMark : block::kBirchWood);
    }
  }
  // The centre lies one below the trunk top and the blob is taller than wide, so leaves wrap the
  // upper trunk as well as cover it.
  FillLeafBlob(sections, x, y + height - 1, z, block::kBirchLeaves, ox, oz, 2.1f, 3.2f, 2.1f);
}

void PlaceMapleTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll % 3u) + 6;
  PlaceTrunk(sections, x, y, z, top - y, block::kMapleWood);
  const int32_t s = RollSign(roll, 4), t = RollSign(roll, 5);
  // One wood cell carries the side blob, whose centre is one step further out and one level
  // higher.
  SetWoodBlock(sections, x + s, top - 2, z, block::kMapleWood);
  FillLeafBlob(sections, x, top + 1, z, block::kMapleLeaves, ox, oz, 3.3f, 3.0f, 3.3f);
  FillLeafBlob(sections, x + 2 * s, top - 1, z, block::kMapleLeaves, ox, oz, 2.0f, 1.7f, 2.0f);
  // About one tree in three has a golden upper blob; roll = 0x300 gives 3 % 3 = 0 and so golden
  // leaves.
  const uint8_t topLeaf = (roll >> 8) % 3u == 0u ? block::kGoldenLeaves : block::kMapleLeaves;
  FillLeafBlob(sections, x - s, top + 3, z + t, topLeaf, ox, oz, 2.1f, 1.7f, 2.1f);
}

void PlaceOakTreeBranched(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                          int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll % 3u) + 7;
  PlaceTrunk(sections, x, y, z, top - y, block::kWood);
  const int32_t s = RollSign(roll, 6), t = RollSign(roll, 7);
  // The branch climbs one level per step, from top - 2 to top - 1, and the blob's centre at top
  // sits right above its last cell.
  SetWoodBlock(sections, x + s, top - 2, z, block::kWood);
  SetWoodBlock(sections, x + 2 * s, top - 1, z, block::kWood);
  FillLeafBlob(sections, x + 2 * s, top, z, block::kLeaves, ox, oz, 2.0f, 1.6f, 2.0f);
  FillLeafBlob(sections, x, top + 1, z, block::kLeaves, ox, oz, 3.4f, 2.4f, 3.4f);
  FillLeafBlob(sections, x - s, top + 3, z + t, block::kLeaves, ox, oz, 2.2f, 1.6f, 2.2f);
}

void PlaceWideOakTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                      int32_t oz) {
  const int32_t top = y + 7 + static_cast<int32_t>(RollBit(roll, 0));
  PlaceTrunk(sections, x, y, z, top - y, block::kWood);
  FillLeafBlob(sections, x, top + 1, z, block::kLeaves, ox, oz, 4.6f, 1.8f, 4.6f);
  FillLeafBlob(sections, x, top + 2, z, block::kLeaves, ox, oz, 2.6f, 1.4f, 2.6f);
}

void PlaceSmallTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t trunkBlock,
                    uint8_t leafBlock, int32_t ox, int32_t oz) {
  const int32_t top = y + 4 + static_cast<int32_t>(RollBit(roll, 0));
  PlaceTrunk(sections, x, y, z, top - y, trunkBlock);
  FillLeafBlob(sections, x, top + 1, z, leafBlock, ox, oz, 1.5f, 1.3f, 1.5f);
}

void PlaceBushTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll % 3u) + 6;
  PlaceTrunk(sections, x, y, z, top - y, block::kWood);
  FillLeafBlob(sections, x, top + 1, z, block::kLeaves, ox, oz, 3.6f, 1.4f, 3.6f);
  for (int32_t dz = -4; dz <= 4; ++dz) {
    for (int32_t dx = -4; dx <= 4; ++dx) {
      const int32_t d2 = dx * dx + dz * dz;
      // Strands hang from a ring near the edge of the flat crown. Offset (2, 1) gives 5 and is too
      // close, (2, 2) gives 8 and passes, (4, 0) gives 16 and is too far.
      if (d2 < 6 || d2 > 14) continue;
      const uint32_t h = CellHash(WorldCoord(ox, x + dx), top, WorldCoord(oz, z + dz), plant_salt::kBushStrands);
      // The lowest bit drops about half of the ring cells; the bits from 3 up set the length. For
      // h = 25 the bit is set, 25 >> 3 = 3, 3 % 3 = 0, so the length is 2.
      if ((h & 1u) == 0u) continue;
      if (!InsideColumnXZ(x + dx, z + dz)) continue;
      const int32_t length = static_cast<int32_t>((h >> 3) % 3u) + 2;
      HangStrand(sections, x + dx, top + 1, z + dz, length, block::kBushLeaves);
    }
  }
}

void PlaceDarkTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const bool big = (roll & 3u) == 0u;
  // Bits 0 and 1 choose the size and bits 2 and 3 the extra height, so one doesn't limit the
  // other: big trunks are 13 to 16 high, the rest 9 to 12. A roll of 8 is big with 2 extra, which
  // makes 15.
  const int32_t top = y + static_cast<int32_t>((roll >> 2) & 3u) + (big ? 13 : 9);
  PlaceTrunk(sections, x, y, z, top - y, block::kDarkWood, big);
  const float r = big ? 5.0f : 3.8f;
  const float inner = 0.6f * r;
  FillLeafBlob(sections, x, top + 1, z, block::kDarkLeaves, ox, oz, r, 2.2f, r);
  FillLeafBlob(sections, x, top + 3, z, block::kDarkLeaves, ox, oz, inner, 1.6f, inner);
  const int32_t reach = big ? 5 : 3;
  // These are squared distances, so the drapes hang 4 to 5 cells out on a big tree and 2 to 3 on
  // the rest. Keep reach at the root of hi, or the loops would miss the outer cells.
  const int32_t lo = big ? 16 : 4, hi = big ? 25 : 9;
  for (int32_t dz = -reach; dz <= reach; ++dz) {
    for (int32_t dx = -reach; dx <= reach; ++dx) {
      const int32_t d2 = dx * dx + dz * dz;
      if (d2 < lo || d2 > hi) continue;
      const uint32_t h = CellHash(WorldCoord(ox, x + dx), top, WorldCoord(oz, z + dz), plant_salt::kDarkDrapes);
      if (h % 3u != 0u) continue;
      if (!InsideColumnXZ(x + dx, z + dz)) continue;
      const int32_t length = static_cast<int32_t>((h >> 3) & 3u) + 2;
      HangStrand(sections, x + dx, top, z + dz, length, block::kDarkLeaves);
    }
  }
}

void PlaceCelestialTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                        int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll & 3u) + 7;
  PlaceTrunk(sections, x, y, z, top - y, block::kCelestialWood);
  FillLeafBlob(sections, x, top + 1, z, block::kCelestialLeaves, ox, oz, 3.2f, 2.6f, 3.2f);
  // Up to three small puffs float free above the crown.
  struct Puff {
    uint32_t mask;
    int shiftX, shiftZ;
    int32_t rise;
  };
  // A puff is missing when both its mask bits are clear, one roll in four. Each shift yields an
  // offset of -2 to 2. For roll = 0x10 only the first appears: 1 % 5 - 2 = -1 in x, 0 - 2 = -2 in
  // z, at top + 6.
  constexpr Puff kPuffs[3] = {{0x30u, 4, 7, 6}, {0x600u, 9, 12, 8}, {0xC000u, 14, 17, 10}};
  for (const Puff& p : kPuffs) {
    if ((roll & p.mask) == 0u) continue;
    const int32_t px = x + static_cast<int32_t>((roll >> p.shiftX) % 5u) - 2;
    const int32_t pz = z + static_cast<int32_t>((roll >> p.shiftZ) % 5u) - 2;
    FillLeafBlob(sections, px, top + p.rise, pz, block::kCelestialLeaves, ox, oz, 1.3f, 0.9f, 1.3f);
  }
}

}  // namespace game

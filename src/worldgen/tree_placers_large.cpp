#include "world/blocks.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/tree_placers.h"

// The big trees: 2x2 trunks with flares, buttresses or roots at the foot,
// diagonal branches ending in leaf blobs and a wide crown; and the mangrove
// on its arched roots over the water.

namespace game {

namespace {

// A diagonal branch leaves the 2x2 trunk at the corner that faces its way.
struct Branch {
  int32_t bx, bz, dx, dz;
  int32_t X(int32_t steps) const { return bx + steps * dx; }
  int32_t Z(int32_t steps) const { return bz + steps * dz; }
};

Branch DiagonalBranch(int32_t x, int32_t z, uint32_t directionNumber) {
  const PlantDir d = kDiagonalDirections[directionNumber & 3u];
  return Branch{x + (d.dx > 0 ? 1 : 0), z + (d.dz > 0 ? 1 : 0), d.dx, d.dz};
}

// Wood around the foot of a 2x2 trunk, from y + 1 up to y + height(j) in
// ring cell j; a cell is filled only from the column that holds it.
template <typename HeightOf>
void PlaceFootRing(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t wood, HeightOf heightOf) {
  for (uint32_t j = 0; j < 8; ++j) {
    const int32_t fx = x + kTrunkRing[j].dx, fz = z + kTrunkRing[j].dz;
    if (!InsideColumnXZ(fx, fz)) continue;
    const int32_t height = heightOf(j);
    for (int32_t i = 1; i <= height; ++i) SetWoodBlock(sections, fx, y + i, fz, wood);
  }
}

}  // namespace

void PlaceLargeOakTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                       int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll & 3u) + 14;
  PlaceTrunk(sections, x, y, z, top - y, block::kWood, true);
  SetWoodBlock(sections, x - 1, y + 1, z, block::kWood);
  SetWoodBlock(sections, x + 2, y + 1, z + 1, block::kWood);
  SetWoodBlock(sections, x + 1, y + 1, z - 1, block::kWood);
  SetWoodBlock(sections, x, y + 1, z + 2, block::kWood);
  for (int k = 0; k < 3; ++k) {
    const int32_t yb = top - 3 + 2 * k;
    const Branch b = DiagonalBranch(x, z, roll >> (2 * k));
    SetWoodBlock(sections, b.X(1), yb, b.Z(1), block::kWood);
    SetWoodBlock(sections, b.X(2), yb, b.Z(2), block::kWood);
    SetWoodBlock(sections, b.X(3), yb + 1, b.Z(3), block::kWood);
    FillLeafBlob(sections, b.X(3), yb + 2, b.Z(3), block::kLeaves, ox, oz, 2.4f, 1.8f, 2.4f);
  }
  FillLeafBlob(sections, x, top + 2, z, block::kLeaves, ox, oz, 4.2f, 3.0f, 4.2f);
}

void PlacePrimordialTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                         int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll % 9u) + 22;
  PlaceTrunk(sections, x, y, z, top - y, block::kPrimordialWood, true);
  PlaceFootRing(sections, x, y, z, block::kPrimordialWood,
                [roll](uint32_t j) { return static_cast<int32_t>((roll >> (4 + j)) % 3u) + 2; });
  for (int k = 0; k < 3; ++k) {
    const int32_t yb = top - 5 - 5 * k;
    const Branch b = DiagonalBranch(x, z, roll >> (16 + 2 * k));
    SetWoodBlock(sections, b.X(1), yb - 1, b.Z(1), block::kPrimordialWood);
    SetWoodBlock(sections, b.X(2), yb, b.Z(2), block::kPrimordialWood);
    SetWoodBlock(sections, b.X(3), yb, b.Z(3), block::kPrimordialWood);
    SetWoodBlock(sections, b.X(4), yb + 1, b.Z(4), block::kPrimordialWood);
    FillLeafBlob(sections, b.X(4), yb + 2, b.Z(4), block::kPrimordialLeaves, ox, oz, 2.8f, 1.5f, 2.8f);
  }
  FillLeafBlob(sections, x, top + 1, z, block::kPrimordialLeaves, ox, oz, 6.0f, 2.4f, 6.0f);
  FillLeafBlob(sections, x + 1, top + 3, z + 1, block::kPrimordialLeaves, ox, oz, 3.6f, 1.8f, 3.6f);
}

void PlaceJungleTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t top = y + static_cast<int32_t>(roll % 6u) + 15;
  PlaceTrunk(sections, x, y, z, top - y, block::kJungleWood, true);
  PlaceFootRing(sections, x, y, z, block::kJungleWood, [roll](uint32_t j) {
    return static_cast<int32_t>(((roll >> (4 + j)) & 1u) + ((roll >> (12 + j)) & 1u)) + 1;
  });
  for (int k = 0; k < 2; ++k) {
    const int32_t yb = top - 4 - 4 * k;
    const Branch b = DiagonalBranch(x, z, roll >> (20 + 2 * k));
    SetWoodBlock(sections, b.X(1), yb, b.Z(1), block::kJungleWood);
    SetWoodBlock(sections, b.X(2), yb, b.Z(2), block::kJungleWood);
    SetWoodBlock(sections, b.X(3), yb + 1, b.Z(3), block::kJungleWood);
    FillLeafBlob(sections, b.X(3), yb + 2, b.Z(3), block::kJungleLeaves, ox, oz, 2.6f, 1.4f, 2.6f);
    // Short vines hang around the branch's end.
    FillLeafRing(sections, b.X(3), yb, b.Z(3), 3, 7, 3, ox, oz);
  }
  FillLeafBlob(sections, x, top + 1, z, block::kJungleLeaves, ox, oz, 4.8f, 2.0f, 4.8f);
  FillLeafBlob(sections, x + 1, top + 3, z + 1, block::kJungleLeaves, ox, oz, 3.0f, 1.6f, 3.0f);
  FillLeafRing(sections, x, top - 1, z, 9, 22, 6, ox, oz);
}

void PlaceMangroveTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                       int32_t oz) {
  // The structure starts at the water surface also where the ground lies
  // below it.
  const int32_t y0 = y >= 64 ? y : 64;
  const int32_t top = y0 + 3 + static_cast<int32_t>(roll % 3u) + 5;
  const int32_t deepest = y - 1 > 1 ? y - 1 : 1;
  for (const PlantDir& d : kDiagonalDirections) {
    WritePlantCell(sections, x + d.dx, y0 + 2, z + d.dz, block::kMangroveWood, PlantWrite::kWet);
    WritePlantCell(sections, x + 2 * d.dx, y0 + 1, z + 2 * d.dz, block::kMangroveWood, PlantWrite::kWet);
    const int32_t rx = x + 3 * d.dx, rz = z + 3 * d.dz;
    WritePlantCell(sections, rx, y0, rz, block::kMangroveWood, PlantWrite::kWet);
    if (!InsideColumnXZ(rx, rz)) continue;
    // The root goes down through water and plants until it meets the ground.
    for (int32_t level = y0 - 1; level >= deepest; --level) {
      if (!WritePlantCell(sections, rx, level, rz, block::kMangroveWood, PlantWrite::kWet) &&
          static_cast<uint32_t>(level) <= 191u)
        break;
    }
  }
  if (InsideColumnXZ(x, z)) PlaceTrunk(sections, x, y, z, top - y, block::kMangroveWood);
  FillLeafBlob(sections, x, top + 1, z, block::kMangroveLeaves, ox, oz, 3.4f, 2.0f, 3.4f);
  const int32_t sideX = RollBit(roll, 5) ? x + 2 : x - 2;
  FillLeafBlob(sections, sideX, top - 1, z, block::kMangroveLeaves, ox, oz, 2.2f, 1.5f, 2.2f);
}

}  // namespace game

/*
 * Draws ten plant and rock shapes straight into a column's sections, each taking its size, lean
 * and variants from the bits of one roll. Because the roll and base fix the shape, each column
 * that draws it gets the same figure and clipping keeps the part inside. Shapes that also vary
 * cell by cell, in their leaves or glass specks, hash world coordinates and so need ox and oz; the
 * others leave those two unnamed. The setter chosen for a cell decides what it may replace.
 */
#include "worldgen/plant_shapes.h"

#include <algorithm>

#include "world/blocks.h"
#include "worldgen/plant_primitives.h"

namespace game {

namespace {

constexpr uint32_t kStormSparkSalt = 0xA0234295u;

}  // namespace

void DrawCactus(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t n = static_cast<int32_t>(roll % 3) + 2;
  for (int32_t j = 1; j <= n; ++j) SetWoodBlock(sections, x, y + j, z, block::kCactus);
  // Arms are drawn even when the trunk stands in the neighbouring column.
  struct Arm {
    // Positions in the roll: whether the arm exists, the first of two direction bits, and the bit
    // that raises it by one. A roll of 80 has bits 4 and 6 set, so only the first arm grows,
    // towards -x at y + 2, on a trunk of 4.
    int bit, dirShift, heightShift;
  };
  static constexpr Arm kArms[2] = {{4, 6, 10}, {5, 8, 11}};
  for (const Arm& arm : kArms) {
    if (!RollBit(roll, arm.bit)) continue;
    const PlantDir d = kSideDirections[(roll >> arm.dirShift) & 3];
    const int32_t ya = y + 2 + static_cast<int32_t>(RollBit(roll, arm.heightShift));
    SetWoodBlock(sections, x + d.dx, ya, z + d.dz, block::kCactus);
    SetWoodBlock(sections, x + d.dx, ya + 1, z + d.dz, block::kCactus);
  }
}

void DrawJungleTrunk(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t n = static_cast<int32_t>(roll & 3) + 8;
  PlaceTrunk(sections, x, y, z, n, block::kJungleWood);
  // The crown is centred one above the trunk, so its lower half surrounds the top of the wood,
  // which soft leaves do not replace. These leaves follow the thread's substitutes, while the ring
  // under them is jungle leaves in any case.
  FillLeafBlob(sections, x, y + n + 1, z, block::kLeaves, ox, oz, 3.0f, 2.0f, 3.0f);
  FillLeafRing(sections, x, y + n - 1, z, 4, 9, 3, ox, oz);
}

void DrawPrimordialTrunk(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                         int32_t oz) {
  const int32_t n = static_cast<int32_t>(roll % 5) + 9;
  PlaceTrunk(sections, x, y, z, n, block::kPrimordialWood);
  // The fractions widen the crown without lengthening its axes: an offset of (3, 1) on the middle
  // level gives 10 / 11.56 and is inside, while a radius of 3 would give 10 / 9 and leave it out.
  FillLeafBlob(sections, x, y + n + 1, z, block::kPrimordialLeaves, ox, oz, 3.4f, 2.2f, 3.4f);
}

void DrawPalm(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t n = static_cast<int32_t>(roll & 3) + 6;
  const int32_t s = RollSign(roll, 3);
  const int32_t half = n >> 1;
  // The trunk kinks sideways halfway up.
  for (int32_t j = 1; j <= half; ++j) SetWoodBlock(sections, x, y + j, z, block::kPalmWood);
  // With n = 7 the lower part takes levels 1 to 3 and the shifted part 4 to 7, so the two meet
  // only diagonally. The crown is centred on the shifted part.
  for (int32_t j = half + 1; j <= n; ++j) SetWoodBlock(sections, x + s, y + j, z, block::kPalmWood);
  const int32_t xt = x + s;
  const int32_t top = y + n + 1;
  SetSoftBlock(sections, xt, top, z, block::kPalmLeaves);
  for (int i = 0; i < 8; ++i) {
    const int32_t dx = kEightDirections[i].dx, dz = kEightDirections[i].dz;
    SetSoftBlock(sections, xt + dx, top, z + dz, block::kPalmLeaves);
    SetSoftBlock(sections, xt + 2 * dx, top, z + 2 * dz, block::kPalmLeaves);
    SetSoftBlock(sections, xt + 3 * dx, top - 1, z + 3 * dz, block::kPalmLeaves);
    // Relies on the four straight directions coming first in kEightDirections: only they get a
    // fourth leaf, two levels down. Diagonal fronds end at the third.
    if (i < 4) SetSoftBlock(sections, xt + 4 * dx, top - 2, z + 4 * dz, block::kPalmLeaves);
  }
}

void DrawIceSpike(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t m = static_cast<int32_t>(roll % 11);
  const float base = 0.12f * static_cast<float>(m + 5) + 1.0f;
  // From the ground level itself, where only water, plants and air give way.
  for (int32_t j = 0; j <= m + 5; ++j) {
    // Dividing by m + 6, one more than the last j, keeps the radius above zero at the tip. With m
    // = 4 the base is 2.08 and the last level has 0.208, which Disc turns into a single cell.
    const float r = (1.0f - static_cast<float>(j) / static_cast<float>(m + 6)) * base;
    Disc(x, z, r,
         [&](int32_t cx, int32_t cz, int32_t, int32_t) { SetWetBlock(sections, cx, y + j, cz, block::kBlueIce); });
  }
}

void DrawGlassShard(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t a = static_cast<int32_t>(roll % 7);
  const int32_t w = 1 + static_cast<int32_t>(RollBit(roll, 6));
  const int32_t s = RollSign(roll, 5);
  const bool alongX = RollBit(roll, 4) != 0;
  // along: offset within the row; across: the lean.
  auto put = [&](int32_t along, int32_t across, int32_t level) {
    if (alongX)
      SetWetBlock(sections, x + along, level, z + across, block::kGlass);
    else
      SetWetBlock(sections, x + across, level, z + along, block::kGlass);
  };
  for (int32_t j = 0; j <= a + 3; ++j) {
    // Leans one cell every three levels: j = 0..2 gives 0, j = 3..5 gives s. Truncation makes both
    // leans mirror images; rounding down would shift the negative one from j = 1.
    const int32_t shift = (j * s) / 3;  // truncated toward zero
    if (j <= a + 1) {
      for (int32_t o = -w; o <= w; ++o) put(o, shift, y + j);
    } else {
      put(0, shift, y + j);  // the tip
    }
  }
}

void DrawStormSpire(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t m = static_cast<int32_t>(roll % 14) + 9;
  const int32_t X = WorldCoord(ox, x), Z = WorldCoord(oz, z);
  const float width = 0.07f * static_cast<float>(m) + 1.6f;
  // Rooted two levels below the ground so it never floats on a slope.
  for (int32_t j = -2; j <= m; ++j) {
    // Clamping j keeps the two buried levels at full width. Halfway up, t = 0.5 leaves 0.5 * 0.85
    // = 0.425 of the width, so the sides curve inwards a little instead of running straight.
    const float t = static_cast<float>(std::max(j, 0)) / static_cast<float>(m + 1);
    const float r = (1.0f - t) * width * (1.0f - 0.3f * t);
    const int32_t v = y + j;
    Disc(x, z, r, [&](int32_t cx, int32_t cz, int32_t dx, int32_t dz) {
      // Hashed by world cell, not by the roll, so the specks scatter over the surface and inside
      // alike and still agree across a column border.
      const uint32_t h = CellHash(WorldCoord(X, dx), v, WorldCoord(Z, dz), kStormSparkSalt);
      SetWoodBlock(sections, cx, v, cz, h % 100 < 3 ? block::kGlass : block::kStormRock);
    });
  }
}

void DrawBasaltColumn(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t n = static_cast<int32_t>(roll % 5) + 3;
  for (int32_t j = 1; j <= n; ++j) SetWetBlock(sections, x, y + j, z, j < n ? block::kBasalt : block::kMagma);
  // Ledges on the first two levels: bits 12..15, then 16..19.
  for (int32_t j = 1; j <= 2; ++j) {
    // The column is at least 3 high, so ledges on levels 1 and 2 stay below the magma top.
    const int b = 15 + 4 * (j - 1);
    if (RollBit(roll, b - 3)) SetWetBlock(sections, x + 1, y + j, z, block::kBasalt);
    if (RollBit(roll, b - 2)) SetWetBlock(sections, x - 1, y + j, z, block::kBasalt);
    if (RollBit(roll, b - 1)) SetWetBlock(sections, x, y + j, z + 1, block::kBasalt);
    if (RollBit(roll, b)) SetWetBlock(sections, x, y + j, z - 1, block::kBasalt);
  }
}

void DrawAshCone(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t n = static_cast<int32_t>(roll % 3) + 2;
  for (int32_t k = 0; k <= n; ++k) {
    // At k = 0 the limits are 7.06 and 2.56, so squared distances up to 2 are basalt and 4 and 5
    // are crust. From k = 3 on, outer is below 1 and only the vent cell is written.
    const float R = 2.6f - 0.6f * static_cast<float>(k);
    const float outer = R * R + 0.3f;
    const float inner = (R - 1.0f) * (R - 1.0f);
    for (int32_t dz = -3; dz <= 3; ++dz) {
      for (int32_t dx = -3; dx <= 3; ++dx) {
        const float d = static_cast<float>(dx * dx + dz * dz);
        if (d > outer) continue;
        uint8_t id;
        if (dx == 0 && dz == 0)
          id = block::kAir;  // the vent
        else if (k < n && d <= inner)
          id = block::kBasalt;
        else
          id = block::kSulfurCrust;
        SetWoodBlock(sections, x + dx, y + k, z + dz, id);
      }
    }
  }
  // Has to follow the loop, which sets this same cell to air at k = 0.
  SetWoodBlock(sections, x, y, z, block::kMagma);
}

void DrawMonolith(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t, int32_t) {
  const int32_t n = static_cast<int32_t>(roll % 9) + 12;
  for (int32_t j = 1; j <= n; ++j) {
    const uint8_t id = j <= 2 ? block::kVoidStone : block::kMonolith;
    const bool cut = j == n;
    // Below the top both branches run and fill all four cells. On the top level bit 4 picks one:
    // set keeps (x, z) and (x + 1, z + 1), clear keeps the other two.
    const bool mainDiagonal = RollBit(roll, 4) != 0;
    // The top level keeps one diagonal pair of the 2x2.
    if (!cut || mainDiagonal) {
      SetWoodBlock(sections, x, y + j, z, id);
      SetWoodBlock(sections, x + 1, y + j, z + 1, id);
    }
    if (!cut || !mainDiagonal) {
      SetWoodBlock(sections, x + 1, y + j, z, id);
      SetWoodBlock(sections, x, y + j, z + 1, id);
    }
  }
}

}  // namespace game

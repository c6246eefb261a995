/*
 * Builds small plant and stone models voxel by voxel from coordinates written out in the code, so
 * a kind has the same shape on each call. BuildDecorationModel empties the grid, sets its origin
 * to zero and picks a case, which hands short tables or positions to the Put helpers. The helpers
 * only add voxels, growing up from y = 0, and do no bounds checks of their own, so the numbers in
 * each case must keep the model within 0 to 7 on each axis.
 */
#include "render/decoration_models.h"

#include <initializer_list>

#include "world/blocks.h"

namespace game {

namespace {

// Block ids used as colours.
using block::kDarkStone, block::kDeadBush, block::kDryGrass, block::kDryTallGrass, block::kFlowerBlue,
    block::kFlowerPink, block::kFlowerRed, block::kFlowerWhite, block::kFlowerYellow, block::kGrass, block::kKelp,
    block::kMushroomBrown, block::kMushroomRed, block::kSand, block::kSeaGrass, block::kSnow, block::kStone,
    block::kTallGrass, block::kWood;

// One upright column at (x, z): n stem voxels, then two of the tip colour, so it stands n + 2
// high. With {4, 4, 6} it fills y 0 to 7, which makes 6 the largest n that fits.
struct Blade {
  int x, z, n;
};

void PutBlade(VoxelGrid32& g, const Blade& b, uint8_t stem, uint8_t tip) {
  for (int y = 0; y < b.n; ++y) g.Set(b.x, y, b.z, stem);
  g.Set(b.x, b.n, b.z, tip);
  g.Set(b.x, b.n + 1, b.z, tip);
}

// N is deduced from the array, so a table can gain or lose blades without a count to keep in step.
template <int N>
void PutBlades(VoxelGrid32& g, const Blade (&blades)[N], uint8_t stem, uint8_t tip) {
  for (const Blade& b : blades) PutBlade(g, b, stem, tip);
}

// A flower on a stem of 3, 4 or 5 voxels with a leaf half way up.
void PutFlower(VoxelGrid32& g, int x, int z, int stem, uint8_t petal, uint8_t centre) {
  for (int y = 0; y < stem; ++y) g.Set(x, y, z, kTallGrass);
  g.Set(x + 1, stem == 3 ? 1 : 2, z, kGrass);
  // The head is a centre with four petals around it and one on top, so a stem of 5 reaches y = 6.
  // The side petals need x and z from 1 to 6 to stay in the model.
  g.Set(x, stem, z, centre);
  g.Set(x - 1, stem, z, petal);
  g.Set(x + 1, stem, z, petal);
  g.Set(x, stem, z - 1, petal);
  g.Set(x, stem, z + 1, petal);
  g.Set(x, stem + 1, z, petal);
}

void PutMushroom(VoxelGrid32& g, int x, int z, int h, uint8_t cap, uint8_t stem, bool spots, bool wide) {
  for (int y = 0; y < h; ++y) g.Set(x, y, z, stem);
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) g.Set(x + dx, h, z + dz, cap);
  // The cap is a 3 x 3 layer; wide adds one voxel in the middle of each side, so the mushroom then
  // reaches 2 from its stem instead of 1.
  if (wide) {
    g.Set(x - 2, h, z, cap);
    g.Set(x + 2, h, z, cap);
    g.Set(x, h, z - 2, cap);
    g.Set(x, h, z + 2, cap);
  }
  g.Set(x, h + 1, z, cap);
  // Spots take the stem's colour and lie on the cap layer, beside the voxel that crowns it.
  if (spots) {
    g.Set(x - 1, h + 1, z, stem);
    g.Set(x + 1, h + 1, z + 1, stem);
    g.Set(x, h + 1, z - 1, stem);
  }
}

// A strand n high that bends once: it stands at x = a below y = 4 and at x = b from there up. {7,
// 3, 2, 4} has x 3 for y 0 to 3 and x 2 for y 4 to 6; with n of 4 or less b has no effect.
struct Strand {
  int n, a, b, z;
};

template <int N>
void PutStrands(VoxelGrid32& g, const Strand (&strands)[N]) {
  for (const Strand& s : strands)
    for (int y = 0; y < s.n; ++y) g.Set(y < 4 ? s.a : s.b, y, s.z, kSeaGrass);
}

struct Cell {
  int x, y, z;
};

template <int N>
void PutCells(VoxelGrid32& g, const Cell (&cells)[N], uint8_t id) {
  for (const Cell& c : cells) g.Set(c.x, c.y, c.z, id);
}

}  // namespace

void BuildDecorationModel(VoxelGrid32& g, int kind) {
  g.Clear();
  g.columnX = 0;
  g.sectionY = 0;
  g.columnZ = 0;
  switch (kind) {
    case 0: {
      const Blade b[] = {{1, 1, 3}, {3, 2, 5}, {5, 1, 2}, {6, 3, 4}, {2, 5, 4},
                         {4, 4, 6}, {6, 6, 3}, {1, 6, 2}, {3, 6, 1}};
      PutBlades(g, b, kGrass, kTallGrass);
      break;
    }
    case 1: {
      const Blade b[] = {{2, 1, 4}, {5, 2, 6}, {1, 3, 2}, {4, 3, 3}, {6, 5, 5}, {3, 5, 4}, {1, 6, 3}, {5, 6, 1}};
      PutBlades(g, b, kGrass, kTallGrass);
      break;
    }
    case 2:
      PutFlower(g, 2, 2, 4, kFlowerRed, kFlowerYellow);
      PutFlower(g, 5, 5, 5, kFlowerRed, kFlowerYellow);
      break;
    case 3:
      PutFlower(g, 2, 5, 5, kFlowerYellow, kWood);
      PutFlower(g, 5, 2, 4, kFlowerYellow, kWood);
      break;
    case 4: {
      for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 3; ++x) g.Set(x, 0, z, kStone);
      // The first five cells form a cross on top of the 3 x 3 base; the last two are a separate
      // small stone on the ground.
      const Cell c[] = {{2, 1, 1}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {2, 1, 3}, {4, 0, 5}, {4, 0, 6}};
      PutCells(g, c, kStone);
      break;
    }
    case 5:
      for (int z = 3; z <= 5; ++z)
        for (int x = 2; x <= 5; ++x) g.Set(x, 0, z, kDarkStone);
      // Together with the row at z = 4 this repeats the 4 x 3 base one layer up without its four
      // corners, which rounds the stone.
      for (int z : {3, 5})
        for (int x : {3, 4}) g.Set(x, 1, z, kDarkStone);
      for (int x = 2; x <= 5; ++x) g.Set(x, 1, 4, kDarkStone);
      break;
    case 6:
      PutMushroom(g, 3, 3, 3, kMushroomRed, kSnow, true, true);
      PutMushroom(g, 6, 6, 2, kMushroomRed, kSnow, false, false);
      break;
    case 7:
      PutMushroom(g, 3, 4, 2, kMushroomBrown, kSand, false, true);
      PutMushroom(g, 6, 1, 3, kMushroomBrown, kSand, false, false);
      break;
    case 8: {
      const Blade b[] = {{1, 1, 2}, {3, 2, 4}, {5, 1, 1}, {6, 3, 3}, {2, 5, 3}, {4, 4, 5}, {6, 6, 2}, {1, 6, 1}};
      PutBlades(g, b, kDryGrass, kDryTallGrass);
      break;
    }
    case 9: {
      const Blade b[] = {{2, 1, 3}, {5, 2, 5}, {1, 3, 1}, {4, 3, 2}, {6, 5, 4}, {3, 5, 3}, {5, 6, 1}};
      PutBlades(g, b, kDryGrass, kDryTallGrass);
      break;
    }
    case 10: {
      g.Set(3, 0, 3, kWood);
      g.Set(4, 0, 4, kWood);
      // The branches climb outward from the two wood voxels to (0, 4, 0) and (7, 4, 7), the very
      // edge of the model.
      const Cell c[] = {{3, 1, 3}, {4, 1, 4}, {2, 2, 2}, {1, 3, 1}, {0, 4, 0}, {5, 2, 5}, {6, 3, 6},
                        {7, 4, 7}, {5, 1, 2}, {6, 2, 1}, {2, 1, 5}, {1, 2, 6}, {3, 2, 4}, {3, 3, 4}};
      PutCells(g, c, kDeadBush);
      break;
    }
    case 11: {
      const Strand s[] = {{5, 2, 3, 2}, {7, 3, 2, 4}, {6, 5, 6, 3}, {4, 4, 4, 1}, {5, 1, 2, 5}};
      PutStrands(g, s);
      break;
    }
    case 12: {
      const Strand s[] = {{6, 1, 2, 2}, {5, 3, 2, 1}, {8, 4, 5, 4}, {7, 5, 4, 2},
                          {6, 2, 3, 5}, {5, 5, 5, 5}, {4, 3, 3, 6}};
      PutStrands(g, s);
      break;
    }
    case 13: {
      for (int y = 0; y <= 7; ++y) g.Set(4, y, 4, kKelp);
      const Cell c[] = {{3, 2, 4}, {2, 2, 4}, {2, 3, 4}, {5, 5, 4}, {6, 5, 4}, {6, 6, 4}};
      PutCells(g, c, kKelp);
      break;
    }
    case 14: {
      for (int y = 0; y <= 7; ++y) g.Set(3, y, 4, kKelp);
      // These fronds leave the stalk along z, unlike those of the case above, which spread along
      // x.
      const Cell c[] = {{3, 2, 3}, {3, 3, 2}, {3, 4, 2}, {4, 5, 5}, {4, 6, 6}};
      PutCells(g, c, kKelp);
      break;
    }
    case 15:
      PutFlower(g, 2, 2, 5, kFlowerBlue, kFlowerWhite);
      PutFlower(g, 5, 4, 4, kFlowerBlue, kFlowerWhite);
      PutFlower(g, 2, 6, 3, kFlowerBlue, kFlowerWhite);
      break;
    case 16:
      PutFlower(g, 2, 4, 4, kFlowerWhite, kFlowerYellow);
      PutFlower(g, 5, 2, 5, kFlowerWhite, kFlowerYellow);
      PutFlower(g, 5, 6, 3, kFlowerWhite, kFlowerYellow);
      break;
    case 17:
      PutFlower(g, 3, 3, 5, kFlowerPink, kFlowerWhite);
      PutFlower(g, 5, 6, 4, kFlowerPink, kFlowerWhite);
      break;
    // An unknown kind leaves the grid empty, as it was cleared before the switch.
    default:
      break;
  }
}

}  // namespace game

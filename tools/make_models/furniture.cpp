// Furniture: the nine pieces made of any material, painted in the colour
// slots a material recolours (1 light, 2 main, 3 dark, 4 trim, 5 dark trim,
// 6 cloth, 7 dark cloth, 8 glass), the twenty collection pieces in colours of
// their own, and the market stall, carpet and purse of a hero's stall.
// Sixteen voxels to the block; a piece of several blocks starts in its
// first cell and runs towards +x and +z.

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "authoring.h"

namespace authoring {

namespace {

using namespace game;

// Oak, as the pieces look before a material recolours them.
VoxelModel Slotted(int32_t x, int32_t y, int32_t z) {
  // List order is slot order: the first colour is slot 1 and the eighth slot 8. The pieces below
  // paint by slot number, so reordering the list recolours them.
  VoxelModel m = New(x, y, z, {0xC8A06A, 0xA87B46, 0x6E4E2A, 0x8B5A2B, 0x5A3A1A, 0xB03A2E, 0x7A2218, 0xCFE8F0});
  return m;
}

// Draws four posts, two by two voxels, from row 0 up to and including top. The coordinates are the
// low corner of each post, not the outer bounds: the chair's 3 and 11 give columns 3 to 4 and 11
// to 12.
void Legs(VoxelModel& m, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t top, uint8_t value) {
  for (int32_t x : {x0, x1})
    for (int32_t z : {z0, z1}) FillBox(m, x, 0, z, x + 1, top, z + 1, value);
}

// The back stands at low z, so the chair faces +z. The seat ends at row 9, the cushion sits on row
// 10, and the posts and top rail come last because they overlap what is already there.
VoxelModel Chair() {
  VoxelModel m = Slotted(16, 24, 16);
  Legs(m, 3, 3, 11, 11, 7, 3);
  FillBox(m, 2, 8, 2, 13, 9, 13, 2);
  RecolourBox(m, 2, 9, 2, 13, 9, 13, 1);
  FillBox(m, 3, 10, 3, 12, 10, 12, 6);  // cushion
  FillBox(m, 3, 10, 2, 4, 23, 3, 3);    // back posts
  FillBox(m, 11, 10, 2, 12, 23, 3, 3);
  FillBox(m, 5, 14, 2, 10, 22, 2, 2);
  FillBox(m, 3, 22, 2, 12, 23, 3, 4);
  return m;
}

VoxelModel Stool() {
  VoxelModel m = Slotted(16, 10, 16);
  Legs(m, 4, 4, 10, 10, 7, 3);
  // A one-row plate level with the legs' outer faces; it also replaces the legs' own voxels in row
  // 3.
  FillBox(m, 4, 3, 4, 11, 3, 11, 5);
  FillChamferedBox(m, 3, 8, 3, 12, 9, 12, 2);
  RecolourBox(m, 3, 9, 3, 12, 9, 12, 1);
  return m;
}

VoxelModel Bench() {
  VoxelModel m = Slotted(32, 12, 16);
  Legs(m, 2, 4, 28, 10, 6, 3);
  FillBox(m, 1, 7, 3, 30, 8, 12, 2);
  RecolourBox(m, 1, 8, 3, 30, 8, 12, 1);
  // Plank seams fall at 6, 12, 18 and 24, painted into the seat's top row rather than raised from
  // it.
  for (int32_t x = 6; x < 30; x += 6) RecolourBox(m, x, 8, 3, x, 8, 12, 4);
  // The raised strip is on the high z side, opposite to where the chair has its back.
  FillBox(m, 1, 9, 11, 30, 11, 12, 3);
  return m;
}

VoxelModel Table() {
  VoxelModel m = Slotted(32, 15, 32);
  Legs(m, 2, 2, 28, 28, 12, 3);
  FillBox(m, 0, 13, 0, 31, 14, 31, 2);
  RecolourBox(m, 0, 14, 0, 31, 14, 31, 1);
  for (int32_t x = 8; x < 32; x += 8) RecolourBox(m, x, 14, 0, x, 14, 31, 4);
  // The grid is 15 rows high and the table top already uses row 14, so the runner replaces wood
  // instead of lying on it. Columns 10 to 21 leave ten free on either side.
  FillBox(m, 10, 15 - 1, 10, 21, 14, 21, 6);  // a cloth runner
  return m;
}

VoxelModel Wardrobe() {
  VoxelModel m = Slotted(32, 32, 16);
  // The carcass starts at z 1 while plinth and cornice start at z 0, so those two stick out by a
  // voxel at the back.
  FillBox(m, 0, 0, 1, 31, 31, 15, 2);
  FillBox(m, 0, 0, 0, 31, 1, 15, 3);
  FillBox(m, 0, 30, 0, 31, 31, 15, 4);
  RecolourBox(m, 15, 2, 15, 16, 29, 15, 3);  // the doors' seam
  // The door panels mirror each other about the seam at 15 and 16: columns 2 to 13 against 18 to
  // 29, with a handle on each inner edge.
  RecolourBox(m, 2, 4, 15, 13, 27, 15, 1);
  RecolourBox(m, 18, 4, 15, 29, 27, 15, 1);
  m.Set(13, 16, 15, 5);
  m.Set(18, 16, 15, 5);
  return m;
}

VoxelModel Shelf() {
  VoxelModel m = Slotted(32, 32, 12);
  FillBox(m, 0, 0, 0, 31, 31, 1, 3);  // back
  FillBox(m, 0, 0, 0, 1, 31, 11, 2);
  FillBox(m, 30, 0, 0, 31, 31, 11, 2);
  // Each board is two rows thick, so things standing on it start two rows above its number: 12 for
  // the books, 22 for the jars.
  for (int32_t y : {0, 10, 20, 30}) FillBox(m, 0, y, 0, 31, y + 1, 11, 2);
  // Books and jars on the boards.
  for (int32_t x = 3; x < 29; x += 3) FillBox(m, x, 12, 3, x + 1, 12 + 4 + (x % 3), 9, x % 2 == 0 ? 6 : 7);
  // Jars are three wide with gaps of three, at 4, 10, 16 and 22.
  for (int32_t x = 4; x < 28; x += 6) FillBox(m, x, 22, 4, x + 2, 25, 7, 8);
  return m;
}

// The bed lies along z with its head at high z. The headboard is painted after the mattress and
// takes over the mattress's last layer, z 30.
VoxelModel Bed() {
  VoxelModel m = Slotted(16, 10, 32);
  Legs(m, 1, 1, 13, 29, 3, 3);
  FillBox(m, 0, 4, 0, 15, 5, 31, 2);
  FillBox(m, 1, 6, 1, 14, 7, 30, 6);
  RecolourBox(m, 1, 7, 1, 14, 7, 9, 7);
  // The pillow shares slot 8 with glass, so a material that changes its glass colour changes the
  // pillow too.
  FillBox(m, 2, 8, 24, 13, 8, 29, 8);  // pillow
  FillBox(m, 0, 4, 30, 15, 9, 31, 3);  // headboard
  FillBox(m, 0, 4, 0, 15, 7, 0, 3);
  return m;
}

VoxelModel Door() {
  VoxelModel m = Slotted(16, 32, 3);
  // The slab fills z 1 and 2 and leaves z 0 free for the handle on the back. The front handle is
  // set into the slab at z 2.
  FillBox(m, 0, 0, 1, 15, 31, 2, 2);
  for (int32_t x : {0, 15}) FillBox(m, x, 0, 1, x, 31, 2, 3);
  for (int32_t y : {0, 15, 31}) FillBox(m, 0, y, 1, 15, y, 2, 3);
  // Touches just the z 2 layer; the layer behind it stays slot 2.
  RecolourBox(m, 3, 18, 2, 12, 28, 2, 8);  // a window
  m.Set(13, 14, 2, 5);
  m.Set(13, 14, 0, 5);
  return m;
}

VoxelModel Lamp() {
  VoxelModel m = Slotted(10, 18, 10);
  // Glow belongs to a palette slot, not to a voxel. Whatever is painted with slot 8 in this model
  // lights up, which here is the glass alone.
  m.emissive[8] = 230;
  FillBox(m, 2, 0, 2, 7, 1, 7, 3);
  FillBox(m, 4, 2, 4, 5, 10, 5, 2);
  FillBox(m, 2, 11, 2, 7, 15, 7, 8);
  FillBox(m, 1, 16, 1, 8, 17, 8, 6);
  RecolourBox(m, 1, 17, 1, 8, 17, 8, 7);
  return m;
}

// --- Collection pieces.

VoxelModel BountyBoard() {
  VoxelModel m = New(16, 32, 6, {0x8A5A30, 0x5A3A20, 0xE8DCC0, 0xD8C8A0, 0xB03A2E, 0x3A3A3A});
  FillBox(m, 1, 0, 2, 2, 31, 3, 1);  // two posts
  FillBox(m, 13, 0, 2, 14, 31, 3, 1);
  FillBox(m, 0, 8, 2, 15, 29, 3, 2);  // the board
  FillBox(m, 0, 30, 1, 15, 31, 4, 1);
  // A note is six wide and seven high, so the topmost, starting at row 22, ends at row 28, inside
  // the board's rows 8 to 29. Notes lie on z 4, in front of the board, and their pins on z 5, the
  // last layer.
  for (auto [x, y] : {std::pair{1, 21}, {8, 22}, {2, 10}, {9, 11}}) {  // notes pinned on it
    FillBox(m, x, y, 4, x + 5, y + 6, 4, (x + y) % 2 ? 3 : 4);
    m.Set(x + 2, y + 6, 5, 5);
    FillBox(m, x + 1, y + 2, 4, x + 4, y + 2, 4, 6);
  }
  return m;
}

VoxelModel MerchantStallPiece() {
  VoxelModel m = New(32, 32, 32, {0x8A5A30, 0x5A3A20, 0xC83A2E, 0xF0E8D0, 0xE8C050, 0x4E9A34});
  Legs(m, 1, 1, 29, 29, 30, 1);
  FillBox(m, 0, 10, 0, 31, 11, 12, 2);  // counter
  FillBox(m, 0, 0, 0, 31, 9, 1, 1);
  // Stripes are four columns wide: x 0 to 3 give slot 4, x 4 to 7 slot 3, and so on. The awning
  // also covers the tops of the legs in row 30.
  for (int32_t x = 0; x < 32; ++x) FillBox(m, x, 30, 0, x, 31, 31, (x / 4) % 2 ? 3 : 4);  // awning
  // Pairs of left column and colour slot. Wares start at row 12 because the counter's top is row
  // 11.
  for (auto [x, c] : {std::pair{4, 5}, {10, 6}, {16, 3}, {22, 5}}) FillBox(m, x, 12, 4, x + 3, 14, 8, c);
  return m;
}

// A market counter two blocks wide and high, one deep, the blocks it takes:
// a plank chest-high front with a cloth valance, a worktop with a few wares
// left out on it, and behind it a shelved back board under a striped sign.
VoxelModel MerchantCounter() {
  VoxelModel m = New(32, 32, 16, {0x8A5A30, 0x5A3A20, 0xC8A06A, 0xC83A2E, 0x7A2218, 0xE8C050, 0x4E9A34, 0xB8B8C0});
  FillBox(m, 0, 0, 2, 31, 10, 11, 1);                                    // front cabinet
  FillBox(m, 0, 0, 2, 31, 1, 11, 2);                                     // plinth
  // Seams start at row 2 to leave the plinth whole, and lie on the cabinet's front plane, z 2.
  // This piece faces low z.
  for (int32_t x = 0; x < 32; x += 8) FillBox(m, x, 2, 2, x, 10, 2, 2);  // planks' seams
  FillBox(m, 0, 11, 0, 31, 12, 11, 3);                                   // worktop
  FillBox(m, 0, 8, 1, 31, 10, 1, 4);                                     // valance
  // Single voxels under the valance's bottom row, at 2, 6 and so on up to 30, make a fringe.
  for (int32_t x = 2; x < 32; x += 4) m.Set(x, 7, 1, 5);
  FillBox(m, 0, 0, 14, 31, 26, 15, 2);  // back board
  // Painted after the back board, since the posts replace its outer two columns and then reach
  // forward to z 12.
  FillBox(m, 0, 0, 12, 1, 26, 15, 1);   // its two posts
  FillBox(m, 30, 0, 12, 31, 26, 15, 1);
  FillBox(m, 2, 19, 11, 29, 19, 13, 3);  // a shelf with jars and a bolt of cloth
  for (int32_t x = 4; x < 14; x += 4) FillBox(m, x, 20, 11, x + 1, 22, 12, 7);
  FillBox(m, 18, 20, 11, 27, 22, 13, 4);
  // The sign begins at row 27, right on top of the back board, with the same four-column stripes
  // as the stall's awning.
  for (int32_t x = 0; x < 32; ++x) FillBox(m, x, 27, 12, x, 31, 15, (x / 4) % 2 ? 4 : 6);  // the sign
  FillBox(m, 4, 13, 4, 7, 15, 8, 6);                                                       // wares: a gold box,
  FillEllipsoid(m, 12, 13, 5, 16, 15, 9, 7);                                               // a melon,
  FillBox(m, 22, 13, 4, 27, 13, 9, 8);                                                     // and a blade
  return m;
}

VoxelModel Tombstone() {
  VoxelModel m = New(16, 18, 8, {0x8A8E96, 0x5A5E66, 0x4E7A3A, 0x2A2C30});
  FillBox(m, 1, 0, 1, 14, 1, 6, 2);
  FillChamferedBox(m, 3, 2, 2, 12, 15, 5, 1);
  // Overlaps the slab's upper rows and goes on to row 17, which gives the stone its rounded head.
  FillEllipsoid(m, 3, 12, 2, 12, 17, 5, 1);
  // The slab's front is z 5, so the cross on z 6 stands one voxel proud of it.
  FillBox(m, 7, 6, 6, 8, 13, 6, 4);
  FillBox(m, 5, 10, 6, 10, 11, 6, 4);
  for (int32_t x = 2; x <= 13; x += 3) m.Set(x, 1, 6, 3);
  return m;
}

VoxelModel FlowerPot() {
  VoxelModel m = New(10, 14, 10, {0xB8603A, 0x8A4428, 0x4E9A34, 0xE0303A, 0xF8D040, 0x5A3A22});
  FillBox(m, 2, 0, 2, 7, 4, 7, 1);
  RecolourBox(m, 2, 4, 2, 7, 4, 7, 2);
  // Soil replaces the inside of row 4 after the row was painted as rim, so a ring one voxel wide
  // is left around it.
  FillBox(m, 3, 4, 3, 6, 4, 6, 6);
  FillBox(m, 4, 5, 4, 5, 10, 5, 3);
  FillBox(m, 2, 8, 4, 7, 8, 5, 3);
  FillEllipsoid(m, 2, 10, 2, 7, 13, 7, 4);
  m.Set(4, 13, 4, 5);
  return m;
}

// The wall version has two more layers: its shaft moves to z 5 and 6 and a bracket fills part of z
// 7, the side towards the wall. The flame reaches z + 2, which is 7 there, so the shaft cannot
// move further back without a deeper grid.
VoxelModel Torch(bool wall) {
  VoxelModel m = New(6, 14, wall ? 8 : 6, {0x6E4C2C, 0x4A3220, 0xFF9A2A, 0xFFE070, 0x3A3C42});
  m.emissive[3] = 230;
  m.emissive[4] = 255;
  const int32_t z = wall ? 5 : 2;
  FillBox(m, 2, 0, z, 3, 9, z + 1, 1);
  if (wall) FillBox(m, 1, 3, 7, 4, 6, 7, 5);
  FillBox(m, 1, 10, z - 1, 4, 11, z + 2, 3);
  FillBox(m, 2, 12, z, 3, 13, z + 1, 4);
  return m;
}

VoxelModel Cobweb() {
  VoxelModel m = New(16, 16, 1, {0xE8E8F0, 0xC8C8D0});
  for (int32_t k = 0; k < 16; ++k) {
    m.Set(k, k, 0, 1);
    m.Set(15 - k, k, 0, 1);
    m.Set(k, 8, 0, 2);
    m.Set(8, k, 0, 2);
  }
  // Traces a diamond where the distances from (8, 8) along both axes add up to r. For r 6 the tips
  // are at 2 and 14, and k 3 gives (11, 11) and (11, 5).
  for (int32_t r : {3, 6}) {
    for (int32_t k = -r; k <= r; ++k) {
      m.Set(8 + k, 8 + r - std::abs(k), 0, 2);
      m.Set(8 + k, 8 - r + std::abs(k), 0, 2);
    }
  }
  return m;
}

VoxelModel BonePile() {
  VoxelModel m = New(16, 6, 16, {0xE8E0C8, 0xC8BCA0, 0x8A8070});
  // Entries are x, z and direction. A bone along x runs from x to x + 6 with knobs one voxel to
  // either side, so x may be at most 9 and z must be 1 to 14. One along z runs from z - 4 to z +
  // 2, so z must be 4 to 13.
  for (auto [x, z, along] : {std::tuple{2, 3, true}, {5, 9, false}, {9, 4, true}, {11, 10, false}, {4, 12, true}}) {
    if (along) {
      FillBox(m, x, 0, z, x + 6, 0, z, 1);
      FillBox(m, x, 0, z - 1, x, 1, z + 1, 2);
      FillBox(m, x + 6, 0, z - 1, x + 6, 1, z + 1, 2);
    } else {
      FillBox(m, x, 1, z - 4, x, 1, z + 2, 1);
    }
  }
  FillChamferedBox(m, 7, 0, 7, 10, 3, 10, 1);  // a skull
  m.Set(8, 2, 10, 3);
  m.Set(9, 2, 10, 3);
  return m;
}

VoxelModel Rubble() {
  VoxelModel m = New(16, 7, 16, {0x8A867E, 0x6A6660, 0x4A4642});
  FillDome(m, 1, 0, 2, 9, 5, 12, 1);
  FillDome(m, 7, 0, 6, 15, 4, 14, 2);
  FillBox(m, 3, 0, 13, 5, 1, 15, 3);
  // Darkens the columns whose hash divides by 6. The 9 is a fixed hash input, not a height, as the
  // grid has only seven rows.
  for (int32_t z = 0; z < 16; ++z)
    for (int32_t x = 0; x < 16; ++x)
      if (VoxelHash(x, 9, z) % 6 == 0) RecolourTopVoxel(m, x, z, 3);
  return m;
}

// The caller's three colours become slots 2, 3 and 4 between fixed wood and gold, so one shape
// serves several banners.
VoxelModel Banner(uint32_t cloth, uint32_t clothDark, uint32_t emblem) {
  VoxelModel m = New(14, 32, 4, {0x6E4C2C, cloth, clothDark, emblem, 0xD4A030});
  FillBox(m, 6, 0, 1, 7, 31, 2, 1);
  FillBox(m, 0, 29, 1, 13, 29, 2, 1);
  FillBox(m, 1, 9, 3, 12, 28, 3, 2);
  // Odd columns hit row 9, which is cloth already, and even ones add a voxel in row 8, giving the
  // hem its teeth. The dark band starts at row 9, so the teeth keep slot 2.
  for (int32_t x = 1; x <= 12; ++x) m.Set(x, 8 + (x % 2), 3, 2);
  RecolourBox(m, 1, 9, 3, 12, 11, 3, 3);
  FillBox(m, 4, 16, 3, 9, 23, 3, 4);
  m.Set(6, 31, 1, 5);
  return m;
}

VoxelModel WallChains() {
  VoxelModel m = New(12, 32, 3, {0x5A5E66, 0x3A3C42, 0x8A8E96});
  FillBox(m, 0, 28, 0, 11, 30, 0, 2);
  // Links step between z 1 and 2 with the parity of y, and rows divisible by 3 are lighter: row 6
  // is z 1 in slot 3, row 7 is z 2 in slot 1.
  for (int32_t x : {3, 8})
    for (int32_t y = 4; y < 28; ++y) m.Set(x, y, 1 + (y % 2), y % 3 == 0 ? 3 : 1);
  FillBox(m, 2, 2, 1, 4, 4, 2, 1);
  FillBox(m, 7, 2, 1, 9, 4, 2, 1);
  return m;
}

VoxelModel HangingCage() {
  VoxelModel m = New(14, 32, 14, {0x3A3C42, 0x5A5E66, 0x2A2C30});
  FillBox(m, 6, 24, 6, 7, 31, 7, 2);
  FillBox(m, 1, 0, 1, 12, 0, 12, 1);
  FillBox(m, 1, 18, 1, 12, 18, 12, 1);
  // Each pass sets one bar on each of the four sides, for k 1, 4, 7 and 10. Bars span rows 1 to
  // 17, between the floor at 0 and the top plate at 18.
  for (int32_t k = 1; k <= 12; k += 3) {
    FillBox(m, k, 1, 1, k, 17, 1, 1);
    FillBox(m, k, 1, 12, k, 17, 12, 1);
    FillBox(m, 1, 1, k, 1, 17, k, 1);
    FillBox(m, 12, 1, k, 12, 17, k, 1);
  }
  FillDome(m, 2, 19, 2, 11, 23, 11, 3);
  return m;
}

VoxelModel BrokenPillar() {
  VoxelModel m = New(16, 28, 16, {0xD8D0BC, 0xB8B09C, 0x8A8070});
  FillBox(m, 1, 0, 1, 14, 2, 14, 2);
  for (int32_t y = 3; y < 28; ++y) {
    const float r = 5.5f;
    for (int32_t z = 0; z < 16; ++z)
      for (int32_t x = 0; x < 16; ++x) {
        // Distances are taken from 7.5, the middle of 16 columns. Column 2 is 5.5 away, and at
        // least 0.25 is added for z, so 30.5 exceeds 30.25 and the shaft spans columns 3 to 12.
        const float dx = static_cast<float>(x) - 7.5f, dz = static_cast<float>(z) - 7.5f;
        // The break follows the diagonals: where x + z is 18 the shaft ends at row 18, where it is
        // 17 it ends at row 26. The sum also picks the colour, so the streaks run the same way.
        const bool broken = y > 18 + static_cast<int32_t>((x + z) % 9);
        if (dx * dx + dz * dz <= r * r && !broken) m.Set(x, y, z, (x + z) % 3 == 0 ? 2 : 1);
      }
  }
  FillBox(m, 12, 0, 2, 14, 1, 5, 3);
  return m;
}

VoxelModel LinkStone() {
  VoxelModel m = New(12, 30, 12, {0x4A4C58, 0x2E3038, 0x60E8FF, 0xE0FFFF});
  m.emissive[3] = 220;
  m.emissive[4] = 255;
  FillBox(m, 0, 0, 0, 11, 2, 11, 2);
  FillChamferedBox(m, 2, 3, 2, 9, 26, 9, 1);
  // Glowing bands circle the stone at rows 5, 10, 15, 20 and 25; the brighter tip starts above
  // them at row 26.
  for (int32_t y = 5; y < 26; y += 5) RecolourBox(m, 2, y, 2, 9, y, 9, 3);
  FillEllipsoid(m, 4, 26, 4, 7, 29, 7, 4);
  return m;
}

VoxelModel Altar() {
  VoxelModel m = New(32, 16, 16, {0xE8E0D0, 0xB8B0A0, 0xF0C850, 0xB03A2E, 0xFFE070});
  m.emissive[5] = 255;
  FillBox(m, 1, 0, 1, 30, 1, 14, 2);
  FillBox(m, 3, 2, 3, 28, 11, 12, 1);
  FillBox(m, 1, 12, 1, 30, 13, 14, 2);
  FillBox(m, 6, 14, 6, 25, 14, 9, 4);  // altar cloth
  for (int32_t x : {8, 23}) {
    // Holders replace cloth voxels in row 14, so they must come after the cloth. The flame takes
    // row 15, the grid's last, and is the one part painted with the glowing slot 5.
    FillBox(m, x, 14, 7, x + 1, 14, 8, 3);
    m.Set(x, 15, 7, 5);
  }
  RecolourBox(m, 3, 5, 12, 28, 6, 12, 3);
  return m;
}

VoxelModel Sarcophagus(uint32_t stone, uint32_t dark, uint32_t trim) {
  VoxelModel m = New(16, 14, 32, {stone, dark, trim, 0x2A2420});
  FillChamferedBox(m, 1, 0, 1, 14, 9, 30, 1);
  // The lid extends one voxel past the chest on all four sides.
  FillChamferedBox(m, 0, 10, 0, 15, 12, 31, 2);
  ClearLayerRim(m, 0, 12, 0, 15, 31);
  // With just rows 12 and 13 to fill, the ellipsoid comes out as a flat relief on the lid. The
  // eyes are set last, into its top row.
  FillEllipsoid(m, 4, 12, 22, 11, 13, 29, 3);  // carved head
  FillBox(m, 5, 13, 4, 10, 13, 20, 3);
  RecolourBox(m, 1, 3, 30, 14, 5, 30, 3);
  m.Set(6, 13, 26, 4);
  m.Set(9, 13, 26, 4);
  return m;
}

VoxelModel Carpet() {
  VoxelModel m = New(32, 1, 24, {0xA02828, 0x6E1818, 0xE8C050, 0x2A4A8A, 0xF0E8D0});
  for (int32_t z = 0; z < 24; ++z)
    for (int32_t x = 0; x < 32; ++x) {
      // Distance to the nearest border: 0 is the outer edge in slot 5, 1 a gold line, 2 and 3 the
      // dark band, and from 4 on the field.
      const int32_t edge = std::min({x, z, 31 - x, 23 - z});
      uint8_t c = edge == 0 ? 5 : edge == 1 ? 3 : edge <= 3 ? 2 : 1;
      const int32_t dx = std::abs(x - 16), dz = std::abs(z - 12);
      // A chequered diamond around (16, 12): the centre has sum 0 and takes slot 3, its neighbour
      // (17, 12) has sum 1 and takes slot 4.
      if (edge > 3 && dx + dz < 7) c = (dx + dz) % 2 ? 4 : 3;
      // Adds outlines at sums 12 and 18 where the field is wide enough, for example at (22, 18).
      // It runs last so that it wins over the field colour.
      if (edge > 3 && (dx + dz) % 6 == 0) c = 3;
      m.Set(x, 0, z, c);
    }
  return m;
}

VoxelModel Purse() {
  VoxelModel m = New(10, 12, 10, {0x8A5A30, 0x5A3A20, 0xE8C050, 0xFFF0A0});
  // Slot 4 is used by a single voxel at the top, so that is the one spot that glows.
  m.emissive[4] = 160;
  FillEllipsoid(m, 0, 0, 0, 9, 8, 9, 1);
  FillBox(m, 3, 8, 3, 6, 9, 6, 2);
  FillEllipsoid(m, 2, 9, 2, 7, 11, 7, 1);
  m.Set(4, 4, 9, 3);
  m.Set(5, 4, 9, 3);
  m.Set(4, 11, 4, 4);
  return m;
}

// The four quarters of the stall a hero opens, each 24 x 24 x 24: the
// counter's two halves (0, 1) and the awning's two halves (2, 3).
VoxelModel StallQuarter(int quarter) {
  VoxelModel m = New(24, 24, 24, {0x8A5A30, 0x5A3A20, 0xC83A2E, 0xF0E8D0, 0xE8C050, 0x4E9A34, 0x3A6EA5});
  // Even quarters carry their posts at columns 21 and 22, odd ones at 1 and 2, near the opposite
  // side. Quarters below 2 are counters, the others awnings.
  const bool right = quarter % 2 == 0;
  const int32_t post = right ? 21 : 1;
  if (quarter < 2) {
    FillBox(m, 0, 0, 2, 23, 13, 5, 1);  // the counter front
    FillBox(m, 0, 14, 0, 23, 15, 8, 2);
    FillBox(m, post, 0, 18, post + 1, 23, 19, 1);
    // Wares at 2, 7, 12 and 17 take slots 5, 6, 7 and 5 again; x / 5 is an integer, 0 to 3,
    // wrapped at 3.
    for (int32_t x = 2; x < 22; x += 5) FillBox(m, x, 16, 2, x + 2, 18, 5, static_cast<uint8_t>(5 + (x / 5) % 3));
    FillBox(m, post, 0, 2, post + 1, 23, 3, 1);
  } else {
    FillBox(m, post, 0, 2, post + 1, 16, 3, 1);
    FillBox(m, post, 0, 18, post + 1, 20, 19, 1);
    for (int32_t z = 0; z < 24; ++z) {
      // Integer division makes a stepped slope, from row 21 at z 0 down to row 17 at z 19 to 23.
      // Stripes follow z in bands of three.
      const int32_t y = 17 + (23 - z) / 5;
      FillBox(m, 0, y, z, 23, y, z, (z / 3) % 2 ? 3 : 4);
    }
  }
  return m;
}

}  // namespace

// Each builder returns a fresh model, so none relies on another having run. Banners and sarcophagi
// are saved several times under different names, with the same shape and other colours.
void MakeFurnitureModels(Output& out) {
  out.Save("furniture/chair", Chair());
  out.Save("furniture/stool", Stool());
  out.Save("furniture/bench", Bench());
  out.Save("furniture/table", Table());
  out.Save("furniture/wardrobe", Wardrobe());
  out.Save("furniture/shelf", Shelf());
  out.Save("furniture/bed", Bed());
  out.Save("furniture/door", Door());
  out.Save("furniture/lamp", Lamp());
  out.Save("furniture/bounty_board", BountyBoard());
  out.Save("furniture/merchant_stall", MerchantStallPiece());
  out.Save("furniture/merchant_counter", MerchantCounter());
  out.Save("furniture/tombstone", Tombstone());
  out.Save("furniture/flower_pot", FlowerPot());
  out.Save("furniture/torch", Torch(false));
  out.Save("furniture/wall_torch", Torch(true));
  out.Save("furniture/cobweb", Cobweb());
  out.Save("furniture/bone_pile", BonePile());
  out.Save("furniture/rubble", Rubble());
  out.Save("furniture/war_banner", Banner(0xB03A2E, 0x7A2218, 0xE8C050));
  out.Save("furniture/war_banner_azur", Banner(0x2A5AB0, 0x1A3A7A, 0xF0F0F0));
  out.Save("furniture/war_banner_esmeralda", Banner(0x2E8A4A, 0x1A5A2E, 0xE8C050));
  out.Save("furniture/wall_chains", WallChains());
  out.Save("furniture/hanging_cage", HangingCage());
  out.Save("furniture/broken_pillar", BrokenPillar());
  out.Save("furniture/link_stone", LinkStone());
  out.Save("furniture/altar", Altar());
  out.Save("furniture/sarcophagus", Sarcophagus(0x8A8E96, 0x5A5E66, 0xD4A030));
  out.Save("furniture/sarcophagus_arenisca", Sarcophagus(0xD8B878, 0xA88848, 0x3A8A8A));
  out.Save("furniture/sarcophagus_marmol", Sarcophagus(0xF0ECE4, 0xC8C4BC, 0x4A4C58));
  // Gives the names merchant_stall_0 to merchant_stall_3, separate from the one-piece
  // merchant_stall saved above.
  for (int k = 0; k < 4; ++k) out.Save("furniture/merchant_stall_" + std::to_string(k), StallQuarter(k));
  out.Save("furniture/persian_carpet_red", Carpet());
  out.Save("furniture/merchant_bag", Purse());
}

}  // namespace authoring

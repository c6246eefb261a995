// Built-in weapons, tools, stations, items, effect orbs, blocks drawn as
// models and crafting materials. Long items lie along z with the grip at
// z = 0. Families of look-alike models share one routine with constant
// arguments.

#include <cmath>
#include <initializer_list>
#include <span>
#include <tuple>
#include <utility>

#include "models/builtin_models.h"
#include "models/voxel_shapes.h"

namespace game {

namespace {

// Starts a model by sizing the grid and then loading its palette. Cell value 0 means empty, so the
// first colour listed belongs to value 1, and a list of n colours serves values 1 to n. The span
// only borrows the caller's braced list, which lives until the end of the calling statement.
void BeginItem(VoxelModel& m, int32_t d0, int32_t d1, int32_t d2, std::initializer_list<uint32_t> colours) {
  m.Init(d0, d1, d2);
  SetPaletteColours(m, std::span<const uint32_t>(colours.begin(), colours.size()));
}

// Every solid cell, z outermost, with its position.
template <typename Fn>
void ForSolid(VoxelModel& m, Fn&& fn) {
  // The cell goes to fn by reference, so a callback recolours by assigning to it. Empty cells are
  // skipped, which means a callback can't add material, though assigning 0 would remove some.
  for (int32_t z = 0; z < m.d2; ++z)
    for (int32_t y = 0; y < m.d1; ++y)
      for (int32_t x = 0; x < m.d0; ++x) {
        uint8_t& cell = m.voxels[m.Index(x, y, z)];
        if (cell != 0) fn(cell, x, y, z);
      }
}

// --- Families.

void BuildOrbModel(VoxelModel& m, uint32_t inner, uint32_t outer) {
  BeginItem(m, 7, 7, 7, {inner, outer});
  m.emissive[1] = 255;
  m.emissive[2] = 200;
  // Corners are inclusive, so 0 to 6 spans the whole 7-cell grid. The shell colour is written
  // first and the 3-cell core then replaces its middle; the other way round, the shell would cover
  // the core.
  FillEllipsoid(m, 0, 0, 0, 6, 6, 6, 2);
  FillEllipsoid(m, 2, 2, 2, 4, 4, 4, 1);
}

void BuildPickaxeModel(VoxelModel& m, bool stone) {
  // The stone flag swaps just palette entries 3 and 4, the head and its collar. The geometry is
  // identical for both pickaxes.
  BeginItem(m, 3, 11, 13, {0x8A5A30, 0x6A4222, stone ? 0x9A9EA4u : 0xB07C4Au, stone ? 0x6A6E74u : 0x7A5230u, 0xC8B080});
  FillBox(m, 1, 5, 0, 1, 5, 11, 1);
  m.Set(1, 5, 0, 2);
  FillBox(m, 1, 1, 10, 1, 9, 11, 3);
  m.Set(1, 0, 10, 3);
  m.Set(1, 10, 10, 3);
  // The collar comes after the handle and head because it replaces the cells where they cross. The
  // row at z = 9 is then recoloured on the collar, so that step has to stay last.
  FillBox(m, 0, 4, 9, 2, 6, 12, 4);
  RecolourBox(m, 0, 5, 9, 2, 5, 9, 5);
}

void BuildFlowerModel(VoxelModel& m, uint32_t petal, uint32_t centre) {
  BeginItem(m, 7, 9, 7, {0x3E8A2E, 0x5CB040, petal, centre});
  FillBox(m, 3, 0, 3, 3, 5, 3, 1);
  FillBox(m, 4, 2, 3, 5, 2, 3, 2);
  FillBox(m, 1, 3, 3, 2, 3, 3, 2);
  FillChamferedBox(m, 1, 6, 1, 5, 7, 5, 3);
  FillBox(m, 2, 8, 2, 4, 8, 4, 3);
  // Both centre cells overwrite petals: one on the top layer at y = 8, one on the z = 5 side of
  // the head, so the centre colour shows from above and from that side.
  m.Set(3, 8, 3, 4);
  m.Set(3, 7, 5, 4);
}

void BuildOreModel(VoxelModel& m, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t density) {
  BeginItem(m, 8, 6, 7, {c1, c2, c3, c4});
  FillChamferedBox(m, 0, 0, 0, 7, 4, 6, 1);
  ClearLayerRim(m, 0, 4, 0, 7, 6);
  FillBox(m, 2, 5, 2, 5, 5, 4, 1);
  // The second test overrides the first, and density is the number of residues out of 97 that
  // become ore. With h = 115, the first test gives 2; 115 % 97 is 18, which is not below coal's
  // 18, so coal keeps 2, while iron's 26 accepts it and 4 - 115 % 2 gives 3. Even hashes give 4.
  ForSolid(m, [density](uint8_t& cell, int32_t x, int32_t y, int32_t z) {
    const uint32_t h = VoxelHash(x, y, z);
    if (h % 5 == 0) cell = 2;
    if (h % 97 < density) cell = static_cast<uint8_t>(4 - h % 2);
  });
}

// capTop is the inclusive top layer of the cap and must not exceed 7, since the grid is 8 high.
void BuildMushroomModel(VoxelModel& m, uint32_t cap, uint32_t spots, int32_t capTop) {
  BeginItem(m, 7, 8, 7, {0xF0E8D8, cap, spots, 0xC8B8A0});
  FillBox(m, 2, 0, 2, 4, 3, 4, 1);
  FillDome(m, 0, 3, 0, 6, capTop, 6, 2);
  // The dome starts at y = 3, the stem's top layer, so this recolours the underside of the cap
  // together with the stem cells inside it.
  RecolourBox(m, 0, 3, 0, 6, 3, 6, 4);
  // The hash gets a fixed 7 instead of capTop, so tall and flat caps pick the same columns for
  // spots.
  for (int32_t x = 0; x <= 6; ++x)
    for (int32_t z = 0; z <= 6; ++z)
      if (VoxelHash(x, 7, z) % 5 == 0) RecolourTopVoxel(m, x, z, 3);
}

// --- Weapons and tools.

void Rifle(VoxelModel& m) {
  BeginItem(m, 3, 5, 17, {0x8A5A30, 0x6A4222, 0x5A5E66, 0x2E3036, 0x5AB4E8, 0xC8A040});
  FillBox(m, 0, 1, 0, 2, 3, 4, 1);
  FillBox(m, 0, 0, 0, 2, 0, 2, 1);
  // Runs after both stock boxes so that the end face at z = 0 takes one colour over its full
  // height, y = 0 to 3.
  RecolourBox(m, 0, 0, 0, 2, 3, 0, 2);
  FillBox(m, 0, 2, 5, 2, 3, 9, 3);
  FillBox(m, 1, 0, 5, 1, 1, 6, 2);
  m.Set(1, 1, 7, 4);
  FillBox(m, 1, 0, 8, 1, 1, 9, 4);
  FillBox(m, 0, 2, 10, 2, 2, 13, 1);
  FillBox(m, 1, 3, 10, 1, 3, 16, 4);
  // Replaces the last cell of the barrel, so it has to follow the barrel fill, which runs through
  // z = 16.
  m.Set(1, 3, 16, 6);
  FillBox(m, 1, 4, 5, 1, 4, 9, 4);
  m.Set(1, 4, 10, 5);
}

void RocketLauncher(VoxelModel& m) {
  BeginItem(m, 5, 7, 16, {0x5E7A3A, 0x445A28, 0x2A2C30, 0xD03A2A, 0x6A4222, 0xE8C040});
  FillChamferedBox(m, 0, 2, 0, 4, 6, 15, 1);
  RecolourBox(m, 0, 0, 0, 4, 6, 1, 2);
  RecolourBox(m, 0, 0, 14, 4, 6, 15, 2);
  // The tube stays solid; its openings are dark 3 by 3 squares painted on the two end faces. They
  // follow the end bands, which cover z = 0 to 1 and 14 to 15 and would otherwise paint over them.
  FillBox(m, 1, 3, 0, 3, 5, 0, 3);
  FillBox(m, 1, 3, 15, 3, 5, 15, 3);
  RecolourBox(m, 0, 0, 11, 4, 6, 11, 4);
  RecolourBox(m, 0, 6, 12, 4, 6, 12, 6);
  FillBox(m, 2, 0, 5, 2, 1, 6, 5);
  FillBox(m, 2, 0, 10, 2, 1, 10, 5);
  FillBox(m, 2, 1, 7, 2, 1, 8, 3);
}

void FireStaff(VoxelModel& m) {
  BeginItem(m, 5, 5, 22, {0x6A3E22, 0x4A2A16, 0xD8A838, 0x2E2234, 0xFF7A1A, 0xFFE8A0, 0xD84010});
  m.emissive[5] = 200;
  m.emissive[6] = 255;
  m.emissive[7] = 150;
  FillBox(m, 2, 2, 1, 2, 2, 16, 1);
  for (int32_t z : {2, 5, 8, 11, 14}) m.Set(2, 2, z, 2);
  m.Set(2, 2, 0, 3);
  // These 3 by 3 collars also replace the shaft cells, so of the dark marks set just before, those
  // at z = 5 and 11 disappear and 2, 8 and 14 remain.
  for (int32_t z : {5, 11, 16}) FillBox(m, 1, 1, z, 3, 3, z, 3);
  // The head is layered from outside in: a block of 7, a plus-shaped cross of 5 through its two
  // middle layers, then a centre of 6. Each step overwrites part of the previous one, so the order
  // matters.
  FillBox(m, 1, 1, 17, 3, 3, 20, 7);
  FillBox(m, 2, 1, 18, 2, 3, 19, 5);
  FillBox(m, 1, 2, 18, 3, 2, 19, 5);
  m.Set(2, 2, 18, 6);
  m.Set(2, 2, 19, 6);
  FillBox(m, 0, 2, 17, 0, 2, 20, 4);
  FillBox(m, 4, 2, 17, 4, 2, 20, 4);
  FillBox(m, 2, 0, 17, 2, 0, 20, 4);
  FillBox(m, 2, 4, 17, 2, 4, 20, 4);
  // The four prongs run along the outside of the head up to z = 20. Their tips sit one cell
  // further in at z = 21, the last layer, so the prongs appear to close over the head.
  for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) m.Set(x, y, 21, 4);
}

void WoodenPickaxe(VoxelModel& m) { BuildPickaxeModel(m, false); }
void StonePickaxe(VoxelModel& m) { BuildPickaxeModel(m, true); }

// --- Stations.

void Workbench(VoxelModel& m) {
  BeginItem(m, 16, 14, 16, {0xC89A62, 0x9E7244, 0x8A5A30, 0x6A4222, 0xA8ACB2, 0x5A5E66, 0x6A3E22});
  // Each pass places one 2 by 2 leg, giving four at the corners. They end at y = 9, directly under
  // the top, which starts at y = 10.
  for (int32_t x : {1, 13})
    for (int32_t z : {1, 13}) FillBox(m, x, 0, z, x + 1, 9, z + 1, 3);
  FillBox(m, 2, 3, 1, 13, 3, 2, 4);
  FillBox(m, 2, 3, 13, 13, 3, 14, 4);
  FillBox(m, 0, 10, 0, 15, 12, 15, 1);
  for (int32_t x : {3, 7, 11, 15}) RecolourBox(m, x, 12, 0, x, 12, 15, 2);
  RecolourBox(m, 0, 10, 0, 15, 10, 15, 2);
  // Everything lying on the bench uses y = 13, the single layer left above the top in a grid 14
  // high.
  FillBox(m, 11, 13, 3, 12, 13, 10, 6);
  FillBox(m, 10, 13, 3, 10, 13, 9, 5);
  FillBox(m, 11, 13, 11, 12, 13, 12, 7);
  FillBox(m, 3, 13, 9, 7, 13, 9, 7);
  FillBox(m, 2, 13, 8, 2, 13, 10, 6);
  FillBox(m, 1, 13, 8, 1, 13, 10, 5);
  // Replaces the edge of the top at y = 11 and 12 and rises one cell above it. It stays within z =
  // 15, the last layer of the grid.
  FillBox(m, 5, 11, 15, 8, 13, 15, 6);
  m.Set(6, 12, 15, 5);
}

void Forge(VoxelModel& m) {
  BeginItem(m, 16, 16, 16, {0x6E6A66, 0x4A4642, 0x2E2A28, 0xE8641C, 0xFFD070, 0x28221E, 0x3A3E44});
  m.emissive[4] = 190;
  m.emissive[5] = 255;
  FillBox(m, 0, 0, 0, 15, 9, 15, 1);
  for (int32_t y : {2, 5, 8}) RecolourBox(m, 0, y, 0, 15, y, 15, 3);
  // These slices go through the whole body and overwrite the horizontal courses where they meet.
  // At z = 0 and 15 the slice is an entire outer face, so those two faces end up in colour 2
  // alone.
  for (int32_t z : {0, 5, 10, 15}) RecolourBox(m, 0, 0, z, 15, 9, z, 2);
  // The mouth is cut through to z = 15 and must be cleared before the hearth and fire are placed,
  // or they would be erased with it. The hearth stops at z = 14, one cell behind the face.
  ClearBox(m, 4, 2, 9, 11, 7, 15);
  FillBox(m, 4, 2, 9, 11, 2, 14, 6);
  for (int32_t x : {5, 7, 9}) FillBox(m, x, 3, 10, x, 3, 13, 4);
  // The brightest cells overwrite the middle of the coal rows at x = 7 and 9, leaving dimmer
  // colour 4 around them.
  FillBox(m, 6, 3, 11, 9, 4, 12, 5);
  FillBox(m, 3, 8, 9, 12, 8, 15, 7);
  FillBox(m, 3, 10, 3, 12, 12, 12, 2);
  FillBox(m, 5, 13, 5, 10, 15, 10, 1);
  RecolourBox(m, 5, 14, 5, 10, 14, 10, 3);
  // The flue is just one cell deep: below it lies the y = 14 band, already given colour 3, which
  // makes the hole look dark.
  ClearBox(m, 7, 15, 7, 8, 15, 8);
}

// --- Items.

void Arrow(VoxelModel& m) {
  BeginItem(m, 3, 3, 17, {0xB08A5A, 0x7A5A36, 0xC8CCD2, 0x6E727A, 0xF2EEE4, 0xC23A2A});
  FillBox(m, 1, 1, 1, 1, 1, 13, 1);
  // Only the first element spells out its type; the remaining braces take theirs from it. The five
  // cells form the tail: one at z = 0 and four around the shaft at z = 1.
  for (auto [x, y, z] : {std::tuple{1, 1, 0}, {0, 1, 1}, {2, 1, 1}, {1, 0, 1}, {1, 2, 1}}) m.Set(x, y, z, 2);
  FillBox(m, 1, 1, 14, 1, 1, 16, 3);
  m.Set(0, 1, 14, 4);
  m.Set(2, 1, 14, 4);
  m.Set(1, 1, 16, 4);
  // Four vanes surround the shaft, one on each side. The one at y = 2 has its own colour, so the
  // arrow isn't the same from every side.
  for (int32_t z = 2; z <= 4; ++z) {
    m.Set(0, 1, z, 5);
    m.Set(2, 1, z, 5);
    m.Set(1, 0, z, 5);
    m.Set(1, 2, z, 6);
  }
}

void Blowgun(VoxelModel& m) {
  BeginItem(m, 3, 3, 18, {0x9AA84E, 0x6E7A34, 0xC23A2A});
  FillBox(m, 1, 1, 0, 1, 1, 17, 1);
  for (int32_t z : {3, 8, 13}) m.Set(1, 1, z, 2);
  // Two crossing bars make a plus-shaped wrap: the tube cell and its four neighbours are filled,
  // and the corners of the 3 by 3 section stay empty.
  for (int32_t z : {5, 12}) {
    FillBox(m, 0, 1, z, 2, 1, z, 3);
    FillBox(m, 1, 0, z, 1, 2, z, 3);
  }
  FillBox(m, 0, 0, 16, 2, 2, 17, 2);
}

void Dart(VoxelModel& m) {
  BeginItem(m, 3, 3, 9, {0xC8B478, 0x5A8A3A, 0xE8E0D0});
  FillBox(m, 1, 1, 2, 1, 1, 6, 1);
  FillBox(m, 1, 1, 7, 1, 1, 8, 2);
  FillBox(m, 0, 0, 0, 2, 2, 1, 3);
}

void OgreClub(VoxelModel& m) {
  BeginItem(m, 9, 9, 26, {0x7A5234, 0x523420, 0x9AA0A8, 0xA8885A});
  FillBox(m, 3, 3, 0, 5, 5, 11, 1);
  RecolourBox(m, 3, 3, 2, 5, 5, 8, 4);
  // Starts at z = 10 while the handle runs to z = 11, so the two overlap and the club is one
  // connected piece.
  FillEllipsoid(m, 0, 0, 10, 8, 8, 25, 1);
  // The z >= 12 limit keeps dark specks off the handle, whose last layer is 11.
  ForSolid(m, [](uint8_t& cell, int32_t x, int32_t y, int32_t z) {
    if (z >= 12 && VoxelHash(x, y, z) % 5 == 0) cell = 2;
  });
  // Studs are set after the speckling, which could otherwise turn some of them into colour 2.
  for (auto [x, y, z] : {std::tuple{4, 8, 16}, {0, 4, 18}, {8, 4, 20}, {4, 0, 22}, {4, 8, 23}}) m.Set(x, y, z, 3);
}

void Boulder(VoxelModel& m) {
  BeginItem(m, 9, 8, 9, {0x6A6660, 0x4A4642, 0x5A7A3A});
  FillEllipsoid(m, 0, 0, 0, 8, 7, 8, 1);
  ForSolid(m, [](uint8_t& cell, int32_t x, int32_t y, int32_t z) {
    // One hash value decides both cases, so they exclude each other. Colour 3 is limited to the
    // upper layers, y = 5 to 7.
    const uint32_t h = VoxelHash(x, y, z) % 9;
    if (h == 0) cell = 2;
    if (h == 1 && y >= 5) cell = 3;
  });
}

void OrbNature(VoxelModel& m) { BuildOrbModel(m, 0xE8FF90, 0x6ACC3A); }
void OrbShadow(VoxelModel& m) { BuildOrbModel(m, 0xE0B0FF, 0x7A2AB8); }
void OrbLightning(VoxelModel& m) { BuildOrbModel(m, 0xFFFFFF, 0x7AB0FF); }
void OrbFire(VoxelModel& m) { BuildOrbModel(m, 0xFFE070, 0xFF6A1A); }
void OrbIce(VoxelModel& m) { BuildOrbModel(m, 0xF0FCFF, 0x6AD0FF); }

// --- Blocks drawn as models.

void Chest(VoxelModel& m) {
  BeginItem(m, 14, 11, 11, {0x9A6434, 0x6E4422, 0x4A4C52, 0xE8C050});
  FillBox(m, 0, 0, 0, 13, 6, 10, 1);
  FillChamferedBox(m, 0, 7, 0, 13, 10, 10, 1);
  ClearLayerRim(m, 0, 10, 0, 13, 10);
  for (int32_t x : {3, 7, 11}) RecolourBox(m, x, 0, 0, x, 10, 10, 2);
  RecolourBox(m, 0, 6, 0, 13, 7, 10, 2);
  // The metal bands come after the seam at y = 6 to 7, so they run unbroken over body and lid.
  for (int32_t x : {1, 12}) RecolourBox(m, x, 0, 0, x, 10, 10, 3);
  // The latch goes on last, as it covers parts of the seam and of the slat at x = 7. It spans y =
  // 5 to 7, across the joint between body and lid.
  FillBox(m, 6, 5, 10, 7, 7, 10, 4);
}

void Campfire(VoxelModel& m) {
  BeginItem(m, 16, 12, 16, {0x7A5230, 0x4E3218, 0x7C7A76, 0xD8501C, 0xFF9A2A, 0xFFE070});
  m.emissive[4] = 170;
  m.emissive[5] = 230;
  m.emissive[6] = 255;
  // Places 16 stones of 2 by 2 by 2 cells on a circle around the grid centre. For k = 0 the
  // offsets are 7 and 0, giving x = 14 to 15 and z = 7 to 8; for k = 8, x = 0 to 1. A radius that
  // rounds to 8 would leave the 16-cell grid.
  for (int32_t k = 0; k < 16; ++k) {
    const double a = 2.0 * 3.14159265358979323846 * k / 16.0;
    const int32_t cx = static_cast<int32_t>(std::lround(6.6 * std::cos(a)));
    const int32_t cz = static_cast<int32_t>(std::lround(6.6 * std::sin(a)));
    FillBox(m, 7 + cx, 0, 7 + cz, 8 + cx, 1, 8 + cz, 3);
  }
  FillBox(m, 3, 1, 7, 12, 2, 8, 1);
  FillBox(m, 7, 3, 3, 8, 4, 12, 2);
  FillBox(m, 5, 0, 5, 10, 0, 10, 4);
  // The flame replaces the middle of the upper log, whose ends stay visible at z = 3 to 5 and 10
  // to 12. Narrower boxes follow, with the brightest colour written inside the outer flame.
  FillBox(m, 5, 3, 6, 10, 5, 9, 5);
  FillBox(m, 6, 5, 6, 9, 8, 9, 5);
  FillBox(m, 7, 4, 7, 8, 9, 8, 6);
  FillBox(m, 7, 10, 7, 7, 11, 7, 5);
  m.Set(9, 9, 8, 5);
}

void Lantern(VoxelModel& m) {
  BeginItem(m, 8, 16, 8, {0x5A4028, 0x3A3C40, 0xFFC860, 0xFFF0B0});
  m.emissive[3] = 230;
  m.emissive[4] = 255;
  FillBox(m, 3, 0, 3, 4, 8, 4, 1);
  FillBox(m, 2, 0, 2, 5, 0, 5, 2);
  FillBox(m, 1, 9, 1, 6, 9, 6, 2);
  FillBox(m, 1, 10, 1, 6, 13, 6, 3);
  FillBox(m, 3, 11, 3, 4, 12, 4, 4);
  // The corner posts replace the glass at its four vertical edges, so they must follow the glass
  // fill.
  for (int32_t x : {1, 6})
    for (int32_t z : {1, 6}) FillBox(m, x, 10, z, x, 13, z, 2);
  FillBox(m, 1, 14, 1, 6, 14, 6, 2);
  FillBox(m, 3, 15, 3, 4, 15, 4, 2);
}

void Ladder(VoxelModel& m) {
  BeginItem(m, 16, 16, 16, {0x9C7045, 0x6E4C2C, 0xB4844E, 0x86602F, 0x4A4C52});
  for (int32_t r : {1, 13}) {
    FillBox(m, r, 0, 0, r + 1, 15, 2, 1);
    RecolourBox(m, r, 0, 2, r, 15, 2, 2);
    for (int32_t y = 0; y <= 15; ++y)
      if (VoxelHash(r, y, 0) % 5 == 0) RecolourBox(m, r + 1, y, 2, r + 1, y, 2, 2);
  }
  // Rungs sit 4 cells apart in a 16-cell height, so stacked ladders keep their spacing: after 13
  // the next rung is at 16 + 1 = 17. They reach z = 1, one cell behind the rails' face at z = 2.
  for (int32_t y : {1, 5, 9, 13}) {
    FillBox(m, 3, y, 0, 12, y + 1, 1, 3);
    RecolourBox(m, 3, y, 1, 12, y, 1, 4);
    RecolourBox(m, 3, y + 1, 1, 3, y + 1, 1, 5);
    RecolourBox(m, 12, y + 1, 1, 12, y + 1, 1, 5);
  }
}

// --- Materials.

void RawMeat(VoxelModel& m) {
  BeginItem(m, 10, 4, 8, {0xC0303A, 0xE87880, 0xF2ECDC});
  FillEllipsoid(m, 0, 0, 0, 8, 3, 7, 1);
  for (int32_t x = 0; x <= 8; ++x)
    for (int32_t z = 0; z <= 7; ++z)
      if (VoxelHash(x, 0, z) % 4 == 0) RecolourTopVoxel(m, x, z, 2);
  // The bone follows the fat marks, so its colour isn't speckled. It overlaps the meat at x = 6 to
  // 8 and ends in a wider knob at x = 9.
  FillBox(m, 6, 1, 3, 8, 2, 4, 3);
  FillBox(m, 9, 0, 2, 9, 3, 5, 3);
}

void Leather(VoxelModel& m) {
  BeginItem(m, 10, 2, 9, {0xA8703E, 0x7A4A24});
  FillBox(m, 1, 0, 0, 8, 0, 8, 1);
  FillBox(m, 0, 0, 1, 9, 0, 7, 1);
  // The two boxes already leave the outermost corners empty; writing 0 here removes four more
  // cells, which rounds the outline.
  for (auto [x, z] : {std::pair{0, 1}, {0, 7}, {9, 1}, {9, 7}}) m.Set(x, 0, z, 0);
  for (int32_t x = 0; x <= 9; ++x)
    for (int32_t z = 0; z <= 8; ++z)
      if (VoxelHash(x, 1, z) % 6 == 0) RecolourTopVoxel(m, x, z, 2);
  FillBox(m, 1, 1, 8, 8, 1, 8, 2);
}

void PlantFiber(VoxelModel& m) {
  BeginItem(m, 7, 12, 3, {0x7CB03C, 0x4E8028, 0xC8A060});
  for (int32_t x = 0; x <= 6; ++x) {
    // Staggers the blade tips: x = 0, 1, 2, 3 end at y = 8, 9, 10, 11 and then the pattern
    // repeats. The tallest reaches the last layer of the 12-high grid, so neither the base height
    // nor the modulus can grow alone.
    const int32_t t = x % 4;
    FillBox(m, x, 0, 1, x, 8 + t, 1, x % 2 == 0 ? 1 : 2);
    if (x % 3 == 1) FillBox(m, x, 1, 0, x, 6 + t, 0, 1);
    if (x % 3 == 2) FillBox(m, x, 0, 2, x, 7 + t, 2, 2);
  }
  // The tie is written last so that it crosses every blade, and it also fills the gaps between the
  // front and back blades.
  FillBox(m, 0, 4, 0, 6, 5, 2, 3);
}

void FlowerRed(VoxelModel& m) { BuildFlowerModel(m, 0xE0303A, 0xF8D040); }
void FlowerYellow(VoxelModel& m) { BuildFlowerModel(m, 0xF8D040, 0xB0602A); }

void Berries(VoxelModel& m) {
  BeginItem(m, 8, 6, 8, {0x8A2A6A, 0x5A1848, 0x4E9A34, 0xE8A0D0});
  // The berries' boxes overlap, and where two berries meet the later one wins, so changing the
  // order changes which looks to be in front.
  FillEllipsoid(m, 0, 0, 3, 3, 3, 6, 1);
  FillEllipsoid(m, 4, 0, 1, 7, 3, 4, 2);
  FillEllipsoid(m, 2, 1, 0, 5, 4, 3, 1);
  FillEllipsoid(m, 3, 1, 4, 6, 4, 7, 1);
  FillBox(m, 3, 5, 3, 4, 5, 4, 3);
  m.Set(2, 4, 1, 4);
  m.Set(4, 4, 5, 4);
}

void Pebble(VoxelModel& m) {
  BeginItem(m, 8, 3, 7, {0x9A968E, 0x6A6660, 0xC4C0B8});
  FillEllipsoid(m, 0, 0, 0, 4, 2, 4, 1);
  FillEllipsoid(m, 4, 0, 3, 7, 1, 6, 2);
  RecolourTopVoxel(m, 2, 2, 3);
  RecolourTopVoxel(m, 1, 2, 3);
}

void Coal(VoxelModel& m) { BuildOreModel(m, 0x2A2826, 0x1A1918, 0x4A4846, 0x6A6866, 18); }
void IronOre(VoxelModel& m) { BuildOreModel(m, 0x8A8680, 0x62605A, 0xC87A48, 0xE8A878, 26); }

void CrystalShard(VoxelModel& m) {
  BeginItem(m, 7, 10, 7, {0x58D0E8, 0xB8F4FF, 0x2890B8});
  m.emissive[1] = 90;
  m.emissive[2] = 160;
  FillBox(m, 2, 0, 2, 4, 7, 4, 1);
  FillBox(m, 3, 8, 3, 3, 9, 3, 2);
  // The two bars form a plus at y = 8 and turn its centre back to colour 1, so of the tip column
  // only y = 9 keeps colour 2.
  FillBox(m, 2, 8, 3, 4, 8, 3, 1);
  FillBox(m, 3, 8, 2, 3, 8, 4, 1);
  FillBox(m, 4, 1, 4, 4, 6, 4, 2);
  FillBox(m, 5, 0, 5, 6, 3, 6, 3);
  m.Set(6, 4, 6, 1);
  FillBox(m, 0, 0, 1, 1, 2, 2, 3);
}

void MushroomRed(VoxelModel& m) { BuildMushroomModel(m, 0xD02828, 0xF8F0E8, 7); }
void MushroomBrown(VoxelModel& m) { BuildMushroomModel(m, 0x8A5A34, 0xB08058, 5); }

void Stick(VoxelModel& m) {
  BeginItem(m, 3, 14, 3, {0x9A6A3A, 0x6A4424});
  // Unlike the long items laid along z, the stick stands upright along y.
  FillBox(m, 1, 0, 1, 1, 13, 1, 1);
  m.Set(1, 0, 1, 2);
  m.Set(0, 6, 1, 2);
  FillBox(m, 2, 9, 1, 2, 10, 1, 1);
}

void Rope(VoxelModel& m) {
  BeginItem(m, 9, 4, 9, {0xD4B078, 0x9A7A48});
  for (int32_t y = 0; y <= 3; ++y) {
    // Single precision throughout: in double the four cells at distance 2
    // on layer 2 would fall outside the coil.
    const float r = 3.6f - 0.35f * static_cast<float>(y);
    // The ring narrows by 0.35 per layer, so the coil tapers upwards. On layer 0 it accepts
    // distances from 2.7 to 4.1: cell (8, 4) at distance 4 is in, (8, 5) at about 4.12 is out.
    const float lo = r - 0.9f;
    const float hi = r + 0.5f;
    for (int32_t z = 0; z <= 8; ++z)
      for (int32_t x = 0; x <= 8; ++x) {
        const float dx = static_cast<float>(x - 4), dz = static_cast<float>(z - 4);
        const float d = std::sqrt(dx * dx + dz * dz);
        // Colouring by the coordinate sum modulo 3 gives diagonal stripes, which look like twisted
        // strands.
        if (d >= lo && d <= hi) m.Set(x, y, z, (x + y + z) % 3 == 0 ? 2 : 1);
      }
  }
  // The loose end: on layer 3 the ring stops at distance 3.05, so x = 7 joins the coil and x = 8
  // sticks out.
  FillBox(m, 7, 3, 4, 8, 3, 4, 1);
}

void IronIngot(VoxelModel& m) {
  BeginItem(m, 6, 3, 10, {0xA8ACB4, 0xD8DCE2, 0x74787E});
  FillBox(m, 0, 0, 0, 5, 1, 9, 1);
  RecolourBox(m, 0, 0, 0, 5, 0, 9, 3);
  // The top layer is inset by one cell on each side, which gives the bar its stepped, bevelled
  // edge.
  FillBox(m, 1, 2, 1, 4, 2, 8, 2);
}

}  // namespace

// Pairs each model name with its build routine. The routines have internal linkage, so other
// source files reach them through this table. The size is part of the type: when adding a row,
// raise 36 as well, since an extra row fails to compile, while a size too large leaves empty rows
// at the end.
const std::array<BuiltinModelRow, 36> kBuiltinItemRows = {{
    {"weapons/rifle", Rifle},
    {"weapons/rocket_launcher", RocketLauncher},
    {"weapons/fire_staff", FireStaff},
    {"tools/wooden_pickaxe", WoodenPickaxe},
    {"tools/stone_pickaxe", StonePickaxe},
    {"stations/workbench", Workbench},
    {"stations/forge", Forge},
    {"items/arrow", Arrow},
    {"items/blowgun", Blowgun},
    {"items/dart", Dart},
    {"items/ogre_club", OgreClub},
    {"items/boulder", Boulder},
    {"fx/orb_nature", OrbNature},
    {"fx/orb_shadow", OrbShadow},
    {"fx/orb_lightning", OrbLightning},
    {"fx/orb_fire", OrbFire},
    {"fx/orb_ice", OrbIce},
    {"blocks/chest", Chest},
    {"blocks/campfire", Campfire},
    {"blocks/lantern", Lantern},
    {"blocks/ladder", Ladder},
    {"materials/raw_meat", RawMeat},
    {"materials/leather", Leather},
    {"materials/plant_fiber", PlantFiber},
    {"materials/flower_red", FlowerRed},
    {"materials/flower_yellow", FlowerYellow},
    {"materials/berries", Berries},
    {"materials/pebble", Pebble},
    {"materials/coal", Coal},
    {"materials/iron_ore", IronOre},
    {"materials/crystal_shard", CrystalShard},
    {"materials/mushroom_red", MushroomRed},
    {"materials/mushroom_brown", MushroomBrown},
    {"materials/stick", Stick},
    {"materials/rope", Rope},
    {"materials/iron_ingot", IronIngot},
}};

}  // namespace game

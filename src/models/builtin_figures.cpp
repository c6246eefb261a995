// Built-in armour, shields, the human and frogman bodies, and the built-in
// creatures and insects. Heads and bodies face +z; wings and shields are
// thin along z. The parts of one creature or one armour set share a
// palette, so a set costs one device palette.

#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>

#include "models/builtin_models.h"
#include "models/voxel_shapes.h"

namespace game {

namespace {

// The sizes are counts, so 14 gives coordinates 0 to 13, and the boxes below name both of their
// end cells. A cell value of 0 is empty and values from 1 pick the colours in order, so a
// palette's first colour is value 1.
void Begin(VoxelModel& m, int32_t d0, int32_t d1, int32_t d2, std::span<const uint32_t> colours) {
  m.Init(d0, d1, d2);
  SetPaletteColours(m, colours);
}
void Begin(VoxelModel& m, int32_t d0, int32_t d1, int32_t d2, std::initializer_list<uint32_t> colours) {
  // The span points into the list's own storage, which lives until the call returns, so it may be
  // passed down but not kept.
  Begin(m, d0, d1, d2, std::span<const uint32_t>(colours.begin(), colours.size()));
}

constexpr uint32_t kDragonPalette[] = {0x22222E, 0x14141C, 0xA81824, 0xFA2035, 0xF5C538,
                                       0xB88C18, 0x6A7280, 0x454B58, 0x00E5FF};
constexpr uint32_t kIronPalette[] = {0x8A92A0, 0x586070, 0xC4CBD8, 0xD4A030, 0x5A3820};
constexpr uint32_t kHumanPalette[] = {0xF2C29B, 0xD9A07A, 0x6B3E26, 0x4A2A18, 0xFFFFFF, 0x1E1E28, 0xA0524A, 0x3F6FB5,
                                      0x2E5288, 0x5A3A22, 0xE0C050, 0x4A4A5A, 0x5C3A24, 0x3A2416, 0x7A4A2A, 0xD8B040};
constexpr uint32_t kFrogmanPalette[] = {0x5DBB3A, 0x3E8C26, 0xC8E07A, 0xF5D23A, 0x141414,
                                        0x2A4A18, 0x2F7020, 0x8A5A2E, 0x6A4220, 0x9AD060};
constexpr uint32_t kBoarPalette[] = {0x7A5230, 0x5A3A20, 0x9A7050, 0xD8958A, 0x5A2A2A,
                                     0xF2EBD8, 0x141414, 0x3A2A20, 0xC07A70};
constexpr uint32_t kButterflyPalette[] = {0xF08A2A, 0x1E1A18, 0xF5F0E6, 0x2A2420, 0x5A4A3A, 0xC8621E};
constexpr uint32_t kBeePalette[] = {0xF5C518, 0x1E1A14, 0xDDEEFF, 0xAFC8E0, 0x3A3020, 0xD8A810};
constexpr uint32_t kFireflyPalette[] = {0x2A2A30, 0xC8502A, 0xC8F050, 0x4A4A3A, 0x6A6A50};
constexpr uint32_t kAntPalette[] = {0x3A1E14, 0x6A3A26, 0x2A1810, 0x0C0C0C};
constexpr uint32_t kLadybugPalette[] = {0xD82A20, 0x141414, 0xF0F0F0, 0xF26A58};
constexpr uint32_t kBunnyPalette[] = {0xECE6DC, 0xC8C0B4, 0xF0A8B0, 0x1A1A1A, 0xE88A9A, 0xFFFFFF};
constexpr uint32_t kSheepPalette[] = {0xF2EEE6, 0xD8D2C8, 0x3A3230, 0x2A2420, 0xE8E0C8, 0x4A403C, 0xB08080};

void DragonPalette(VoxelModel& m) {
  // The index is the cell value, so these light the fourth and ninth dragon colours. The helmet,
  // chest, boots and shield all call this after Begin, which keeps their palettes identical.
  m.emissive[4] = 220;
  m.emissive[9] = 255;
}

// --- Armour.

// The hollow shell shared by the two helmets.
void HelmetShell(VoxelModel& m) {
  FillChamferedBox(m, 0, 1, 0, 13, 11, 12, 1);
  ClearLayerRim(m, 0, 11, 0, 13, 12);
  // Leaves walls one voxel thick and the top layer at y 11, open below. Parts that belong inside
  // or over the shell have to be added after this call, or the clearing would remove them.
  ClearBox(m, 1, 0, 1, 12, 10, 11);
}

void DragonHelmet(VoxelModel& m) {
  Begin(m, 14, 14, 13, kDragonPalette);
  DragonPalette(m);
  HelmetShell(m);
  FillBox(m, 6, 11, 2, 7, 12, 10, 5);
  RecolourBox(m, 6, 12, 5, 7, 12, 7, 4);
  for (int32_t hornX : {1, 11}) {
    // The horn climbs from y 8 to y 12 while moving back from z 4 to z 0. Each step is two cells
    // deep and shares one z with the next, so the horn stays connected.
    for (int32_t k = 0; k <= 4; ++k) FillBox(m, hornX, 8 + k, 4 - k, hornX + 1, 8 + k, 5 - k, 2);
    FillBox(m, hornX, 12, 0, hornX + 1, 12, 0, 5);
  }
  FillBox(m, 3, 4, 12, 10, 6, 12, 8);
  FillBox(m, 4, 5, 12, 5, 5, 12, 9);
  FillBox(m, 8, 5, 12, 9, 5, 12, 9);
  // The cheek pieces fill part of the hollow again and reach down to y 0, one layer below the
  // shell.
  FillBox(m, 1, 0, 7, 2, 5, 11, 1);
  FillBox(m, 11, 0, 7, 12, 5, 11, 1);
  FillBox(m, 4, 0, 11, 9, 3, 12, 1);
}

// Breastplate, back plate and shoulder pads of both chest pieces.
void ChestPlates(VoxelModel& m) { FillChamferedBox(m, 2, 0, 5, 10, 6, 7, 1); }
void ShoulderPads(VoxelModel& m, uint8_t top) {
  // The pads mirror each other about x 6, so a cell at x lies opposite 12 - x: 0 to 3 faces 9 to
  // 12. The value in top goes to their highest layer, y 7.
  FillChamferedBox(m, 0, 4, 1, 3, 7, 6, 1);
  FillChamferedBox(m, 9, 4, 1, 12, 7, 6, 1);
  RecolourBox(m, 0, 7, 2, 3, 7, 5, top);
  RecolourBox(m, 9, 7, 2, 12, 7, 5, top);
}

void DragonChest(VoxelModel& m) {
  Begin(m, 13, 8, 8, kDragonPalette);
  DragonPalette(m);
  ChestPlates(m);
  // The front face is painted from the larger box to the smaller, the later colour covering the
  // earlier, so the value 4 core ends up framed by value 3. The front plate is z 5 to 7 and the
  // back plate z 0 to 2; z 3 and 4 stay open between them and the shoulder pads bridge the gap.
  RecolourBox(m, 3, 2, 7, 9, 5, 7, 3);
  RecolourBox(m, 4, 3, 7, 8, 4, 7, 4);
  RecolourBox(m, 2, 0, 7, 10, 1, 7, 6);
  FillChamferedBox(m, 3, 1, 0, 9, 6, 2, 2);
  FillBox(m, 4, 3, 0, 4, 5, 1, 7);
  FillBox(m, 8, 3, 0, 8, 5, 1, 7);
  FillBox(m, 5, 2, 0, 7, 6, 0, 5);
  ShoulderPads(m, 5);
  RecolourBox(m, 0, 5, 6, 2, 6, 6, 4);
  RecolourBox(m, 10, 5, 6, 12, 6, 6, 4);
}

// The boot with its toe step, shared by both pairs.
void Boot(VoxelModel& m) {
  FillChamferedBox(m, 0, 0, 0, 5, 3, 6, 1);
  // Cutting the layer at y 3 over z 5 and 6 makes the toe lower than the rest of the boot. Both
  // pairs then put a shin plate at z 5 on this step, so it must come after Boot.
  ClearBox(m, 0, 3, 5, 5, 3, 6);
  FillBox(m, 1, 3, 2, 4, 5, 4, 2);
}

void DragonBoots(VoxelModel& m) {
  Begin(m, 6, 6, 7, kDragonPalette);
  DragonPalette(m);
  Boot(m);
  FillBox(m, 1, 3, 5, 4, 5, 5, 7);
  RecolourBox(m, 2, 4, 5, 3, 4, 5, 4);
  RecolourBox(m, 0, 0, 0, 5, 0, 6, 8);
  RecolourBox(m, 0, 2, 0, 5, 2, 0, 5);
}

// The kite outline of both kite shields, two layers thick. Returns nothing;
// `edge` (when not 0) marks the two end cells of every row on z 1.
void KiteOutline(VoxelModel& m, uint8_t value, uint8_t edge) {
  for (int32_t y = 0; y <= 18; ++y) {
    int32_t x0 = 0, x1 = 10;
    if (y <= 9) {
      // The lower half widens towards the top: w is 1 at y 0, giving x 4 to 6, and 3 at y 5,
      // giving x 2 to 8. The casts drop the fraction, and from y 10 up a row has the full width of
      // 0 to 10.
      const float w = static_cast<float>(y) / 10.0f * 4.0f + 1.0f;
      x0 = static_cast<int32_t>(5.0f - w);
      x1 = static_cast<int32_t>(5.0f + w);
    }
    FillBox(m, x0, y, 0, x1, y, 1, value);
    if (edge != 0) {
      m.Set(x0, y, 1, edge);
      m.Set(x1, y, 1, edge);
    }
  }
}

void DragonShield(VoxelModel& m) {
  Begin(m, 11, 19, 3, kDragonPalette);
  DragonPalette(m);
  KiteOutline(m, 1, 5);
  FillBox(m, 1, 18, 1, 9, 18, 1, 5);
  FillBox(m, 3, 8, 1, 7, 14, 1, 3);
  // z 2 is the front layer and the outline fills z 0 and 1, so this piece stands out from the
  // shield.
  FillBox(m, 4, 10, 2, 6, 12, 2, 4);
  FillBox(m, 5, 5, 1, 5, 7, 1, 5);
}

void ArchangelWings(VoxelModel& m) {
  Begin(m, 18, 22, 3, {0xF6CE42, 0x8C701A, 0xF5F7FA, 0x72D2F8, 0x4CE4FF, 0xFFE040});
  m.emissive[5] = 255;
  m.emissive[6] = 255;
  for (int32_t y = 8; y <= 18; ++y) {
    // Integer steps lean the spar: a is 0 at y 8 and 4 at y 18, where the spar covers x 5 and 6
    // and meets the start of the bar below.
    const int32_t a = (y - 8) * 4 / 10;
    FillBox(m, a + 1, y, 1, a + 2, y, 2, 1);
  }
  FillBox(m, 5, 18, 1, 14, 20, 2, 1);
  FillBox(m, 14, 19, 1, 16, 21, 2, 6);
  for (int32_t y = 5; y <= 18; ++y) {
    // The three feathers are slanted strips two cells wide, one voxel thick on z 1. This one runs
    // from x 10 at y 5 to x 16 at y 18; its tip cells, at y 4 and 3, are added further down.
    const int32_t x = 10 + (y - 5) * 6 / 13;
    FillBox(m, x, y, 1, x + 1, y, 1, 3);
  }
  for (int32_t y = 2; y <= 15; ++y) {
    const int32_t x = 6 + (y - 2) * 6 / 13;
    FillBox(m, x, y, 1, x + 1, y, 1, 3);
  }
  for (int32_t y = 0; y <= 11; ++y) {
    const int32_t x = 2 + y * 4 / 11;
    FillBox(m, x, y, 1, x + 1, y, 1, 3);
  }
  FillBox(m, 10, 4, 1, 11, 4, 1, 4);
  FillBox(m, 10, 3, 1, 10, 3, 1, 5);
  FillBox(m, 12, 6, 1, 13, 6, 1, 5);
  FillBox(m, 15, 9, 1, 16, 9, 1, 5);
  FillBox(m, 6, 1, 1, 7, 1, 1, 4);
  FillBox(m, 6, 0, 1, 6, 0, 1, 5);
  FillBox(m, 8, 3, 1, 9, 3, 1, 5);
  FillBox(m, 2, 0, 1, 3, 0, 1, 6);
}

void DragonWings(VoxelModel& m) {
  Begin(m, 18, 20, 3, {0x261E24, 0x140E12, 0xB81A26, 0x6E0E16, 0xFF5818, 0xE2BA38});
  m.emissive[5] = 255;
  for (int32_t y = 8; y <= 18; ++y) {
    const int32_t b = (y - 8) / 2;
    FillBox(m, b + 1, y, 1, b + 2, y, 2, 1);
  }
  FillBox(m, 6, 18, 1, 7, 19, 2, 6);
  // The three bones fall from the arm to the three claws set below. Here x 7 gives y 18 and x 16
  // gives 18 - 36 / 9 = 14; the next ends at x 14, y 7 and the last at x 10, y 1. Moving an end
  // means moving its claw as well.
  for (int32_t x = 7; x <= 16; ++x) FillBox(m, x, 18 - (x - 7) * 4 / 9, 1, x, 18 - (x - 7) * 4 / 9, 2, 1);
  for (int32_t x = 6; x <= 14; ++x) FillBox(m, x, 14 - ((x - 6) * 7) / 8, 1, x, 14 - ((x - 6) * 7) / 8, 2, 1);
  for (int32_t x = 4; x <= 10; ++x) FillBox(m, x, 10 - ((x - 4) * 9) / 6, 1, x, 10 - ((x - 4) * 9) / 6, 2, 1);
  FillBox(m, 16, 14, 1, 17, 14, 2, 6);
  FillBox(m, 14, 7, 1, 15, 7, 2, 6);
  FillBox(m, 10, 1, 1, 11, 1, 2, 6);
  // The membrane lies on z 1 alone while the bones also fill z 2, so the bones stay visible on
  // that side even where the boxes cover them.
  FillBox(m, 6, 12, 1, 15, 17, 1, 3);
  FillBox(m, 5, 7, 1, 13, 13, 1, 3);
  FillBox(m, 3, 2, 1, 9, 9, 1, 3);
  RecolourBox(m, 6, 11, 1, 14, 12, 1, 4);
  RecolourBox(m, 5, 6, 1, 12, 7, 1, 4);
  FillBox(m, 14, 12, 1, 15, 13, 1, 5);
  FillBox(m, 12, 5, 1, 13, 6, 1, 5);
  FillBox(m, 8, 0, 1, 9, 1, 1, 5);
}

void IronHelmet(VoxelModel& m) {
  Begin(m, 14, 13, 13, kIronPalette);
  HelmetShell(m);
  FillBox(m, 6, 11, 2, 7, 12, 10, 3);
  FillBox(m, 3, 4, 12, 10, 6, 12, 2);
  FillBox(m, 4, 5, 12, 5, 5, 12, 4);
  FillBox(m, 8, 5, 12, 9, 5, 12, 4);
  FillBox(m, 0, 2, 12, 13, 3, 12, 4);
}

void IronChest(VoxelModel& m) {
  Begin(m, 13, 8, 8, kIronPalette);
  ChestPlates(m);
  FillChamferedBox(m, 3, 1, 0, 9, 6, 2, 2);
  ShoulderPads(m, 3);
  FillBox(m, 3, 3, 7, 9, 3, 7, 4);
}

void IronBoots(VoxelModel& m) {
  Begin(m, 6, 6, 7, kIronPalette);
  Boot(m);
  FillBox(m, 1, 3, 5, 4, 5, 5, 1);
  RecolourBox(m, 0, 0, 0, 5, 0, 6, 2);
}

void ClothWings(VoxelModel& m) {
  Begin(m, 16, 18, 3, {0x8C5628, 0x583416, 0xEBE4D2, 0xB8B09C});
  for (int32_t y = 6; y <= 16; ++y) {
    const int32_t x = (y - 6) * 4 / 10 + 1;
    FillBox(m, x, y, 1, x, y, 2, 1);
  }
  FillBox(m, 5, 16, 1, 14, 17, 2, 1);
  // The strut runs from the corner at x 5, y 16 to x 13, where 12 * 8 / 8 puts it at y 4. The
  // cloth that follows fills z 1 only, so the strut shows on z 2.
  for (int32_t k = 0; k <= 8; ++k) FillBox(m, 5 + k, 16 - (12 * k) / 8, 1, 5 + k, 16 - (12 * k) / 8, 2, 2);
  FillBox(m, 4, 4, 1, 13, 15, 1, 3);
  RecolourBox(m, 4, 4, 1, 13, 7, 1, 4);
}

void RoundShield(VoxelModel& m) {
  Begin(m, 13, 13, 3, {0x8C5628, 0x583416, 0x7A8290, 0xB0B8C4});
  FillChamferedBox(m, 0, 0, 0, 12, 12, 1, 1);
  // Four full bars make the rim and include the corner cells. The boss comes after them: a square
  // of 5 by 5 in value 4, whose inner 3 by 3 is then turned to value 3, leaving a ring.
  FillBox(m, 0, 0, 0, 12, 0, 1, 3);
  FillBox(m, 0, 12, 0, 12, 12, 1, 3);
  FillBox(m, 0, 0, 0, 0, 12, 1, 3);
  FillBox(m, 12, 0, 0, 12, 12, 1, 3);
  FillBox(m, 4, 4, 1, 8, 8, 2, 4);
  FillBox(m, 5, 5, 2, 7, 7, 2, 3);
}

void KiteShield(VoxelModel& m) {
  Begin(m, 11, 19, 3, {0x606874, 0x8A92A0, 0xC4CBD8, 0xD4A030});
  KiteOutline(m, 2, 1);
  FillBox(m, 1, 18, 1, 9, 18, 1, 1);
  // The two ribs reach z 2 and so stand out from the plate; their crossing at x 5, y 12 is filled
  // last to keep its own colour.
  FillBox(m, 5, 4, 1, 5, 16, 2, 3);
  FillBox(m, 2, 12, 1, 8, 12, 2, 3);
  FillBox(m, 5, 12, 2, 5, 12, 2, 4);
}

// --- The human and frogman bodies.

void HumanHead(VoxelModel& m) {
  Begin(m, 10, 10, 9, kHumanPalette);
  FillChamferedBox(m, 0, 0, 0, 9, 8, 8, 1);
  // The hair cap overlaps the top two layers of the skull and goes on second, so it covers them.
  // The clearing and the patches at the back and sides then shape it, and the face is painted
  // after that.
  FillChamferedBox(m, 0, 7, 0, 9, 9, 8, 3);
  ClearLayerRim(m, 0, 9, 0, 9, 8);
  FillBox(m, 0, 2, 0, 9, 8, 1, 3);
  ClearBox(m, 0, 2, 0, 0, 8, 0);
  ClearBox(m, 9, 2, 0, 9, 8, 0);
  FillBox(m, 0, 5, 1, 0, 8, 5, 3);
  FillBox(m, 9, 5, 1, 9, 8, 5, 3);
  // Resets the whole front row to skin and then paints two locks at x 1 to 3 and 6 to 8, so skin
  // shows at the parting, x 4 and 5, and at both ends.
  RecolourBox(m, 0, 7, 8, 9, 7, 8, 1);
  RecolourBox(m, 1, 7, 8, 3, 7, 8, 3);
  RecolourBox(m, 6, 7, 8, 8, 7, 8, 3);
  RecolourBox(m, 0, 9, 0, 9, 9, 8, 4);
  RecolourBox(m, 0, 2, 0, 9, 3, 0, 4);
  // The eyes mirror about the middle of a head 10 wide, x to 9 - x: the white cells at 2 and 7 lie
  // outside the dark ones at 3 and 6.
  RecolourBox(m, 2, 4, 8, 2, 5, 8, 5);
  RecolourBox(m, 7, 4, 8, 7, 5, 8, 5);
  RecolourBox(m, 3, 4, 8, 3, 5, 8, 6);
  RecolourBox(m, 6, 4, 8, 6, 5, 8, 6);
  RecolourBox(m, 4, 3, 8, 5, 3, 8, 2);
  RecolourBox(m, 4, 1, 8, 5, 1, 8, 7);
  RecolourBox(m, 0, 3, 4, 0, 4, 5, 2);
  RecolourBox(m, 9, 3, 4, 9, 4, 5, 2);
  RecolourBox(m, 0, 0, 0, 9, 0, 8, 2);
}

void HumanBody(VoxelModel& m) {
  Begin(m, 9, 6, 6, kHumanPalette);
  FillChamferedBox(m, 0, 0, 0, 8, 1, 5, 12);
  FillChamferedBox(m, 0, 2, 0, 8, 2, 5, 10);
  FillChamferedBox(m, 0, 3, 0, 8, 5, 5, 8);
  ClearBox(m, 0, 5, 0, 0, 5, 5);
  ClearBox(m, 8, 5, 0, 8, 5, 5);
  RecolourBox(m, 0, 3, 0, 8, 3, 5, 9);
  RecolourFarVoxel(m, 4, 2, 11);
  for (int32_t x = 3; x <= 5; ++x) RecolourFarVoxel(m, x, 5, 1);
  // A strap runs down across the chest, two cells to a row. The front cell at x 4, y 4 is missing
  // from the list because it gets a colour of its own at the end. The three boxes on z 0 repeat
  // the strap across the back at the same x and y, so both sides have to be changed together.
  for (auto [x, y] : {std::pair{5, 3}, {6, 3}, {3, 4}, {1, 5}, {2, 5}}) RecolourFarVoxel(m, x, y, 15);
  RecolourBox(m, 5, 3, 0, 6, 3, 0, 15);
  RecolourBox(m, 3, 4, 0, 4, 4, 0, 15);
  RecolourBox(m, 1, 5, 0, 2, 5, 0, 15);
  RecolourFarVoxel(m, 4, 4, 16);
}

void HumanHand(VoxelModel& m) {
  Begin(m, 3, 3, 3, kHumanPalette);
  FillBox(m, 0, 0, 0, 2, 2, 2, 1);
  RecolourBox(m, 0, 0, 0, 2, 0, 2, 2);
  // The layer at z 0 takes value 8, the shirt colour of the body, and so reads as a sleeve. It is
  // painted after the darker underside and wins where they meet.
  RecolourBox(m, 0, 0, 0, 2, 2, 0, 8);
}

void HumanFoot(VoxelModel& m) {
  Begin(m, 4, 3, 5, kHumanPalette);
  FillChamferedBox(m, 0, 0, 0, 3, 2, 4, 13);
  ClearBox(m, 0, 2, 4, 3, 2, 4);
  RecolourBox(m, 0, 0, 0, 3, 0, 4, 14);
  RecolourBox(m, 0, 2, 0, 3, 2, 1, 12);
}

void FrogmanHead(VoxelModel& m) {
  Begin(m, 12, 8, 10, kFrogmanPalette);
  FillChamferedBox(m, 0, 0, 0, 11, 4, 9, 1);
  ClearLayerRim(m, 0, 4, 0, 11, 9);
  RecolourBox(m, 1, 0, 5, 10, 1, 9, 3);
  RecolourBox(m, 0, 0, 0, 11, 0, 9, 3);
  // The mouth runs across the front at y 2, and the two boxes below carry it round the sides at x
  // 0 and 11.
  for (int32_t x = 1; x <= 10; ++x) RecolourFarVoxel(m, x, 2, 6);
  RecolourBox(m, 0, 2, 7, 0, 2, 8, 6);
  RecolourBox(m, 11, 2, 7, 11, 2, 8, 6);
  RecolourFarVoxel(m, 4, 3, 6);
  RecolourFarVoxel(m, 7, 3, 6);
  // Each eye is a block of 4 by 3 by 4 on top of the head, whose own layers end at y 4. The order
  // of the recolouring matters: the base first, the pupil on the front at z 8, then a lid over the
  // back half of the top.
  for (int32_t s : {0, 8}) {
    FillChamferedBox(m, s, 5, 5, s + 3, 7, 8, 4);
    ClearLayerRim(m, s, 7, 5, s + 3, 8);
    RecolourBox(m, s, 5, 5, s + 3, 5, 8, 1);
    RecolourBox(m, s + 1, 6, 8, s + 2, 6, 8, 5);
    RecolourBox(m, s, 7, 5, s + 3, 7, 6, 1);
  }
  for (auto [x, z] : {std::pair{4, 3}, {7, 5}, {5, 1}, {9, 2}, {2, 2}}) RecolourTopVoxel(m, x, z, 7);
}

void FrogmanBody(VoxelModel& m) {
  Begin(m, 9, 6, 7, kFrogmanPalette);
  FillChamferedBox(m, 0, 0, 0, 8, 5, 6, 1);
  ClearBox(m, 0, 5, 0, 8, 5, 0);
  ClearBox(m, 0, 5, 0, 0, 5, 6);
  ClearBox(m, 8, 5, 0, 8, 5, 6);
  for (int32_t x = 2; x <= 6; ++x)
    for (int32_t y = 0; y <= 4; ++y) RecolourFarVoxel(m, x, y, 3);
  // Painted after the pale belly, so the belt runs across it unbroken.
  RecolourBox(m, 0, 1, 0, 8, 1, 6, 9);
  for (int32_t x = 3; x <= 5; ++x) RecolourFarVoxel(m, x, 0, 8);
  for (auto [x, y] : {std::pair{7, 2}, {5, 3}, {3, 4}, {1, 5}}) RecolourFarVoxel(m, x, y, 8);
  RecolourBox(m, 2, 3, 0, 2, 3, 0, 7);
  RecolourBox(m, 5, 4, 0, 6, 4, 0, 7);
  RecolourBox(m, 4, 2, 0, 4, 2, 0, 7);
}

void FrogmanHand(VoxelModel& m) {
  Begin(m, 3, 3, 3, kFrogmanPalette);
  FillBox(m, 0, 0, 0, 2, 2, 2, 1);
  m.Set(0, 0, 2, 10);
  m.Set(2, 0, 2, 10);
  m.Set(1, 2, 2, 10);
  RecolourBox(m, 0, 0, 0, 2, 0, 1, 2);
}

void FrogmanFoot(VoxelModel& m) {
  Begin(m, 5, 2, 7, kFrogmanPalette);
  FillBox(m, 0, 0, 0, 4, 1, 6, 1);
  ClearBox(m, 0, 1, 0, 0, 1, 0);
  ClearBox(m, 4, 1, 0, 4, 1, 0);
  // Clearing x 1 and x 3 at the front splits it into three toes at x 0, 2 and 4. The clearing at z
  // 6 after it leaves their tips one voxel high.
  ClearBox(m, 1, 0, 5, 1, 1, 6);
  ClearBox(m, 3, 0, 5, 3, 1, 6);
  ClearBox(m, 0, 1, 6, 4, 1, 6);
  RecolourBox(m, 0, 0, 6, 4, 0, 6, 10);
  RecolourBox(m, 0, 0, 0, 4, 0, 4, 2);
}

// --- Creatures.

void Slime(VoxelModel& m) {
  Begin(m, 12, 9, 12, {0x6CD64E, 0x4FA838, 0xC4F5A8, 0x1E2A1A, 0x2D5A20});
  FillDome(m, 0, 0, 0, 11, 8, 11, 1);
  RecolourBox(m, 0, 0, 0, 11, 0, 11, 2);
  for (auto [x, z] : {std::pair{4, 7}, {5, 8}, {4, 8}}) RecolourTopVoxel(m, x, z, 3);
  // The dome curves, so the front cell lies at a different z for different x and y; these calls
  // give x and y and leave the depth to the helper. The eyes mirror about x 5.5, as 3 and 4 face 8
  // and 7.
  for (int32_t x : {3, 4, 7, 8})
    for (int32_t y : {4, 5}) RecolourFarVoxel(m, x, y, 4);
  RecolourFarVoxel(m, 5, 2, 5);
  RecolourFarVoxel(m, 6, 2, 5);
}

void BoarBody(VoxelModel& m) {
  Begin(m, 9, 9, 14, kBoarPalette);
  FillChamferedBox(m, 0, 0, 0, 8, 7, 13, 1);
  // Removes the four long edges along the whole length, which rounds the body further than the
  // chamfer alone.
  for (int32_t x : {0, 8})
    for (int32_t y : {0, 7}) ClearBox(m, x, y, 0, x, y, 13);
  RecolourBox(m, 0, 0, 0, 8, 1, 13, 3);
  RecolourBox(m, 3, 7, 1, 5, 7, 12, 2);
  // Five bristles on every second cell, z 2 to 10. They are the sole content of layer y 8, since
  // the body ends at y 7.
  for (int32_t z = 2; z <= 10; z += 2) m.Set(4, 8, z, 2);
}

void BoarHead(VoxelModel& m) {
  Begin(m, 8, 8, 8, kBoarPalette);
  FillChamferedBox(m, 0, 1, 0, 7, 6, 5, 1);
  RecolourBox(m, 2, 1, 3, 5, 1, 5, 2);
  // The snout stands two voxels out from the face, which ends at z 5. The tusks at x 1 and 6 flank
  // it, and like the eyes and ears they mirror x to 7 - x.
  FillBox(m, 2, 1, 6, 5, 3, 7, 4);
  RecolourBox(m, 3, 2, 7, 4, 2, 7, 5);
  FillBox(m, 1, 2, 6, 1, 4, 6, 6);
  FillBox(m, 6, 2, 6, 6, 4, 6, 6);
  RecolourBox(m, 1, 4, 5, 1, 4, 5, 7);
  RecolourBox(m, 6, 4, 5, 6, 4, 5, 7);
  FillBox(m, 0, 7, 1, 1, 7, 2, 2);
  FillBox(m, 6, 7, 1, 7, 7, 2, 2);
  RecolourBox(m, 1, 7, 2, 1, 7, 2, 9);
  RecolourBox(m, 6, 7, 2, 6, 7, 2, 9);
  FillBox(m, 2, 0, 3, 5, 0, 4, 2);
}

void BoarFoot(VoxelModel& m) {
  Begin(m, 3, 4, 3, kBoarPalette);
  FillBox(m, 0, 0, 0, 2, 3, 2, 2);
  RecolourBox(m, 0, 0, 0, 2, 0, 2, 8);
}

void BoarTail(VoxelModel& m) {
  Begin(m, 1, 3, 3, kBoarPalette);
  m.Set(0, 0, 1, 2);
  m.Set(0, 1, 0, 2);
  m.Set(0, 2, 1, 2);
  m.Set(0, 2, 2, 2);
}

// --- Insects.

void ButterflyBody(VoxelModel& m) {
  Begin(m, 3, 4, 8, kButterflyPalette);
  FillBox(m, 1, 1, 0, 1, 1, 3, 4);
  FillBox(m, 1, 1, 4, 1, 2, 5, 4);
  m.Set(1, 2, 6, 4);
  // The feelers continue from the single head cell at x 1, y 2, z 6, one up, one forward and one
  // to each side, and touch it at a corner.
  m.Set(0, 3, 7, 5);
  m.Set(2, 3, 7, 5);
}

void ButterflyWing(VoxelModel& m) {
  Begin(m, 7, 1, 8, kButterflyPalette);
  // The rows have to match the size given to Begin: eight strings of seven characters for a model
  // 7 by 1 by 8. A dot has no value in the table and marks an empty cell.
  StampPatternRows(m, {"EEEEE..", "IWWWWEE", "IWWDWWE", "IWWWWDE", "IIWWEE.", "IWWWE..", "EWWDE..", ".EEE..."},
                   {{'W', 1}, {'E', 2}, {'D', 3}, {'I', 6}});
}

void BeeBody(VoxelModel& m) {
  Begin(m, 3, 3, 8, kBeePalette);
  FillChamferedBox(m, 0, 0, 1, 2, 2, 4, 1);
  // Recolouring every second slice of the z 1 to 4 box gives the stripes: values 1, 2, 1, 2 from
  // back to front.
  RecolourBox(m, 0, 0, 2, 2, 2, 2, 2);
  RecolourBox(m, 0, 0, 4, 2, 2, 4, 2);
  m.Set(1, 1, 0, 5);
  FillBox(m, 0, 0, 5, 2, 2, 6, 6);
  ClearBox(m, 0, 2, 5, 0, 2, 6);
  ClearBox(m, 2, 2, 5, 2, 2, 6);
  FillBox(m, 0, 0, 7, 2, 1, 7, 2);
}

void BeeWing(VoxelModel& m) {
  Begin(m, 3, 1, 3, kBeePalette);
  StampPatternRows(m, {"WW.", "WWW", "EW."}, {{'W', 3}, {'E', 4}});
}

void FireflyBody(VoxelModel& m) {
  Begin(m, 3, 3, 6, kFireflyPalette);
  // Value 3 fills the tail section at z 0 to 2 and is used nowhere else in the body, so the tail
  // alone glows.
  m.emissive[3] = 255;
  FillChamferedBox(m, 0, 0, 0, 2, 1, 2, 3);
  FillBox(m, 0, 0, 3, 2, 1, 4, 1);
  ClearBox(m, 0, 1, 3, 0, 1, 4);
  ClearBox(m, 2, 1, 3, 2, 1, 4);
  FillBox(m, 1, 0, 5, 1, 1, 5, 1);
  m.Set(1, 2, 4, 2);
}

void FireflyWing(VoxelModel& m) {
  Begin(m, 3, 1, 4, kFireflyPalette);
  // No cell of the wing has value 3. Setting it still keeps this palette equal to the body's,
  // which sharing one palette needs.
  m.emissive[3] = 255;
  StampPatternRows(m, {"WW.", "WWW", "WWE", "EE."}, {{'W', 4}, {'E', 5}});
}

void AntHead(VoxelModel& m) {
  Begin(m, 4, 4, 4, kAntPalette);
  FillChamferedBox(m, 0, 0, 0, 3, 2, 2, 1);
  m.Set(0, 0, 3, 3);
  m.Set(3, 0, 3, 3);
  m.Set(0, 1, 2, 4);
  m.Set(3, 1, 2, 4);
  // The feelers use the top layer alone: two cells near the middle at z 2, then two at z 3 spread
  // out to x 0 and 3.
  for (auto [x, z] : {std::pair{1, 2}, {2, 2}, {0, 3}, {3, 3}}) m.Set(x, 3, z, 3);
}

void AntThorax(VoxelModel& m) {
  Begin(m, 3, 2, 4, kAntPalette);
  FillBox(m, 0, 0, 0, 2, 1, 3, 1);
  // Setting value 0 empties a cell, so these two cut off the upper rear corners.
  m.Set(0, 1, 0, 0);
  m.Set(2, 1, 0, 0);
  RecolourBox(m, 1, 1, 1, 1, 1, 2, 2);
}

void AntAbdomen(VoxelModel& m) {
  Begin(m, 5, 4, 6, kAntPalette);
  FillEllipsoid(m, 0, 0, 0, 4, 3, 5, 1);
  RecolourTopVoxel(m, 2, 3, 2);
  RecolourTopVoxel(m, 1, 2, 2);
}

void AntLeg(VoxelModel& m) {
  Begin(m, 4, 3, 1, kAntPalette);
  // A single leg that leaves the body at x 0, runs level for two cells and then drops one row per
  // cell to the ground at x 3.
  m.Set(0, 2, 0, 3);
  m.Set(1, 2, 0, 3);
  m.Set(2, 1, 0, 3);
  m.Set(3, 0, 0, 3);
}

void LadybugBody(VoxelModel& m) {
  Begin(m, 7, 3, 7, kLadybugPalette);
  FillDome(m, 0, 0, 0, 6, 2, 6, 1);
  RecolourBox(m, 0, 0, 0, 6, 0, 6, 2);
  // Follows the curve of the dome along the middle, x 3, to draw the seam of the wing cases. The
  // spots after it come in pairs mirrored as x to 6 - x, such as 1 and 5 at z 2.
  for (int32_t z = 0; z <= 6; ++z) RecolourTopVoxel(m, 3, z, 2);
  for (auto [x, z] : {std::pair{1, 2}, {5, 2}, {2, 4}, {4, 4}, {1, 5}, {5, 5}}) RecolourTopVoxel(m, x, z, 2);
  RecolourTopVoxel(m, 2, 1, 4);
}

void LadybugHead(VoxelModel& m) {
  Begin(m, 3, 2, 2, kLadybugPalette);
  FillBox(m, 0, 0, 0, 2, 1, 1, 2);
  m.Set(0, 1, 1, 3);
  m.Set(2, 1, 1, 3);
}

// --- Animals.

void BunnyBody(VoxelModel& m) {
  Begin(m, 6, 5, 7, kBunnyPalette);
  FillChamferedBox(m, 0, 0, 0, 5, 4, 6, 1);
  ClearLayerRim(m, 0, 4, 0, 5, 6);
  RecolourBox(m, 0, 0, 0, 0, 1, 2, 2);
  RecolourBox(m, 5, 0, 0, 5, 1, 2, 2);
  RecolourBox(m, 1, 0, 5, 4, 0, 6, 2);
}

void BunnyHead(VoxelModel& m) {
  Begin(m, 5, 9, 5, kBunnyPalette);
  FillChamferedBox(m, 0, 0, 0, 4, 3, 4, 1);
  ClearLayerRim(m, 0, 3, 0, 4, 4);
  FillBox(m, 1, 4, 1, 1, 8, 2, 1);
  FillBox(m, 3, 4, 1, 3, 8, 2, 1);
  // Only the front of the ears at z 2, rows 5 to 7, turns pink, so their root, tip and back keep
  // the fur colour.
  RecolourBox(m, 1, 5, 2, 1, 7, 2, 3);
  RecolourBox(m, 3, 5, 2, 3, 7, 2, 3);
  m.Set(0, 2, 3, 4);
  m.Set(4, 2, 3, 4);
  RecolourFarVoxel(m, 2, 1, 5);
  RecolourFarVoxel(m, 2, 0, 2);
}

void BunnyTail(VoxelModel& m) {
  Begin(m, 2, 2, 2, kBunnyPalette);
  FillBox(m, 0, 0, 0, 1, 1, 1, 6);
}

// A cell keeps its plain wool only when it is buried: its neighbours at
// x +- 1, y + 1 and z +- 1 are all inside the model and still filled.
bool Buried(const VoxelModel& m, int32_t x, int32_t y, int32_t z) {
  // The cell below is not looked at, so one with nothing beneath it can still count as buried.
  // Inside is tested before At, so no cell is read beyond the model, and a cell at its side or top
  // edge is not buried.
  const int32_t n[5][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
  for (const auto& c : n)
    if (!m.Inside(c[0], c[1], c[2]) || m.At(c[0], c[1], c[2]) == 0) return false;
  return true;
}

void SheepBody(VoxelModel& m) {
  Begin(m, 10, 8, 12, kSheepPalette);
  FillEllipsoid(m, 0, 0, 0, 9, 7, 11, 1);
  // Fills out the ellipsoid to a fuller shape; the box stays one cell inside the model's bounds,
  // so the outermost layers keep the round outline.
  FillBox(m, 1, 1, 1, 8, 6, 10, 1);
  // The fleece is tufted in one pass: a cell emptied early counts as empty
  // for the cells after it.
  for (int32_t z = 0; z < m.d2; ++z)
    for (int32_t y = 0; y < m.d1; ++y)
      for (int32_t x = 0; x < m.d0; ++x) {
        uint8_t& cell = m.voxels[m.Index(x, y, z)];
        if (cell == 0 || Buried(m, x, y, z)) continue;
        const uint32_t h = VoxelHash(x, y, z);
        // The test for 7 comes first and spares the bottom layer. A hash of 21 empties a cell
        // above y 0 but shades one at y 0, since 21 also divides by 3; a hash of 9 shades, and 10
        // leaves the cell as it is.
        if (h % 7 == 0 && y > 0) {
          cell = 0;
        } else if (h % 3 == 0) {
          cell = 2;
        }
      }
}

void SheepHead(VoxelModel& m) {
  Begin(m, 7, 6, 6, kSheepPalette);
  FillChamferedBox(m, 1, 0, 0, 5, 4, 5, 3);
  // The wool cap goes over the top of the face and stops at z 3, so the front of the face stays
  // bare. The ears then use the outer columns x 0 and 6, which the head leaves free.
  FillBox(m, 1, 4, 0, 5, 5, 3, 1);
  ClearBox(m, 1, 5, 0, 1, 5, 3);
  ClearBox(m, 5, 5, 0, 5, 5, 3);
  FillBox(m, 0, 3, 2, 0, 3, 3, 6);
  FillBox(m, 6, 3, 2, 6, 3, 3, 6);
  RecolourFarVoxel(m, 2, 3, 5);
  RecolourFarVoxel(m, 4, 3, 5);
  RecolourFarVoxel(m, 3, 1, 7);
}

void SheepLeg(VoxelModel& m) {
  Begin(m, 2, 5, 2, kSheepPalette);
  FillBox(m, 0, 0, 0, 1, 4, 1, 4);
  // The top layer takes the wool colour, so the leg blends into the fleece where it meets the
  // body.
  RecolourBox(m, 0, 4, 0, 1, 4, 1, 1);
}

}  // namespace

// Pairs a model's name with the function that builds it. The count is part of the type: a new row
// needs 43 raised here and in the matching declaration. Too many rows do not compile, while too
// few would leave value-initialised rows at the end without an error.
const std::array<BuiltinModelRow, 43> kBuiltinFigureRows = {{
    {"armor/dragon_helmet", DragonHelmet},
    {"armor/dragon_chest", DragonChest},
    {"armor/dragon_boots", DragonBoots},
    {"armor/dragon_shield", DragonShield},
    {"armor/archangel_wings", ArchangelWings},
    {"armor/dragon_wings", DragonWings},
    {"armor/iron_helmet", IronHelmet},
    {"armor/iron_chest", IronChest},
    {"armor/iron_boots", IronBoots},
    {"armor/cloth_wings", ClothWings},
    {"items/round_shield", RoundShield},
    {"items/kite_shield", KiteShield},
    {"human/head", HumanHead},
    {"human/body", HumanBody},
    {"human/hand", HumanHand},
    {"human/foot", HumanFoot},
    {"frogman/head", FrogmanHead},
    {"frogman/body", FrogmanBody},
    {"frogman/hand", FrogmanHand},
    {"frogman/foot", FrogmanFoot},
    {"mobs/slime", Slime},
    {"mobs/boar_body", BoarBody},
    {"mobs/boar_head", BoarHead},
    {"mobs/boar_foot", BoarFoot},
    {"mobs/boar_tail", BoarTail},
    {"insects/butterfly_body", ButterflyBody},
    {"insects/butterfly_wing", ButterflyWing},
    {"insects/bee_body", BeeBody},
    {"insects/bee_wing", BeeWing},
    {"insects/firefly_body", FireflyBody},
    {"insects/firefly_wing", FireflyWing},
    {"insects/ant_head", AntHead},
    {"insects/ant_thorax", AntThorax},
    {"insects/ant_abdomen", AntAbdomen},
    {"insects/ant_leg", AntLeg},
    {"insects/ladybug_body", LadybugBody},
    {"insects/ladybug_head", LadybugHead},
    {"animals/bunny_body", BunnyBody},
    {"animals/bunny_head", BunnyHead},
    {"animals/bunny_tail", BunnyTail},
    {"animals/sheep_body", SheepBody},
    {"animals/sheep_head", SheepHead},
    {"animals/sheep_leg", SheepLeg},
}};

}  // namespace game

// Blocks drawn as models: the crafting stations without a built-in model,
// traps, stalactites and icicles, the flare; the growth phases of the
// crops; rail pieces and the other models code asks for by name. A block
// model stands on the floor of its cell, 16 voxels to the block, its front
// towards -z at facing 0.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "authoring.h"

namespace authoring {

namespace {

using namespace game;

// Both anvils share one shape hung from top, the highest layer: the ordinary one has its waist at
// y 2 to 6 and its face at 7 to 9, the titan one at 2 to 8 and 9 to 11. Palette slot 4 is wood in
// the first and a glowing rune colour in the second, so the last branch decides how it is used.
VoxelModel Anvil(bool titan) {
  VoxelModel m = titan ? New(16, 12, 16, {0x3A3A48, 0x22222C, 0x6A6A80, 0x40C0FF, 0x1A1A22})
                       : New(16, 10, 16, {0x5A5E66, 0x3A3C42, 0x8A8E96, 0x6A4222, 0x2A2C30});
  if (titan) m.emissive[4] = 220;
  const int32_t top = titan ? 11 : 9;
  FillBox(m, 3, 0, 3, 12, 1, 12, 2);          // foot
  FillBox(m, 5, 2, 5, 10, top - 3, 10, 1);    // waist
  FillBox(m, 1, top - 2, 4, 14, top, 11, 1);  // face
  FillBox(m, 0, top - 1, 6, 0, top, 9, 1);    // horn
  // Starts at x 1, which leaves the horn at x 0 in the main colour.
  RecolourBox(m, 1, top, 4, 14, top, 11, 3);
  if (titan) {
    // The waist begins at z 5, so these runes stand one voxel proud of it at z 4, the plane where
    // the face begins.
    FillBox(m, 6, 3, 4, 9, top - 4, 4, 4);  // runes down the waist
    RecolourBox(m, 3, top - 1, 4, 12, top - 1, 4, 4);
  } else {
    // Drawn after the foot, whose middle it replaces; it reaches z 2 and 13, one voxel beyond the
    // foot at either end.
    FillBox(m, 7, 0, 2, 8, 1, 13, 4);  // the block it stands on
  }
  return m;
}

VoxelModel Cauldron() {
  VoxelModel m = New(16, 12, 16, {0x2E2E34, 0x1C1C20, 0x50C860, 0xA0FF90, 0x6A4222, 0xE86A1A});
  m.emissive[3] = 120;
  m.emissive[4] = 220;
  m.emissive[6] = 200;
  FillBox(m, 4, 0, 4, 11, 0, 11, 5);  // firewood
  m.Set(6, 1, 6, 6);
  m.Set(9, 1, 9, 6);
  FillEllipsoid(m, 1, 1, 1, 14, 12, 14, 1);
  // Cutting off the top layer opens the mouth and leaves y 10 as the rim. The hollow has to be cut
  // before the liquid goes in, and the liquid is a single sheet at y 9, one voxel below the rim,
  // with empty space under it.
  ClearBox(m, 0, 11, 0, 15, 11, 15);
  ClearBox(m, 3, 7, 3, 12, 10, 12);
  FillBox(m, 3, 9, 3, 12, 9, 12, 3);
  for (auto [x, z] : {std::pair{5, 6}, {9, 8}, {7, 10}}) m.Set(x, 10, z, 4);
  RecolourBox(m, 0, 10, 0, 15, 10, 15, 2);
  return m;
}

VoxelModel Loom() {
  VoxelModel m = New(16, 16, 12, {0x9C7045, 0x6E4C2C, 0xE8E0D0, 0xB03A2E, 0x3A6EA5});
  for (int32_t x : {1, 14}) FillBox(m, x, 0, 2, x, 15, 3, 1);
  for (int32_t x : {1, 14}) FillBox(m, x, 0, 9, x, 8, 10, 1);
  FillBox(m, 1, 15, 2, 14, 15, 3, 2);
  FillBox(m, 1, 8, 2, 14, 8, 10, 2);
  FillBox(m, 2, 9, 3, 13, 14, 3, 3);  // the warp
  // Threads cross the warp at y 9, 11 and 13. The remainders by 4 are 1, 3 and 1, so the colours
  // run 4, 5, 4. This must follow the warp, since it overwrites it.
  for (int32_t y = 9; y <= 14; y += 2) FillBox(m, 2, y, 3, 13, y, 3, y % 4 == 1 ? 4 : 5);
  FillBox(m, 2, 7, 6, 13, 7, 9, 4);  // cloth on the beam
  FillBox(m, 3, 3, 10, 12, 4, 11, 2);
  return m;
}

// Two forges from one palette layout: stone, dark, glow and rune come from the caller, while slots
// 4 and 6, the hottest embers and the dark hearth floor, are fixed. The elven shape is a pedestal
// with a bowl and returns early; the other is a full block with a hearth and a chimney.
VoxelModel ForgeBlock(uint32_t stone, uint32_t dark, uint32_t glow, uint32_t rune, uint8_t runeGlow, bool elven) {
  VoxelModel m = New(16, 16, 16, {stone, dark, glow, 0xFFF0B0, rune, 0x2A2420});
  m.emissive[3] = 200;
  m.emissive[4] = 255;
  m.emissive[5] = runeGlow;
  if (elven) {
    FillChamferedBox(m, 2, 0, 2, 13, 9, 13, 1);
    ClearLayerRim(m, 2, 9, 2, 13, 13);
    FillEllipsoid(m, 4, 10, 4, 11, 15, 11, 2);
    // Hollowing the ellipsoid from y 11 up leaves a one-voxel wall around x and z 5 to 10; the
    // next fill turns the floor of the bowl at y 10 into the glowing layer.
    ClearBox(m, 5, 11, 5, 10, 15, 10);
    FillBox(m, 5, 10, 5, 10, 10, 10, 3);
    m.Set(7, 11, 7, 4);
    m.Set(8, 11, 8, 4);
    for (int32_t y = 1; y <= 8; y += 3) RecolourBox(m, 2, y, 13, 13, y, 13, 5);
    return m;
  }
  FillBox(m, 0, 0, 0, 15, 11, 15, 1);
  for (int32_t y : {3, 7}) RecolourBox(m, 0, y, 0, 15, y, 15, 2);
  // The hearth is carved after the dark courses so that they do not cross its opening. The floor,
  // embers and core are then put back inside, the core replacing two ember voxels at y 4 and
  // rising one above them.
  ClearBox(m, 4, 2, 10, 11, 7, 15);
  FillBox(m, 4, 2, 10, 11, 2, 14, 6);
  FillBox(m, 5, 3, 11, 10, 4, 13, 3);
  FillBox(m, 7, 4, 12, 8, 5, 12, 4);
  // Five marks, at x 1, 4, 7, 10 and 13, two voxels tall and above the opening, which ends at y 7.
  for (int32_t x = 1; x <= 14; x += 3) RecolourBox(m, x, 9, 15, x, 10, 15, 5);  // runes
  FillBox(m, 5, 12, 5, 10, 15, 10, 2);
  ClearBox(m, 7, 15, 7, 8, 15, 8);
  return m;
}

VoxelModel CreationAltar() {
  VoxelModel m = New(16, 14, 16, {0xE8E0D0, 0xB8B0A0, 0xF0C850, 0x80E8FF, 0xFFFFFF});
  m.emissive[4] = 255;
  m.emissive[5] = 255;
  FillBox(m, 0, 0, 0, 15, 1, 15, 2);
  FillChamferedBox(m, 2, 2, 2, 13, 8, 13, 1);
  FillBox(m, 1, 9, 1, 14, 9, 14, 3);
  FillEllipsoid(m, 5, 10, 5, 10, 13, 10, 4);
  m.Set(7, 12, 7, 5);
  m.Set(8, 12, 8, 5);
  // The corner posts start inside the slab at y 9 and rise two voxels above it.
  for (auto [x, z] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) FillBox(m, x, 9, z, x, 11, z, 3);
  return m;
}

VoxelModel CookingPot() {
  VoxelModel m = New(16, 10, 16, {0x3A3A40, 0x24242A, 0xC87A3A, 0xE8B070, 0x6A4222, 0xE86A1A});
  m.emissive[6] = 200;
  FillBox(m, 3, 0, 3, 12, 0, 12, 5);
  m.Set(7, 1, 7, 6);
  m.Set(8, 1, 8, 6);
  FillEllipsoid(m, 2, 1, 2, 13, 9, 13, 1);
  // With layers 8 and 9 removed, y 7 is the rim and the food at y 6 lies one voxel below it.
  // Clearing the inside first keeps the pot's own colour out of the food's surroundings.
  ClearBox(m, 0, 8, 0, 15, 9, 15);
  ClearBox(m, 4, 5, 4, 11, 7, 11);
  FillBox(m, 4, 6, 4, 11, 6, 11, 3);
  m.Set(6, 7, 6, 4);
  m.Set(9, 7, 8, 4);
  RecolourBox(m, 0, 7, 0, 15, 7, 15, 2);
  // The handles sit at x 1 and 14, just outside the body, which spans 2 to 13.
  FillBox(m, 1, 6, 7, 1, 6, 8, 2);
  FillBox(m, 14, 6, 7, 14, 6, 8, 2);
  return m;
}

VoxelModel Oven() {
  VoxelModel m = New(16, 16, 16, {0xA04A32, 0x7A3422, 0xC86A4A, 0xFF8A2A, 0xFFD070, 0x2A2420});
  m.emissive[4] = 200;
  m.emissive[5] = 255;
  FillDome(m, 0, 0, 0, 15, 15, 15, 1);
  // The square plinth is laid over the dome, hiding its round foot in the lowest four layers. The
  // lighter courses follow at y 4, 7 and 10, and the mouth is cut last so that it breaks through
  // them.
  FillBox(m, 0, 0, 0, 15, 3, 15, 2);
  for (int32_t y = 4; y <= 12; y += 3) RecolourBox(m, 0, y, 0, 15, y, 15, 3);
  ClearBox(m, 5, 4, 12, 10, 8, 15);
  FillBox(m, 5, 4, 12, 10, 4, 13, 6);
  // The fire lies in the opening one voxel above its dark floor, with a single brighter voxel on
  // top.
  FillBox(m, 6, 5, 12, 9, 5, 12, 4);
  m.Set(7, 6, 12, 5);
  FillBox(m, 7, 13, 6, 8, 15, 7, 2);  // flue
  return m;
}

VoxelModel Barrel() {
  VoxelModel m = New(14, 16, 14, {0x9A6434, 0x6E4422, 0x4A4C52, 0xB8844E});
  for (int32_t y = 0; y < 16; ++y) {
    // Half a sine wave over the height swells the middle: the radius is about 5.2 at y 0 and 7.0
    // at y 7. The centre 6.5 lies between the two middle voxels of 14, and the farthest voxel
    // along an axis is 6.5 away, so the widest layer just fits.
    const float bulge = std::sin(3.14159265f * (static_cast<float>(y) + 0.5f) / 16.0f);
    const float r = 5.0f + 2.0f * bulge;
    for (int32_t z = 0; z < 14; ++z)
      for (int32_t x = 0; x < 14; ++x) {
        const float dx = static_cast<float>(x) - 6.5f, dz = static_cast<float>(z) - 6.5f;
        if (dx * dx + dz * dz <= r * r) m.Set(x, y, z, (x + z) % 4 == 0 ? 2 : 1);
      }
  }
  // Hoops and lid recolour finished staves, so they follow the round outline and must come after
  // the loop.
  for (int32_t y : {2, 13}) RecolourBox(m, 0, y, 0, 13, y, 13, 3);
  RecolourBox(m, 0, 15, 0, 13, 15, 13, 4);
  return m;
}

// --- Traps and cave blocks.

VoxelModel Spikes() {
  VoxelModel m = New(16, 7, 16, {0x6A6E74, 0x3A3C42, 0xC8CCD2, 0x7A2A20});
  FillBox(m, 0, 0, 0, 15, 0, 15, 2);
  // Four rows of four, at 1, 5, 9 and 13. Each spike has a 2 x 2 base three voxels tall and a
  // single-voxel point above it.
  for (int32_t z = 1; z < 16; z += 4)
    for (int32_t x = 1; x < 16; x += 4) {
      FillBox(m, x, 1, z, x + 1, 3, z + 1, 1);
      FillBox(m, x, 4, z, x, 6, z, 3);
      // Marks every other spike in a checkerboard: 1 + 1 gives 2 and 5 + 5 gives 10, both
      // remainder 2, while 1 + 5 gives 6 and is passed over.
      if ((x + z) % 8 == 2) m.Set(x, 5, z, 4);
    }
  return m;
}

VoxelModel CrackedFloor() {
  VoxelModel m = New(16, 2, 16, {0x7A7670, 0x5A5650, 0x2A2622});
  FillBox(m, 0, 0, 0, 15, 1, 15, 1);
  // Two cracks cross the tile: one runs along x and zigzags between z 6 and 10, the other runs
  // along z and drifts from x 4 to 9.
  for (int32_t k = 0; k < 16; ++k) {
    m.Set(k, 1, std::clamp(8 + (k % 5) - 2, 0, 15), 3);
    m.Set(std::clamp(4 + k / 3, 0, 15), 1, k, 3);
  }
  for (int32_t z = 0; z < 16; ++z)
    for (int32_t x = 0; x < 16; ++x)
      if (VoxelHash(x, 3, z) % 7 == 0 && m.At(x, 1, z) == 1) m.Set(x, 1, z, 2);
  return m;
}

VoxelModel PressurePlate() {
  VoxelModel m = New(14, 2, 14, {0x8A867E, 0x5A5650, 0xA8A49C});
  FillBox(m, 0, 0, 0, 13, 0, 13, 2);
  // The plate is one voxel smaller than its base on each side, leaving a visible step around it.
  FillBox(m, 1, 1, 1, 12, 1, 12, 1);
  RecolourBox(m, 3, 1, 3, 10, 1, 10, 3);
  return m;
}

VoxelModel DartLauncher() {
  VoxelModel m = New(16, 16, 16, {0x6E6A64, 0x4A4642, 0x1A1816, 0x8A867E, 0x5A8A3A});
  FillBox(m, 0, 0, 0, 15, 15, 15, 1);
  for (int32_t y : {4, 11}) RecolourBox(m, 0, y, 0, 15, y, 15, 2);
  for (auto [x, y] : {std::pair{4, 7}, {7, 7}, {10, 7}, {5, 10}, {9, 10}}) {
    // Each hole is 2 x 2 and two voxels deep, backed by a dark layer at z 13. Cutting after the
    // bands matters for the upper pair, which the band at y 11 would otherwise cross.
    ClearBox(m, x, y, 14, x + 1, y + 1, 15);
    FillBox(m, x, y, 13, x + 1, y + 1, 13, 3);
  }
  RecolourBox(m, 3, 13, 0, 12, 13, 0, 5);  // moss
  return m;
}

// The pendulum of a blade trap, in two parts that the trap drawing hangs
// from a pivot four blocks above the corridor floor. The arm is a rod of
// 1/16 block across and 1.25/16 block a voxel along, its line through
// voxel (2.5, -, 2.5), reaching from the blade's hub up to the pivot.
VoxelModel PendulumArm() {
  VoxelModel m = New(5, 32, 5, {0x4A4642, 0x2E2C2A, 0x8A867E});
  FillBox(m, 1, 0, 1, 3, 31, 3, 1);
  // Bands fall at y 3, 10, 17, 24 and 31; the last is covered by the ring, which is drawn
  // afterwards.
  for (int32_t y = 3; y < 32; y += 7) RecolourBox(m, 1, y, 1, 3, y, 3, 2);
  FillBox(m, 0, 29, 0, 4, 31, 4, 3);  // the ring on the pivot
  return m;
}

// A crescent blade 2 blocks wide, its edge at the bottom and its hub on
// the line at voxel (16, -, 2.5), where the arm meets it 19 voxels up.
VoxelModel PendulumBlade() {
  VoxelModel m = New(32, 20, 5, {0x8A8E96, 0xD8DCE4, 0x4A4642, 0x6A3A2A});
  for (int32_t x = 0; x < 32; ++x) {
    const float u = (static_cast<float>(x) - 15.5f) / 15.5f;
    // A parabola lifts the ends: u runs from -1 to 1, so the lower edge is at y 7 on the outer
    // columns and y 0 in the middle. Each column is eight voxels tall, which bends the upper edge
    // the same way and gives the crescent.
    const int32_t bottom = static_cast<int32_t>(std::lround(7.0f * u * u));
    const int32_t top = std::min(bottom + 7, 19);
    FillBox(m, x, bottom, 2, x, top, 2, 1);
    m.Set(x, bottom, 2, 2);  // the bright edge
    if (bottom + 1 <= top) m.Set(x, bottom + 1, 2, 2);
  }
  // The hub is three voxels thick against the blade's one, and replaces the blade where they meet;
  // its upper part, where the arm joins, is recoloured next.
  FillBox(m, 13, 6, 1, 18, 19, 3, 3);  // the hub
  RecolourBox(m, 14, 16, 1, 17, 19, 3, 4);
  return m;
}

VoxelModel PoisonVent() {
  VoxelModel m = New(16, 4, 16, {0x5A5650, 0x3A3632, 0x60D840, 0xB8FF80});
  m.emissive[3] = 150;
  m.emissive[4] = 230;
  FillBox(m, 0, 0, 0, 15, 1, 15, 1);
  FillBox(m, 4, 2, 4, 11, 2, 11, 2);
  // The shaft is cut through the raised collar down to y 1, and the glowing layer then replaces
  // the stone at y 0, so the glow is seen at the bottom of a pit. The voxels at y 3 float above
  // the opening.
  ClearBox(m, 6, 1, 6, 9, 2, 9);
  FillBox(m, 6, 0, 6, 9, 0, 9, 3);
  for (auto [x, z] : {std::pair{7, 7}, {8, 6}, {6, 8}}) m.Set(x, 3, z, 4);
  return m;
}

VoxelModel CrackedWall() {
  VoxelModel m = New(16, 16, 16, {0x7A7670, 0x5A5650, 0x2A2622, 0x8E8A84});
  FillBox(m, 0, 0, 0, 15, 15, 15, 1);
  for (int32_t y = 3; y < 16; y += 4) RecolourBox(m, 0, y, 0, 15, y, 15, 4);
  for (int32_t k = 0; k < 16; ++k) {
    // The crack wanders between x 6 and 10 as it climbs: k = 0 gives 6, k = 14 gives 7 + 2 - 1 + 2
    // = 10. The same path is drawn on the four upright faces, so the wall looks cracked from
    // whichever side it is reached.
    const int32_t x = std::clamp(7 + (k % 3) - 1 + (k / 5), 0, 15);
    m.Set(x, k, 0, 3);
    m.Set(x, k, 15, 3);
    m.Set(0, k, x, 3);
    m.Set(15, k, x, 3);
  }
  return m;
}

VoxelModel LockedGate() {
  VoxelModel m = New(16, 16, 4, {0x3A3C42, 0x24262A, 0xD4A030, 0x8A8E96});
  for (int32_t x = 1; x < 16; x += 3) FillBox(m, x, 0, 1, x, 15, 2, 1);
  for (int32_t y : {1, 8, 14}) FillBox(m, 0, y, 1, 15, y, 2, 2);
  // The lock plate fills the full depth of 4, standing one voxel proud of the bars on both faces;
  // the keyhole is on the z 0 face.
  FillBox(m, 6, 6, 0, 9, 9, 3, 3);
  m.Set(7, 7, 0, 2);
  for (int32_t x = 1; x < 16; x += 3) m.Set(x, 15, 1, 4);
  return m;
}

// A hanging cone: wide at the ceiling (y 15), narrower towards the floor;
// the tip block ends in a point.
VoxelModel Hanging(uint32_t main, uint32_t dark, uint32_t light, float top, float bottom, bool glassy) {
  VoxelModel m = New(16, 16, 16, {main, dark, light});
  if (glassy) {
    // Replaces the alpha byte of the main colour with 200, making it translucent; the dark and
    // light flecks stay opaque.
    m.palette[1] = (m.palette[1] & 0x00FFFFFFu) | 0xC8000000u;
    m.emissive[3] = 60;
  }
  for (int32_t y = 0; y < 16; ++y) {
    // The radius grows evenly from bottom at y 0 to top at y 15. For two stacked blocks to form
    // one cone, the tip's top radius has to equal the bottom radius of the block above, as with
    // 4.0 for stone and 3.0 for icicles.
    const float r = bottom + (top - bottom) * static_cast<float>(y) / 15.0f;
    for (int32_t z = 0; z < 16; ++z)
      for (int32_t x = 0; x < 16; ++x) {
        const float dx = static_cast<float>(x) - 7.5f, dz = static_cast<float>(z) - 7.5f;
        // The axis at 7.5 runs between voxels, so the nearest ones are about 0.71 away. A radius
        // below that leaves a layer empty: a tip starting at 0.6 has nothing at y 0 and begins at
        // y 1, where the radius is about 0.83.
        if (dx * dx + dz * dz > r * r) continue;
        const uint32_t h = VoxelHash(x, y, z);
        m.Set(x, y, z, h % 5 == 0 ? 2 : h % 7 == 0 ? 3 : 1);
      }
  }
  // Save refuses an empty model, so a cone too thin to catch a voxel still gets one.
  if (m.SolidCount() == 0) m.Set(7, 0, 7, 1);
  return m;
}

VoxelModel Flare() {
  VoxelModel m = New(6, 8, 6, {0xC83A2E, 0xFFE070, 0xFFFFFF, 0x5A3A22});
  m.emissive[1] = 180;
  m.emissive[2] = 255;
  m.emissive[3] = 255;
  FillBox(m, 2, 0, 2, 3, 4, 3, 1);
  // Laid after the stick, so the wider base replaces its lowest voxels.
  FillBox(m, 1, 0, 1, 4, 0, 4, 4);
  FillEllipsoid(m, 1, 5, 1, 4, 7, 4, 2);
  m.Set(2, 6, 2, 3);
  m.Set(3, 7, 3, 3);
  return m;
}

// --- Crops: four phases each, from sprouts to the ripe plant.

VoxelModel Wheat(int phase) {
  VoxelModel m = New(16, 14, 16, {0x5CB040, 0x3E8A2E, 0xD8B850, 0xF0D070, 0x6A4A2A});
  // Heights are 3, 6, 9 and 12 for phases 0 to 3, and the hash shortens some stalks by one so the
  // field looks uneven. The ripe ear ends at h + 1, at most y 13, the top layer of the model; a
  // taller plant needs a taller model.
  const int32_t height = 3 + phase * 3;
  for (int32_t z = 2; z < 16; z += 3)
    for (int32_t x = 2; x < 16; x += 3) {
      const int32_t h = height - static_cast<int32_t>(VoxelHash(x, 0, z) % 2);
      const uint8_t stalk = phase >= 3 ? 3 : phase == 2 ? 1 : 2;
      FillBox(m, x, 0, z, x, h - 1, z, stalk);
      if (phase >= 2) FillBox(m, x, h, z, x, h + 1, z, phase == 3 ? 4 : 1);
    }
  return m;
}

VoxelModel RootCrop(int phase, uint32_t root, uint32_t rootDark, bool flowers) {
  VoxelModel m = New(16, 12, 16, {0x4E9A34, 0x3A7A26, root, rootDark, 0xF0F0E8, 0xE8D040});
  // The leaves reach y 2, 4, 6 and 8 over the phases. Flowers add two more voxels, up to y 10,
  // which still fits the height of 12.
  const int32_t leaf = 2 + phase * 2;
  for (int32_t z = 3; z < 16; z += 5)
    for (int32_t x = 3; x < 16; x += 5) {
      FillBox(m, x, 0, z, x, leaf, z, 1);
      if (phase >= 1) {
        FillBox(m, x - 1, leaf - 1, z, x + 1, leaf, z, 2);
        FillBox(m, x, leaf - 1, z - 1, x, leaf, z + 1, 2);
      }
      if (phase >= 2) {
        // The root first shows as a dark patch with a lighter centre. In phase 3 the block below
        // runs as well and covers this with a root two voxels high.
        FillBox(m, x - 1, 0, z - 1, x + 1, 0, z + 1, 4);
        m.Set(x, 0, z, 3);
      }
      if (phase == 3) {
        FillBox(m, x - 1, 0, z - 1, x + 1, 1, z + 1, 3);
        if (flowers) {
          m.Set(x, leaf + 1, z, 5);
          m.Set(x, leaf + 2, z, 6);
        }
      }
    }
  return m;
}

// Cave mushrooms: pale stems that grow caps in the dark, three clumps a cell.
VoxelModel MushroomCrop(int phase) {
  VoxelModel m = New(16, 10, 16, {0xE8E0CC, 0xC8BCA4, 0xB0683A, 0x8A4A28, 0xF0E8D8});
  // Stems end at y 1, 3, 5 and 7. The ripe cap adds two layers, at y 8 and 9, and so fills the
  // model's height of 10 exactly.
  const int32_t stem = 1 + phase * 2;
  const int32_t spots[3][2] = {{4, 4}, {11, 6}, {6, 12}};
  for (const auto& s : spots) {
    const int32_t x = s[0], z = s[1];
    FillBox(m, x, 0, z, x, stem, z, phase >= 2 ? 1 : 2);
    if (phase == 0) continue;
    // A cap is 3 x 3 in phase 1 and 5 x 5 from phase 2. The clump centres lie between 4 and 12, so
    // the widest cap stays inside the cell.
    const int32_t r = phase >= 2 ? 2 : 1;
    FillBox(m, x - r, stem + 1, z - r, x + r, stem + 1, z + r, phase == 3 ? 3 : 4);
    if (phase == 3) {
      FillBox(m, x - 1, stem + 2, z - 1, x + 1, stem + 2, z + 1, 4);
      m.Set(x + 1, stem + 2, z, 5);
    }
  }
  return m;
}

// --- Rails: pieces of a 16-voxel cell, the rails along z at facing 0.

constexpr uint32_t kRailColours[] = {0x6E4C2C, 0x4A3220, 0x8A8E96, 0x5A5E66, 0xC83A2E};

void Sleepers(VoxelModel& m, int32_t y) {
  // Sleepers begin at z 1, 5, 9 and 13, two voxels wide, and z / 4 counts them 0 to 3 to alternate
  // the two wood colours.
  for (int32_t z = 1; z < 16; z += 4) FillBox(m, 1, y, z, 14, y, z + 1, (z / 4) % 2 == 0 ? 1 : 2);
}

VoxelModel RailStraight() {
  // New takes an initializer list, which the shared colour array cannot be passed as, so the
  // palette starts with placeholders and is filled by the next call.
  VoxelModel m = New(16, 2, 16, {0, 0, 0, 0, 0});
  game::SetPaletteColours(m, kRailColours);
  Sleepers(m, 0);
  FillBox(m, 3, 1, 0, 3, 1, 15, 3);
  FillBox(m, 12, 1, 0, 12, 1, 15, 3);
  return m;
}

VoxelModel RailCurve() {
  VoxelModel m = New(16, 2, 16, {0, 0, 0, 0, 0});
  game::SetPaletteColours(m, kRailColours);
  // From the south edge (z 15) round to the east edge (x 15).
  for (int32_t z = 0; z < 16; ++z)
    for (int32_t x = 0; x < 16; ++x) {
      // Distances are taken from the cell's corner at (15.5, 15.5). On the edge z 15, x 12 is
      // about 3.5 away and x 3 about 12.5, so the two rings meet the rails of a straight piece,
      // which lie at x 3 and 12.
      const float dx = static_cast<float>(x) - 15.5f, dz = static_cast<float>(z) - 15.5f;
      const float d = std::sqrt(dx * dx + dz * dz);
      if (d >= 2.5f && d <= 13.5f && (x + z) % 5 == 0) m.Set(x, 0, z, 1);
      if ((d >= 3.0f && d < 4.0f) || (d >= 12.0f && d < 13.0f)) m.Set(x, 1, z, 3);
    }
  return m;
}

VoxelModel RailSlope() {
  VoxelModel m = New(16, 18, 16, {0, 0, 0, 0, 0});
  game::SetPaletteColours(m, kRailColours);
  for (int32_t z = 0; z < 16; ++z) {
    // The track climbs one voxel for each step in z. Rails are two voxels tall so that
    // neighbouring steps share a layer: z 0 fills y 1 and 2, z 1 fills y 2 and 3. The last step
    // reaches y 17, hence the height of 18.
    const int32_t y = z;
    if (z % 4 == 1) FillBox(m, 1, y, z, 14, y, z, 1);
    m.Set(3, y + 1, z, 3);
    m.Set(12, y + 1, z, 3);
    m.Set(3, y + 2, z, 3);
    m.Set(12, y + 2, z, 3);
  }
  return m;
}

VoxelModel RailSwitch() {
  VoxelModel m = RailStraight();
  // A branch leaving the straight track towards +x.
  for (int32_t z = 0; z < 16; ++z)
    for (int32_t x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) - 15.5f, dz = static_cast<float>(z) - 15.5f;
      const float d = std::sqrt(dx * dx + dz * dz);
      // The branch uses the curve's radii, so it lines up with a curve piece, and a darker metal.
      // Leaving out x up to 3 keeps the straight rail there unbroken, while the one at x 12 is
      // overwritten where the branch crosses it.
      if (((d >= 3.0f && d < 4.0f) || (d >= 12.0f && d < 13.0f)) && x > 3) m.Set(x, 1, z, 4);
    }
  return m;
}

VoxelModel RailLever() {
  VoxelModel m = New(3, 8, 3, {0x4A4C52, 0x6E4C2C, 0xC83A2E});
  FillBox(m, 0, 0, 0, 2, 1, 2, 1);
  FillBox(m, 1, 2, 1, 1, 6, 1, 2);
  m.Set(1, 7, 1, 3);
  return m;
}

VoxelModel GliderFrame() {
  VoxelModel m = New(32, 6, 16, {0x8A5A30, 0x5A3A20, 0xE8E0D0, 0xC8C0B0});
  FillBox(m, 15, 1, 0, 16, 1, 15, 1);  // keel
  for (int32_t z = 0; z < 16; ++z) {
    // The wing narrows by one voxel a side per step: the edges are at x 0 and 31 for z 0 and meet
    // the keel's columns 15 and 16 at z 15.
    const int32_t half = 16 - z;
    m.Set(16 - half, 2, z, 1);
    m.Set(15 + half, 2, z, 1);
    if (z % 3 == 0) FillBox(m, 17 - half, 2, z, 14 + half, 2, z, 3);
  }
  FillBox(m, 10, 0, 6, 21, 0, 6, 2);
  // Struts join the control bar at y 0 to the wing at y 2; z 6 is one of the rows with a cloth
  // rib, so they end on it.
  for (int32_t x : {10, 21}) FillBox(m, x, 0, 6, x, 2, 6, 2);
  return m;
}

VoxelModel Bobber() {
  VoxelModel m = New(3, 5, 3, {0xE83A2E, 0xF0F0E8, 0x3A3A3A});
  FillBox(m, 0, 0, 0, 2, 1, 2, 1);
  FillBox(m, 0, 2, 0, 2, 3, 2, 2);
  m.Set(1, 4, 1, 3);
  return m;
}

// One bead of the line, a single voxel: the line lays a bead every twelfth
// of a block along its arc, unturned, so a longer piece would stand along
// the world's z and make a broad band of any line that does not run along z.
VoxelModel FishingLine() {
  VoxelModel m = New(1, 1, 1, {0xE8E8E8});
  m.Set(0, 0, 0, 1);
  return m;
}

}  // namespace

// Builds and saves the models one after another. The names are paths below the models folder,
// without extension, and other code asks for them by these names, so renaming one breaks that
// link. A failed save is counted in out and the rest still run.
void MakeBlockModels(Output& out) {
  out.Save("stations/anvil", Anvil(false));
  out.Save("stations/titan_anvil", Anvil(true));
  out.Save("stations/alchemy_cauldron", Cauldron());
  out.Save("stations/loom", Loom());
  out.Save("stations/runic_forge", ForgeBlock(0x4A4C58, 0x2E3038, 0xE8641C, 0x40C0FF, 230, false));
  out.Save("stations/elven_forge", ForgeBlock(0xE8E4D8, 0xA8C898, 0x60E890, 0xE8FFF0, 120, true));
  out.Save("stations/creation_altar", CreationAltar());
  out.Save("stations/cooking_pot", CookingPot());
  out.Save("stations/oven", Oven());
  out.Save("stations/barrel", Barrel());
  out.Save("blocks/spikes", Spikes());
  out.Save("blocks/cracked_floor", CrackedFloor());
  out.Save("blocks/pressure_plate", PressurePlate());
  out.Save("blocks/dart_launcher", DartLauncher());
  out.Save("blocks/poison_vent", PoisonVent());
  out.Save("props/pendulum_arm", PendulumArm());
  out.Save("props/pendulum_blade", PendulumBlade());
  out.Save("blocks/cracked_wall", CrackedWall());
  out.Save("blocks/locked_gate", LockedGate());
  out.Save("blocks/stalactite_stone", Hanging(0x6E6A64, 0x5A5650, 0x8A867E, 7.5f, 4.0f, false));
  out.Save("blocks/stalactite_stone_tip", Hanging(0x6E6A64, 0x5A5650, 0x8A867E, 4.0f, 0.6f, false));
  out.Save("blocks/stalactite_lime", Hanging(0xD8D0BC, 0xB8B09C, 0xF0E8D8, 7.5f, 4.0f, false));
  out.Save("blocks/stalactite_lime_tip", Hanging(0xD8D0BC, 0xB8B09C, 0xF0E8D8, 4.0f, 0.6f, false));
  out.Save("blocks/icicle", Hanging(0xB8E8FF, 0x8AC8F0, 0xF0FCFF, 6.0f, 3.0f, true));
  out.Save("blocks/icicle_tip", Hanging(0xB8E8FF, 0x8AC8F0, 0xF0FCFF, 3.0f, 0.5f, true));
  out.Save("blocks/flare", Flare());
  // The phase number is the end of the file name, as in crops/wheat_0 to crops/wheat_3. The crop
  // builders size their plants for phases 0 to 3, so a further phase would need taller models.
  for (int phase = 0; phase < 4; ++phase) {
    const std::string p = std::to_string(phase);
    out.Save("crops/wheat_" + p, Wheat(phase));
    out.Save("crops/carrot_" + p, RootCrop(phase, 0xF08A2A, 0xC86A1A, false));
    out.Save("crops/potato_" + p, RootCrop(phase, 0xC8A060, 0x9A7A48, true));
    out.Save("crops/cave_mushroom_" + p, MushroomCrop(phase));
  }
  out.Save("vehicles/rail_straight_track", RailStraight());
  out.Save("vehicles/rail_curve_track", RailCurve());
  out.Save("vehicles/rail_slope_track", RailSlope());
  out.Save("vehicles/rail_switch_track", RailSwitch());
  out.Save("vehicles/rail_switch_lever", RailLever());
  out.Save("vehicles/wooden_glider_frame", GliderFrame());
  out.Save("items/bobber", Bobber());
  out.Save("items/fishing_line", FishingLine());
}

}  // namespace authoring

// Held items: swords, spears, warhammers, axes, shovels, hoes and picks of
// every material, the special tools and weapons, bows, fishing rods and
// staffs. Long items lie along z with the grip near z = 0 and the business
// end at the highest z; blades and heads are drawn by one routine per
// family with the material's colours.

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "authoring.h"

namespace authoring {

namespace {

using namespace game;

// Colours of one material: its highlight, body and shadow, an optional glow
// (applied to the highlight) and the fitting of guards and bands.
struct Material {
  // Becomes the start of the model's file name, as in Name.
  const char* name;
  uint32_t light, main, dark;
  // Start puts this in emissive slot 3, the highlight's slot, so only voxels drawn with colour 3
  // take it.
  uint8_t glow;
  uint32_t trim;
};

constexpr Material kWood{"wooden", 0xC89A62, 0xA87B46, 0x6E4E2A, 0, 0x8A5A30};
constexpr Material kStone{"stone", 0xB4B8BC, 0x9A9EA4, 0x6A6E74, 0, 0x6A4222};
constexpr Material kBronze{"bronze", 0xE8B070, 0xC88A44, 0x8A5A24, 0, 0x6A4222};
constexpr Material kIron{"iron", 0xE0E4EA, 0xB8BEC8, 0x7C848F, 0, 0x5A5E66};
constexpr Material kMithril{"mithril", 0xDAF6FF, 0x9FE0F0, 0x5AA8C8, 40, 0xC8D0DA};
constexpr Material kAdamantite{"adamantite", 0xD070F0, 0x8A2AAE, 0x4A1462, 60, 0x2A2A30};
constexpr Material kAstral{"astral", 0xFFFFFF, 0xE8D8FF, 0xA888E8, 140, 0xF0C850};
constexpr Material kSteel{"steel", 0xD0D4DA, 0xA8ACB4, 0x70747C, 0, 0x3A3C40};
constexpr Material kObsidian{"obsidian", 0x7A5AA0, 0x2A2036, 0x140E1C, 90, 0x5A3A7A};

constexpr uint32_t kHandle = 0x8A5A30, kHandleDark = 0x5A3A20, kWrap = 0x3A2416;

// Palette of every metal item: 1 handle, 2 handle dark, 3 light, 4 main,
// 5 dark, 6 trim, 7 wrap, 8 gem.
VoxelModel Start(int32_t x, int32_t y, int32_t z, const Material& mat, uint32_t gem = 0xE02030, uint8_t gemGlow = 0) {
  // Colours are numbered from 1 in the order of this list, because voxel value 0 means empty. The
  // emissive table uses the same numbers. Changing the order here would recolour every routine
  // below that starts from this palette.
  VoxelModel m = New(x, y, z, {kHandle, kHandleDark, mat.light, mat.main, mat.dark, mat.trim, kWrap, gem});
  m.emissive[3] = mat.glow;
  m.emissive[8] = gemGlow;
  return m;
}

// For example, folder "weapons", kIron and kind "sword" give "weapons/iron_sword". WriteItemHolds
// matches these names against the "model" values in the item files.
std::string Name(const char* folder, const Material& mat, const char* kind) {
  return std::string(folder) + "/" + mat.name + "_" + kind;
}

// --- Blades.

VoxelModel Sword(const Material& mat, int32_t length, bool wooden) {
  // The blade runs to z = length - 1 and the handle and guard keep fixed places, so a longer sword
  // only gains blade. Box bounds are inclusive throughout.
  VoxelModel m = Start(5, 3, length, mat);
  FillBox(m, 2, 1, 0, 2, 1, 3, 1);
  FillBox(m, 2, 1, 1, 2, 1, 1, 7);
  FillBox(m, 2, 1, 3, 2, 1, 3, 7);
  // The pommel overwrites the lowest handle voxel, so it has to come after the handle box.
  m.Set(2, 1, 0, wooden ? 2 : 6);
  const uint8_t guard = wooden ? 2 : 6;
  FillBox(m, 0, 1, 4, 4, 1, 4, guard);
  m.Set(2, 0, 4, guard);
  m.Set(2, 2, 4, guard);
  // Fills the blade three wide in the main colour. The next two boxes repaint its sides, light at
  // x 1 and dark at x 3, and leave the middle row as it is.
  FillBox(m, 1, 1, 5, 3, 1, length - 3, 4);
  FillBox(m, 1, 1, 5, 1, 1, length - 3, 3);
  FillBox(m, 3, 1, 5, 3, 1, length - 3, 5);
  // A dark groove along the middle that stops short of the point. With length 17 it covers z 6 to
  // 12, while the full-width blade ends at z 14. Wooden swords have none.
  if (!wooden) FillBox(m, 2, 1, 6, 2, 1, length - 5, 5);
  // The last two voxels narrow to one, which makes the point: z 15 and 16 for length 17.
  FillBox(m, 2, 1, length - 2, 2, 1, length - 1, 3);
  return m;
}

VoxelModel Spear(const Material& mat) {
  VoxelModel m = Start(3, 3, 26, mat);
  FillBox(m, 1, 1, 0, 1, 1, 21, 1);
  for (int32_t z : {6, 7, 14}) m.Set(1, 1, z, 7);
  m.Set(1, 1, 0, 5);
  // The head starts on the shaft's last voxel, z 21, so the two join without a gap.
  FillBox(m, 1, 1, 21, 1, 1, 24, 4);
  FillBox(m, 0, 1, 22, 2, 1, 23, 4);
  m.Set(1, 0, 22, 5);
  m.Set(1, 2, 22, 5);
  m.Set(0, 1, 22, 3);
  m.Set(2, 1, 22, 3);
  m.Set(1, 1, 25, 3);
  // Drawn last because the head box has already covered z 21; done earlier, the collar would be
  // painted over.
  m.Set(1, 1, 21, 6);
  return m;
}

VoxelModel Warhammer(const Material& mat) {
  VoxelModel m = Start(9, 5, 20, mat);
  FillBox(m, 4, 2, 0, 4, 2, 15, 1);
  FillBox(m, 4, 2, 1, 4, 2, 3, 7);
  m.Set(4, 2, 0, 6);
  // The head fills the full 9 by 5 section of the model over z 15 to 19 and covers the top of the
  // handle. The recolouring below lightens both striking faces and darkens a band round the
  // middle.
  FillChamferedBox(m, 0, 0, 15, 8, 4, 19, 4);
  RecolourBox(m, 0, 0, 15, 0, 4, 19, 3);
  RecolourBox(m, 8, 0, 15, 8, 4, 19, 3);
  RecolourBox(m, 1, 0, 17, 7, 4, 17, 5);
  // The collar sits one layer below the head and wraps the handle, which runs through its centre
  // at x 4, y 2.
  FillBox(m, 3, 1, 14, 5, 3, 14, 6);
  return m;
}

// --- Tool heads.

VoxelModel Pickaxe(const Material& mat, bool gem) {
  // The gem colour is in the palette either way, but it glows only when gem is set, and only then
  // do any voxels use it.
  VoxelModel m = Start(3, 11, 13, mat, 0x40F0FF, gem ? 255 : 0);
  FillBox(m, 1, 5, 0, 1, 5, 11, 1);
  m.Set(1, 5, 0, 2);
  FillBox(m, 1, 1, 10, 1, 9, 11, 4);
  FillBox(m, 1, 1, 11, 1, 9, 11, 3);
  // The two end points exist only at z 10, while the bar between them is two layers thick, so the
  // head seems to droop at both ends.
  m.Set(1, 0, 10, 3);
  m.Set(1, 10, 10, 3);
  // The socket overwrites the middle of the bar and the top of the handle, so it must follow both.
  FillBox(m, 0, 4, 9, 2, 6, 12, 5);
  RecolourBox(m, 0, 5, 9, 2, 5, 9, 6);
  if (gem) {
    // The gem shows on both flat sides. It replaces socket voxels, which is why it comes after
    // them.
    m.Set(0, 5, 11, 8);
    m.Set(2, 5, 11, 8);
  }
  return m;
}

VoxelModel Axe(const Material& mat) {
  VoxelModel m = Start(3, 10, 13, mat);
  FillBox(m, 1, 2, 0, 1, 2, 12, 1);
  m.Set(1, 2, 0, 2);
  FillBox(m, 0, 1, 9, 2, 3, 12, 5);
  for (int32_t y = 4; y <= 8; ++y) {
    // The blade's lower edge drops as it leaves the handle: spread is 0 for y 4 and 5, 1 for y 6
    // and 7, and 2 for y 8, giving lower ends of 9, 8 and 7.
    const int32_t spread = (y - 4) / 2;
    FillBox(m, 1, y, 9 - spread, 1, y, 12 + (spread > 0 ? 0 : 0), 4);
  }
  // The cutting edge continues from the widest column, y 8, with the same lower end at z 7.
  FillBox(m, 1, 9, 7, 1, 9, 12, 3);
  return m;
}

VoxelModel Shovel(const Material& mat) {
  VoxelModel m = Start(5, 3, 16, mat);
  FillBox(m, 2, 1, 0, 2, 1, 10, 1);
  // A crossbar at the very bottom, three wide, forms the hand grip.
  FillBox(m, 1, 1, 0, 3, 1, 0, 2);
  // The socket covers z 10 and 11, but the blade drawn next takes z 11 back, so the socket shows
  // only at z 10.
  FillBox(m, 2, 1, 10, 2, 1, 11, 5);
  FillBox(m, 0, 1, 11, 4, 1, 14, 4);
  // The last row is three wide against the blade's five, which rounds the end.
  FillBox(m, 1, 1, 15, 3, 1, 15, 3);
  RecolourBox(m, 0, 1, 14, 4, 1, 14, 3);
  return m;
}

VoxelModel Hoe(const Material& mat) {
  VoxelModel m = Start(3, 8, 13, mat);
  FillBox(m, 1, 2, 0, 1, 2, 12, 1);
  m.Set(1, 2, 0, 2);
  FillBox(m, 0, 1, 10, 2, 3, 12, 5);
  FillBox(m, 1, 4, 11, 1, 6, 12, 4);
  // The edge reaches one layer lower than the blade beside it, z 10 instead of 11, so the hoe
  // hooks back towards the handle.
  FillBox(m, 1, 7, 10, 1, 7, 12, 3);
  return m;
}

VoxelModel Sledgehammer(const Material& mat) {
  // Built like Warhammer on a larger scale, without the collar. The head begins at z 17, the
  // handle's last voxel, and paints over it.
  VoxelModel m = Start(11, 7, 24, mat);
  FillBox(m, 5, 3, 0, 5, 3, 17, 1);
  FillBox(m, 5, 3, 1, 5, 3, 4, 7);
  FillChamferedBox(m, 0, 0, 17, 10, 6, 23, 4);
  RecolourBox(m, 0, 0, 17, 0, 6, 23, 3);
  RecolourBox(m, 10, 0, 17, 10, 6, 23, 3);
  RecolourBox(m, 1, 0, 20, 9, 6, 20, 5);
  return m;
}

VoxelModel LumberjackAxe() {
  VoxelModel m = Start(3, 15, 16, kSteel);
  // Replaces the steel trim, colour 6, so that the block holding both blades is red.
  SetColour(m, 6, 0xB03020);
  FillBox(m, 1, 7, 0, 1, 7, 15, 1);
  FillBox(m, 1, 7, 1, 1, 7, 3, 7);
  FillBox(m, 0, 6, 11, 2, 8, 14, 6);
  for (int32_t side : {-1, 1}) {
    for (int32_t k = 1; k <= 6; ++k) {
      // Mirrors the two blades about the handle at y 7. k = 1 gives y 5 and 9, just outside the
      // red block, and k = 6 gives y 0 and 14, the model's edges, where the light cutting colour
      // is used.
      const int32_t y = 7 + side * (k + 1);
      FillBox(m, 1, y, 11 - k / 2, 1, y, 14 + k / 3, k == 6 ? 3 : 4);
    }
  }
  return m;
}

VoxelModel FishingRod(const Material& mat, uint32_t tipColour, uint8_t tipGlow) {
  // The gem slot, colour 8, serves as the colour and glow of the rod's tip.
  VoxelModel m = Start(3, 4, 30, mat, tipColour, tipGlow);
  SetColour(m, 1, mat.main == kWood.main ? 0xA87B46 : mat.main);
  // Slots 1 and 2 are changed after Start so the shaft follows the rod's material instead of the
  // common handle brown.
  SetColour(m, 2, mat.dark);
  FillBox(m, 1, 1, 0, 1, 1, 28, 1);
  FillBox(m, 1, 1, 0, 1, 1, 5, 7);
  // The reel hangs under the rod at y 0, just past the wrapped grip, while the line guides below
  // stand on the other side at y 2.
  FillBox(m, 0, 0, 6, 2, 0, 7, 5);
  m.Set(1, 0, 6, 6);
  for (int32_t z : {12, 19, 25}) m.Set(1, 2, z, 6);
  m.Set(1, 3, 28, 6);
  m.Set(1, 1, 29, 8);
  return m;
}

// A bow on its side: the limbs arch to +y, the string runs along y 0.
VoxelModel Bow(int32_t length, uint32_t wood, uint32_t woodDark, uint32_t grip, uint32_t string) {
  // This palette has its own numbering: 1 wood, 2 dark wood, 3 grip, 4 string.
  VoxelModel m = New(3, 5, length, {wood, woodDark, grip, string});
  const float span = static_cast<float>(length - 1);
  for (int32_t z = 0; z < length; ++z) {
    // Half a sine wave over the bow's length gives 0 at both ends and 1 in the middle. For length
    // 17, z 4 gives 4 * 0.707 = 2.83, rounded to y 3, and z 8 gives y 4, the top row of the model.
    const float s = std::sin(3.14159265f * static_cast<float>(z) / span);
    const int32_t y = static_cast<int32_t>(std::lround(4.0f * s));
    // The two voxels at each end are dark: z 0, 1, 15 and 16 for length 17.
    m.Set(1, y, z, z < 2 || z > length - 3 ? 2 : 1);
  }
  FillBox(m, 1, 0, 1, 1, 0, length - 2, 4);
  const int32_t mid = length / 2;
  // Three voxels long, centred on the middle of the limb, and wider than it in x, so it wraps the
  // arch where it is highest.
  FillBox(m, 0, 3, mid - 1, 2, 4, mid + 1, 3);
  return m;
}

VoxelModel Crossbow() {
  // Uses its own palette, not the one from Start: 3 and 4 are the metals and 5 is the string.
  VoxelModel m = New(13, 4, 15, {0x8A5A30, 0x5A3A20, 0x7C848F, 0xB8BEC8, 0xF0ECE0, 0x3A2416});
  FillBox(m, 5, 1, 0, 7, 2, 12, 1);
  FillBox(m, 6, 0, 2, 6, 0, 4, 2);
  // Repaints the butt of the stock already drawn, so it must stay after the stock box.
  FillBox(m, 5, 1, 0, 7, 2, 1, 2);
  FillBox(m, 6, 3, 5, 6, 3, 12, 3);
  // The limbs span the whole width at z 12 and their ends turn back to z 11. The string crosses
  // behind them at z 10, one layer higher.
  FillBox(m, 0, 2, 12, 12, 2, 12, 4);
  m.Set(0, 2, 11, 4);
  m.Set(12, 2, 11, 4);
  FillBox(m, 1, 3, 10, 11, 3, 10, 5);
  FillBox(m, 6, 2, 13, 6, 2, 14, 3);
  return m;
}

// Staffs: a shaft with bands and a collar, and a head of its own.
VoxelModel StaffShaft(uint32_t wood, uint32_t band, uint32_t a, uint32_t b, uint32_t c, uint8_t glowA, uint8_t glowB) {
  // Colours 3, 4 and 5 are a, b and c, and StaffHead depends on those numbers. The collar at z 18
  // leaves z 19 to 25 free for the head, centred on x 3, y 3.
  VoxelModel m = New(7, 7, 26, {wood, band, a, b, c, 0x3A2416});
  m.emissive[3] = glowA;
  m.emissive[4] = glowB;
  FillBox(m, 3, 3, 0, 3, 3, 18, 1);
  m.Set(3, 3, 0, 2);
  for (int32_t z : {5, 6, 12}) m.Set(3, 3, z, 6);
  FillBox(m, 2, 2, 18, 4, 4, 18, 2);
  return m;
}

struct StaffDef {
  const char* name;
  uint32_t wood, band, a, b, c;
  uint8_t glowA, glowB;
  // Selects the case in StaffHead. Several staffs may share a kind and differ only in colour and
  // glow.
  int kind;
};

// Draws into a model that StaffShaft has already made and uses its palette, so it cannot run
// first. A kind with no case leaves a bare shaft.
void StaffHead(VoxelModel& m, int kind) {
  switch (kind) {
    case 0:  // orb in a cage of prongs
      FillEllipsoid(m, 2, 2, 19, 4, 4, 21, 3);
      // The first pair is spelled out so that the list's element type can be deduced. The prongs
      // stand one voxel outside the orb, which spans 2 to 4.
      for (auto [x, y] : {std::pair{1, 3}, {5, 3}, {3, 1}, {3, 5}}) FillBox(m, x, y, 19, x, y, 22, 5);
      // Replaces the orb's centre voxel, so the orb has to be drawn first.
      m.Set(3, 3, 20, 4);
      break;
    case 1:  // a tall crystal
      FillBox(m, 2, 2, 19, 4, 4, 23, 3);
      FillBox(m, 3, 3, 24, 3, 3, 25, 4);
      RecolourBox(m, 2, 2, 19, 2, 4, 23, 5);
      m.Set(3, 3, 21, 4);
      break;
    case 2:  // a cluster of crystals
      FillBox(m, 2, 2, 19, 4, 4, 22, 3);
      FillBox(m, 0, 1, 20, 1, 2, 23, 4);
      FillBox(m, 5, 4, 20, 6, 5, 24, 4);
      FillBox(m, 3, 3, 23, 3, 3, 25, 5);
      FillBox(m, 1, 5, 19, 2, 6, 21, 5);
      break;
    case 3:  // a coil round a spark
      for (int32_t z = 19; z <= 24; ++z) {
        const int32_t k = z % 4;
        // One voxel per layer, a quarter turn further each time: z 20 gives (1, 3), z 21 (3, 1), z
        // 22 (5, 3) and z 23 (3, 5). The orb below fits inside this ring.
        const int32_t x = k == 0 ? 1 : k == 2 ? 5 : 3, y = k == 1 ? 1 : k == 3 ? 5 : 3;
        m.Set(x, y, z, 5);
      }
      FillEllipsoid(m, 2, 2, 20, 4, 4, 22, 3);
      m.Set(3, 3, 24, 4);
      break;
    case 4:  // a mushroom cap
      FillBox(m, 3, 3, 19, 3, 3, 20, 1);
      FillDome(m, 0, 0, 21, 6, 6, 24, 3);
      for (auto [x, y] : {std::pair{1, 3}, {4, 1}, {5, 4}, {2, 5}}) m.Set(x, y, 22, 4);
      RecolourBox(m, 0, 0, 21, 6, 6, 21, 5);
      break;
    case 5:  // a knot of thorny vines
      for (int32_t z = 19; z <= 24; ++z) {
        // Two strands wander inside the 3 by 3 centre and repeat every three layers. At z 19 both
        // land on (3, 4), and at z 20 they part to (4, 2) and (2, 3).
        m.Set(2 + (z % 3), 2 + ((z + 1) % 3), z, 3);
        m.Set(4 - (z % 3), 4 - ((z + 2) % 3), z, 3);
      }
      for (auto [x, y, z] : {std::tuple{0, 3, 21}, {6, 3, 22}, {3, 0, 23}, {3, 6, 20}}) m.Set(x, y, z, 5);
      m.Set(3, 3, 25, 4);
      break;
    case 6:  // a dark orb held by claws
      FillEllipsoid(m, 2, 2, 20, 4, 4, 22, 3);
      for (auto [x, y] : {std::pair{1, 1}, {5, 1}, {1, 5}, {5, 5}}) {
        m.Set(x, y, 19, 5);
        m.Set(x, y, 20, 5);
        // The claw tips step one voxel inwards above the orb, so the claw at (1, 1) ends at (2,
        // 2).
        m.Set(x + (x < 3 ? 1 : -1), y + (y < 3 ? 1 : -1), 23, 5);
      }
      m.Set(3, 3, 21, 4);
      break;
    case 7:  // a skull with glowing eyes
      FillChamferedBox(m, 1, 1, 19, 5, 5, 23, 5);
      FillBox(m, 2, 1, 18, 4, 2, 19, 5);
      // The eyes use colour 3, so glowA lights them.
      m.Set(2, 5, 21, 3);
      m.Set(4, 5, 21, 3);
      m.Set(3, 5, 20, 2);
      RecolourBox(m, 1, 1, 23, 5, 5, 23, 4);
      break;
    case 8:  // a star
      FillBox(m, 3, 3, 19, 3, 3, 25, 3);
      FillBox(m, 0, 3, 22, 6, 3, 22, 3);
      FillBox(m, 3, 0, 22, 3, 6, 22, 3);
      // The core goes over the crossing of the three arms, leaving their outer ends in colour 3.
      FillBox(m, 2, 2, 21, 4, 4, 23, 4);
      for (auto [x, y] : {std::pair{1, 1}, {5, 5}, {1, 5}, {5, 1}}) m.Set(x, y, 22, 5);
      break;
  }
}

// The name is joined to "weapons/" when saved, and the colours and glows go to StaffShaft in the
// same order.
constexpr StaffDef kStaffs[] = {
    {"ember_staff", 0x6A3E22, 0xD8A838, 0xFF8A2A, 0xFFE8A0, 0x7A4A2A, 200, 255, 0},
    {"frost_staff", 0x8A9AAA, 0xC8D8E8, 0x8AD8FF, 0xF0FCFF, 0x4A8AC8, 150, 220, 1},
    {"glacier_staff", 0xD8E8F0, 0x8AB8D8, 0xB8F0FF, 0xFFFFFF, 0x6AB8E8, 120, 200, 2},
    {"storm_staff", 0x3A3C48, 0xE8C040, 0xFFF060, 0xFFFFFF, 0xC8A030, 220, 255, 3},
    {"tesla_staff", 0x4A4C54, 0xC87840, 0x60C8FF, 0xE0F8FF, 0xD88A48, 220, 255, 3},
    {"spore_staff", 0x5A4A2A, 0x8AB040, 0xC83A3A, 0xF0E8D0, 0xE8D8B0, 40, 0, 4},
    {"thorn_staff", 0x4A3A1A, 0x6A9A3A, 0x3E8A2E, 0xE0F070, 0xD8D0A0, 0, 120, 5},
    {"shadow_staff", 0x2A2030, 0x5A3A7A, 0x8A3AD8, 0xE0B0FF, 0x1A1420, 200, 255, 6},
    {"necromancer_staff", 0x3A3028, 0x7A7060, 0x60FF80, 0x2A2420, 0xE8E0C8, 255, 0, 7},
    {"arcane_staff", 0x4A3A5A, 0xB8A0E0, 0xA060FF, 0xF0E0FF, 0x6A40B0, 180, 255, 1},
    {"celestial_staff", 0xF0F0F8, 0xE8C050, 0xFFF0A0, 0xFFFFFF, 0xE8C050, 230, 255, 8},
};

}  // namespace

void MakeItemModels(Output& out) {
  // Swords, spears and warhammers of every material.
  struct Blade {
    const Material* mat;
    int32_t length;
  };
  const Blade swords[] = {{&kWood, 15},    {&kStone, 17},      {&kBronze, 18}, {&kIron, 19},
                          {&kMithril, 20}, {&kAdamantite, 21}, {&kAstral, 22}};
  for (const Blade& b : swords) {
    // The comparison is by address, so only the entry that points at kWood itself gets the wooden
    // guard and pommel.
    const VoxelModel m = Sword(*b.mat, b.length, b.mat == &kWood);
    out.SaveHeld(Name("weapons", *b.mat, "sword"), m, AlongZ(m, 2));
  }
  for (const Material* mat : {&kStone, &kBronze, &kIron, &kMithril, &kAdamantite, &kAstral}) {
    const VoxelModel spear = Spear(*mat);
    out.SaveHeld(Name("weapons", *mat, "spear"), spear, AlongZ(spear, 8));
    const VoxelModel hammer = Warhammer(*mat);
    out.SaveHeld(Name("weapons", *mat, "warhammer"), hammer, AlongZ(hammer, 2));
  }
  // Tools: the built-in table has the wooden and stone picks.
  for (const Material* mat : {&kWood, &kStone, &kBronze, &kIron, &kMithril, &kAdamantite, &kAstral}) {
    // These two picks are skipped here and get only a hold further down.
    if (mat != &kWood && mat != &kStone) {
      const VoxelModel pick = Pickaxe(*mat, false);
      out.SaveHeld(Name("tools", *mat, "pickaxe"), pick, AlongZ(pick, 2));
    }
    const VoxelModel axe = Axe(*mat), shovel = Shovel(*mat), hoe = Hoe(*mat);
    out.SaveHeld(Name("tools", *mat, "axe"), axe, AlongZ(axe, 2));
    out.SaveHeld(Name("tools", *mat, "shovel"), shovel, AlongZ(shovel, 2));
    out.SaveHeld(Name("tools", *mat, "hoe"), hoe, AlongZ(hoe, 2));
  }
  // The model is built just to work out its hold and is not saved. The entry under this name is
  // what WriteItemHolds looks up later.
  out.holds["tools/wooden_pickaxe"] = AlongZ(Pickaxe(kWood, false), 2);
  out.holds["tools/stone_pickaxe"] = AlongZ(Pickaxe(kStone, false), 2);
  const VoxelModel sledgeIron = Sledgehammer(kIron), sledgeAdamantite = Sledgehammer(kAdamantite);
  out.SaveHeld("tools/iron_sledgehammer", sledgeIron, AlongZ(sledgeIron, 2));
  out.SaveHeld("tools/adamantite_sledgehammer", sledgeAdamantite, AlongZ(sledgeAdamantite, 2));
  const VoxelModel lumber = LumberjackAxe();
  out.SaveHeld("tools/lumberjack_axe", lumber, AlongZ(lumber, 2));
  const VoxelModel vein = Pickaxe(kAdamantite, true);
  out.SaveHeld("tools/vein_pickaxe", vein, AlongZ(vein, 2));
  const VoxelModel rod = FishingRod(kWood, 0xF0ECE0, 0), steelRod = FishingRod(kSteel, 0xE0E4EA, 0),
                   obsidianRod = FishingRod(kObsidian, 0xC080FF, 200);
  out.SaveHeld("tools/fishing_rod", rod, AlongZ(rod, 3));
  out.SaveHeld("tools/steel_fishing_rod", steelRod, AlongZ(steelRod, 3));
  out.SaveHeld("tools/obsidian_fishing_rod", obsidianRod, AlongZ(obsidianRod, 3));

  // Bows and the crossbow.
  struct BowDef {
    const char* name;
    int32_t length;
    uint32_t wood, dark, grip, string;
  };
  const BowDef bows[] = {{"weapons/short_bow", 17, 0xA87B46, 0x6E4E2A, 0x5A3A22, 0xF0ECE0},
                         {"weapons/long_bow", 25, 0x8A5A30, 0x5A3A20, 0x3A5A2A, 0xF0ECE0},
                         {"weapons/elven_bow", 25, 0xE8E0C0, 0x7AB860, 0x2E6A3A, 0xD0F0FF}};
  for (const BowDef& b : bows) {
    const VoxelModel bow = Bow(b.length, b.wood, b.dark, b.grip, b.string);
    // A bow is held at its middle and is given no tip. The x of 1.5 is the centre of the middle
    // voxel column, and length 17 gives z 8.5, the centre of voxel 8.
    Hold hold;
    hold.grip[0] = 1.5f;
    hold.grip[1] = 3.5f;
    hold.grip[2] = static_cast<float>(b.length) / 2;
    out.SaveHeld(b.name, bow, hold);
  }
  const VoxelModel crossbow = Crossbow();
  Hold crossbowHold = AlongZ(crossbow, 3);
  // The crossbow is 13 voxels wide, so 6.5 is its centre line; grip and tip are both placed on it.
  crossbowHold.grip[0] = crossbowHold.tip[0] = 6.5f;
  out.SaveHeld("weapons/crossbow", crossbow, crossbowHold);

  // The named weapons.
  VoxelModel dragon = Sword(Material{"dragon", 0xFF5030, 0x2A1A1E, 0x140A0E, 180, 0xE2BA38}, 24, false);
  SetColour(dragon, 1, 0x3A1A1E);
  // Two spurs rise from the ends of the guard, which lies at z 4, and run beside the blade.
  FillBox(dragon, 0, 1, 5, 0, 1, 7, 6);
  FillBox(dragon, 4, 1, 5, 4, 1, 7, 6);
  out.SaveHeld("weapons/dragon_blade", dragon, AlongZ(dragon, 2));
  VoxelModel mace = New(7, 7, 20, {0xE8E0D0, 0xA89878, 0xFFF0A0, 0xE8C050, 0xA07818, 0xFFFFFF});
  mace.emissive[6] = 200;
  FillBox(mace, 3, 3, 0, 3, 3, 13, 1);
  FillBox(mace, 3, 3, 1, 3, 3, 4, 2);
  mace.Set(3, 3, 0, 5);
  FillEllipsoid(mace, 1, 1, 13, 5, 5, 18, 4);
  // Four ribs on the outside of the head, one voxel beyond the ellipsoid on each side.
  for (auto [x, y] : {std::pair{0, 3}, {6, 3}, {3, 0}, {3, 6}}) FillBox(mace, x, y, 14, x, y, 17, 3);
  mace.Set(3, 3, 19, 6);
  FillBox(mace, 2, 2, 12, 4, 4, 12, 5);
  out.SaveHeld("weapons/holy_mace", mace, AlongZ(mace, 3));
  for (const StaffDef& s : kStaffs) {
    VoxelModel staff = StaffShaft(s.wood, s.band, s.a, s.b, s.c, s.glowA, s.glowB);
    StaffHead(staff, s.kind);
    out.SaveHeld(std::string("weapons/") + s.name, staff, AlongZ(staff, 7));
  }
  // This hold and the two after it are given as numbers because no model is built here to take
  // them from. The tip lies straight above the grip, 16 voxels further along z.
  Hold fire;
  fire.grip[0] = fire.grip[1] = fire.tip[0] = fire.tip[1] = 2.5f;
  fire.grip[2] = 6;
  fire.tip[2] = 22;
  fire.hasTip = true;
  out.holds["weapons/fire_staff"] = fire;
  Hold rifle;
  rifle.grip[0] = rifle.tip[0] = 1.5f;
  rifle.grip[1] = 1;
  rifle.tip[1] = 3.5f;
  rifle.grip[2] = 5.5f;
  rifle.tip[2] = 17;
  rifle.hasTip = true;
  out.holds["weapons/rifle"] = rifle;
  // Copying the rifle brings hasTip along; all six coordinates are then replaced.
  Hold rocket = rifle;
  rocket.grip[0] = rocket.tip[0] = 2.5f;
  rocket.grip[1] = 0.5f;
  rocket.tip[1] = 4.5f;
  rocket.grip[2] = 5.5f;
  rocket.tip[2] = 16;
  out.holds["weapons/rocket_launcher"] = rocket;
}

}  // namespace authoring

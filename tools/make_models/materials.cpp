// The icons of the materials, food and fish of the first hours: a model
// named "materials/<item id>" is what the inventory shows for an item with
// no model of its own. Families: ingots, coins, ore lumps, gems, fish and
// potions, plus a few things of their own shape.

#include <cmath>
#include <string>
#include <utility>

#include "authoring.h"

namespace authoring {

namespace {

using namespace game;

VoxelModel Ingot(uint32_t main, uint32_t light, uint32_t dark) {
  VoxelModel m = New(6, 3, 10, {main, light, dark});
  FillBox(m, 0, 0, 0, 5, 1, 9, 1);
  // Repaints the bottom layer dark for shade. The light top is one voxel smaller on every side,
  // which suggests sloping edges.
  RecolourBox(m, 0, 0, 0, 5, 0, 9, 3);
  FillBox(m, 1, 2, 1, 4, 2, 8, 2);
  return m;
}

VoxelModel Coin(uint32_t main, uint32_t light, uint32_t dark) {
  VoxelModel m = New(9, 2, 9, {main, light, dark});
  // The ellipsoid is four layers high and the next line clears the upper two, so what stays is its
  // lower half, widest at the top. Filling only two layers would give a more rounded disc.
  FillEllipsoid(m, 0, 0, 0, 8, 3, 8, 1);
  ClearBox(m, 0, 2, 0, 8, 3, 8);
  RecolourBox(m, 0, 0, 0, 8, 0, 8, 3);
  FillBox(m, 3, 1, 3, 5, 1, 5, 2);
  m.Set(4, 1, 4, 3);
  return m;
}

// A lump of rock flecked with the ore's colour.
VoxelModel Ore(uint32_t rock, uint32_t rockDark, uint32_t fleck, uint32_t fleckLight, uint32_t density) {
  VoxelModel m = New(8, 6, 7, {rock, rockDark, fleck, fleckLight});
  FillChamferedBox(m, 0, 0, 0, 7, 4, 6, 1);
  // Trims the border of the top layer before the smaller hump goes on, so the lump steps inwards
  // as it rises.
  ClearLayerRim(m, 0, 4, 0, 7, 6);
  FillBox(m, 2, 5, 2, 5, 5, 4, 1);
  for (int32_t z = 0; z < 7; ++z)
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        // Empty voxels are skipped, so flecks recolour the lump but never add to its shape.
        if (m.At(x, y, z) == 0) continue;
        // The hash depends only on the position, so repeated runs give the same lump. Two ores of
        // equal density have their flecks in the same places.
        const uint32_t h = VoxelHash(x + 11, y, z);
        if (h % 5 == 0) m.Set(x, y, z, 2);
        // Comes after the shading so that flecks win where both apply. A density of 30 marks about
        // 30 in 97 voxels, split between the plain and light fleck colours by the hash's lowest
        // bit.
        if (h % 97 < density) m.Set(x, y, z, static_cast<uint8_t>(3 + h % 2));
      }
  return m;
}

VoxelModel Gem(uint32_t main, uint32_t light, uint32_t dark, uint8_t glow) {
  VoxelModel m = New(7, 8, 7, {main, light, dark});
  // Only the main and light colours glow; the dark lower part does not.
  m.emissive[1] = glow;
  m.emissive[2] = glow;
  for (int32_t y = 0; y < 8; ++y) {
    // Half-width of each layer. It grows 1, 2, 3 from the bottom, stays 3 at y 3 and 4, then
    // shrinks by integer division to 2, 2, 1. At y 5, 3 - 2 * 3 / 5 = 3 - 1 = 2.
    const int32_t r = y < 3 ? y + 1 : 3 - (y - 3) * 3 / 5;
    FillBox(m, 3 - r, y, 3 - r, 3 + r, y, 3 + r, y < 3 ? 3 : 1);
  }
  RecolourBox(m, 2, 5, 2, 3, 6, 3, 2);
  return m;
}

// A fish lying on its side, head towards +z.
VoxelModel Fish(uint32_t body, uint32_t belly, uint32_t fin, uint32_t spots, int32_t length, bool puffer) {
  // A puffer needs nine layers for its round body; other fish use six, with a fin above and below
  // the body.
  VoxelModel m = New(3, puffer ? 9 : 6, length, {body, belly, fin, spots, 0x141414, 0xF0F0F0});
  if (puffer) {
    FillEllipsoid(m, 0, 0, 1, 2, 8, length - 1, 1);
    // Spines replace voxels on the top and bottom of the body, at every second z. Length 10 gives
    // z 2, 4, 6 and 8.
    for (int32_t z = 2; z < length - 1; z += 2) {
      m.Set(1, 8, z, 3);
      m.Set(1, 0, z, 3);
    }
  } else {
    FillEllipsoid(m, 0, 1, 2, 2, 4, length - 1, 1);
    FillBox(m, 1, 0, 0, 1, 5, 1, 3);  // the tail fin
    // Cutting the middle out of the last tail column leaves a fork.
    ClearBox(m, 1, 2, 0, 1, 3, 0);
    FillBox(m, 1, 5, length / 2 - 2, 1, 5, length / 2 + 1, 3);  // the back fin
  }
  // Paints the two lowest rows as the belly, and comes before the spots and eyes so that it cannot
  // cover them.
  RecolourBox(m, 0, 0, 0, 2, 1, length - 1, 2);
  for (int32_t z = 3; z < length - 2; z += 3) RecolourFarVoxel(m, 0, puffer ? 5 : 3, 4);
  for (int32_t z = 3; z < length - 3; z += 3) {
    // Spots go only on voxels that exist, because the body narrows towards its ends. Length 14
    // tries z 3, 6 and 9.
    if (m.At(0, 3, z) != 0) m.Set(0, 3, z, 4);
  }
  const int32_t eyeY = puffer ? 5 : 3;
  // White behind and dark in front, on both sides of the head. These are set without a check, so
  // the eye is there even where the tapering body left a gap.
  m.Set(0, eyeY, length - 3, 6);
  m.Set(0, eyeY, length - 2, 5);
  m.Set(2, eyeY, length - 3, 6);
  m.Set(2, eyeY, length - 2, 5);
  return m;
}

VoxelModel Potion(uint32_t liquid, uint32_t light, uint8_t glow) {
  VoxelModel m = New(7, 10, 7, {0xD8E8F0, liquid, light, 0x8A5A30});
  // Replaces only the top byte of the glass colour and keeps the other three. It must follow New,
  // which fills the palette.
  m.palette[1] = (m.palette[1] & 0x00FFFFFFu) | 0x90000000u;
  m.emissive[2] = glow;
  m.emissive[3] = glow;
  FillEllipsoid(m, 0, 0, 0, 6, 6, 6, 1);
  // The liquid takes the place of the inner glass voxels and leaves a shell of glass round it. In
  // the other order the glass would cover the liquid.
  FillEllipsoid(m, 1, 0, 1, 5, 5, 5, 2);
  m.Set(2, 4, 5, 3);
  FillBox(m, 2, 6, 2, 4, 8, 4, 1);
  FillBox(m, 2, 9, 2, 4, 9, 4, 4);
  return m;
}

VoxelModel CookedMeat() {
  VoxelModel m = New(10, 4, 8, {0x8A4A24, 0xB8703A, 0xF2ECDC, 0x5A2A14});
  FillEllipsoid(m, 0, 0, 0, 8, 3, 7, 1);
  for (int32_t x = 0; x <= 8; ++x)
    for (int32_t z = 0; z <= 7; ++z) {
      // Two of the five hash values change the surface, one lighter and one darker, so about two
      // fifths of the columns are mottled.
      const uint32_t h = VoxelHash(x, 1, z) % 5;
      if (h == 0) RecolourTopVoxel(m, x, z, 2);
      if (h == 1) RecolourTopVoxel(m, x, z, 4);
    }
  // The bone starts inside the meat at x 6 and replaces it there, then ends in a taller knob at x
  // 9, beyond the ellipsoid.
  FillBox(m, 6, 1, 3, 8, 2, 4, 3);
  FillBox(m, 9, 0, 2, 9, 3, 5, 3);
  return m;
}

VoxelModel Bread() {
  VoxelModel m = New(12, 6, 7, {0xC88A44, 0xE8B070, 0x8A5A24});
  // Ten layers are shaped and the next line clears y 5 to 9, keeping the lower half.
  FillEllipsoid(m, 0, 0, 0, 11, 9, 6, 1);
  ClearBox(m, 0, 5, 0, 11, 9, 6);
  // Cuts across the crust at x 2, 5 and 8, each two voxels long.
  for (int32_t x = 2; x < 11; x += 3) {
    RecolourTopVoxel(m, x, 3, 2);
    RecolourTopVoxel(m, x, 2, 2);
  }
  RecolourBox(m, 0, 0, 0, 11, 0, 6, 3);
  return m;
}

VoxelModel Root(uint32_t main, uint32_t dark, bool long_) {
  // The long form is 5 by 5 by 14 and lies along z; the round form is 8 by 6 by 8 and never uses
  // the two leaf greens.
  VoxelModel m = New(long_ ? 5 : 8, long_ ? 5 : 6, long_ ? 14 : 8, {main, dark, 0x4E9A34, 0x3A7A26});
  if (long_) {
    for (int32_t z = 0; z < 10; ++z) {
      // Half-width of the root: 0 for z 0 and 1, then 1 up to z 5 and 2 up to z 9, so the thin end
      // is at low z and the leaves start at the thick end. Each third slice is dark.
      const int32_t r = z < 2 ? 0 : z < 6 ? 1 : 2;
      FillBox(m, 2 - r, 2 - r, z, 2 + r, 2 + r, z, z % 3 == 0 ? 2 : 1);
    }
    FillBox(m, 2, 2, 10, 2, 4, 13, 3);
    FillBox(m, 1, 2, 11, 1, 3, 13, 4);
    FillBox(m, 3, 1, 11, 3, 2, 13, 4);
  } else {
    FillEllipsoid(m, 0, 0, 0, 7, 5, 7, 1);
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t z = 0; z < 8; ++z)
        if (VoxelHash(x, 2, z) % 9 == 0) RecolourTopVoxel(m, x, z, 2);
  }
  return m;
}

VoxelModel Bowl(uint32_t soup, uint32_t bits) {
  VoxelModel m = New(10, 5, 10, {0x8A5A30, 0x6A4222, soup, bits});
  FillDome(m, 0, 0, 0, 9, 4, 9, 1);
  // Hollows out two layers, then the soup fills only the lower one, so its surface lies one voxel
  // below the rim.
  ClearBox(m, 2, 3, 2, 7, 4, 7);
  FillBox(m, 2, 3, 2, 7, 3, 7, 3);
  // The pieces replace soup voxels at the surface, y 3, and so must be set after the soup.
  for (auto [x, z] : {std::pair{3, 4}, {6, 3}, {5, 6}}) m.Set(x, 3, z, 4);
  RecolourBox(m, 0, 0, 0, 9, 0, 9, 2);
  return m;
}

VoxelModel Pie() {
  VoxelModel m = New(10, 4, 10, {0xD8A060, 0xA87040, 0x8A2A6A, 0xE8C080});
  // Six layers are shaped and only y 0 to 2 are kept, so the lattice below is drawn on the flat
  // cut at y 2.
  FillEllipsoid(m, 0, 0, 0, 9, 5, 9, 1);
  ClearBox(m, 0, 3, 0, 9, 5, 9);
  RecolourBox(m, 0, 0, 0, 9, 0, 9, 2);
  for (int32_t x = 1; x < 9; ++x)
    for (int32_t z = 1; z < 9; ++z) {
      if (m.At(x, 2, z) == 0) continue;
      // Strips of crust run along x 3 and 6 and along z 3 and 6, with filling between them. Empty
      // corners are skipped above, so the pie stays round.
      if (x % 3 == 0 || z % 3 == 0) {
        m.Set(x, 2, z, 4);
      } else {
        m.Set(x, 2, z, 3);
      }
    }
  return m;
}

VoxelModel Feather() {
  VoxelModel m = New(5, 1, 14, {0xF4F0E8, 0xC8C0B4, 0x8A7A6A});
  FillBox(m, 2, 0, 0, 2, 0, 13, 3);
  for (int32_t z = 2; z < 13; ++z) {
    // Width of the vane on each side of the quill: one voxel near both ends, two for z 5 to 10.
    const int32_t w = z < 5 ? 1 : z < 11 ? 2 : 1;
    // Only this side gets dark barbs, on every third row, so the two halves of the feather differ.
    FillBox(m, 2 - w, 0, z, 1, 0, z, z % 3 == 0 ? 2 : 1);
    FillBox(m, 3, 0, z, 2 + w, 0, z, 1);
  }
  return m;
}

VoxelModel Bundle(uint32_t main, uint32_t dark, bool ball) {
  VoxelModel m = New(8, 7, 8, {main, dark, 0x8A5A30});
  if (ball) {
    FillEllipsoid(m, 0, 0, 0, 7, 6, 7, 1);
    // Dark rings at y 1, 3 and 5 look like wound thread.
    for (int32_t y = 1; y < 7; y += 2) RecolourBox(m, 0, y, 0, 7, y, 7, 2);
  } else {
    FillChamferedBox(m, 0, 0, 1, 7, 4, 6, 1);
    for (int32_t x = 1; x < 8; x += 2) RecolourBox(m, x, 0, 1, x, 4, 6, 2);
    // The strap reaches z 0 and 7, one voxel past the folded cloth on both sides, so it stands out
    // from it.
    FillBox(m, 0, 2, 0, 7, 2, 7, 3);
  }
  return m;
}

VoxelModel Sheaf() {
  VoxelModel m = New(7, 14, 5, {0xD8B850, 0xF0D070, 0xB89030, 0x6A4A2A});
  for (int32_t x = 0; x < 7; ++x) {
    FillBox(m, x, 0, 2, x, 9, 2, x % 2 ? 3 : 1);
    // Ears vary in depth and height so that the top looks uneven: x 4 goes to z 2 and up to y 13,
    // x 5 to z 3 and up to y 12.
    FillBox(m, x, 10, 1 + (x % 3), x, 13 - (x % 2), 1 + (x % 3), 2);
  }
  FillBox(m, 0, 4, 1, 6, 5, 3, 4);
  return m;
}

VoxelModel Seeds(uint32_t seed, uint32_t shade) {
  VoxelModel m = New(8, 2, 8, {seed, shade});
  for (int32_t z = 0; z < 8; ++z)
    for (int32_t x = 0; x < 8; ++x) {
      const uint32_t h = VoxelHash(x, 5, z);
      // About a third of the cells get a seed, and the parity of the same hash picks its colour.
      // The second layer is decided separately, so a raised seed may have nothing under it.
      if (h % 3 == 0) m.Set(x, 0, z, h % 2 ? 1 : 2);
      if (h % 11 == 0) m.Set(x, 1, z, 1);
    }
  return m;
}

VoxelModel Sack(uint32_t cloth, uint32_t content) {
  VoxelModel m = New(8, 10, 8, {cloth, 0xB8A080, content, 0x8A5A30});
  FillEllipsoid(m, 0, 0, 0, 7, 8, 7, 1);
  FillBox(m, 2, 7, 2, 5, 8, 5, 4);
  // The contents start in the tie's upper layer and replace its middle, then rise one voxel above
  // it.
  FillEllipsoid(m, 2, 8, 2, 5, 9, 5, 3);
  RecolourBox(m, 0, 0, 0, 7, 0, 7, 2);
  return m;
}

VoxelModel Bottle() {
  VoxelModel m = New(6, 10, 6, {0xD8E8F0, 0xB8D0E0, 0x8A5A30});
  // Only the body's colour is changed, as in Potion; the neck uses colour 2 and keeps its own.
  m.palette[1] = (m.palette[1] & 0x00FFFFFFu) | 0x90000000u;
  FillChamferedBox(m, 0, 0, 0, 5, 5, 5, 1);
  FillBox(m, 2, 6, 2, 3, 8, 3, 2);
  FillBox(m, 2, 9, 2, 3, 9, 3, 3);
  return m;
}

}  // namespace

// Everything here goes through Save and not SaveHeld, so no grip or tip is passed along.
void MakeMaterialModels(Output& out) {
  struct Metal {
    const char* id;
    uint32_t main, light, dark;
  };
  const Metal ingots[] = {{"copper_ingot", 0xC87A48, 0xE8A878, 0x8A4A28}, {"tin_ingot", 0xB8BCC0, 0xD8DCE0, 0x8A8E92},
                          {"bronze_ingot", 0xC88A44, 0xE8B070, 0x8A5A24}, {"steel_ingot", 0x9AA0A8, 0xC8CCD2, 0x6A7078},
                          {"silver_ingot", 0xD0D4DA, 0xF0F4F8, 0x9AA0A8}, {"gold_ingot", 0xE8B830, 0xFFE070, 0xA07818},
                          {"lead_ingot", 0x6A6E7A, 0x8A8E9A, 0x4A4E58}};
  for (const Metal& i : ingots) out.Save(std::string("materials/") + i.id, Ingot(i.main, i.light, i.dark));
  const Metal coins[] = {{"copper_coin", 0xC87A48, 0xE8A878, 0x8A4A28},
                         {"silver_coin", 0xD0D4DA, 0xF0F4F8, 0x9AA0A8},
                         {"gold_coin", 0xE8B830, 0xFFE070, 0xA07818}};
  for (const Metal& c : coins) out.Save(std::string("materials/") + c.id, Coin(c.main, c.light, c.dark));
  struct OreDef {
    const char* id;
    // Density is compared with a hash taken modulo 97, so it is a share of 97 and not a
    // percentage.
    uint32_t fleck, light, density;
  };
  const OreDef ores[] = {{"copper_ore", 0xC87A48, 0x4AB8A0, 30}, {"tin_ore", 0xC8CCD0, 0xF0F0F0, 26},
                         {"silver_ore", 0xD8DCE2, 0xFFFFFF, 24}, {"gold_ore", 0xE8B830, 0xFFE070, 24},
                         {"lead_ore", 0x5A5E6A, 0x8A8E9A, 30},   {"saltpeter", 0xF0F0E8, 0xFFFFFF, 36},
                         {"sulfur", 0xE8D830, 0xFFF080, 40}};
  for (const OreDef& o : ores) {
    out.Save(std::string("materials/") + o.id, Ore(0x8A8680, 0x62605A, o.fleck, o.light, o.density));
  }
  // Flint is an ore lump with its own dark rock colours and a low density, about one fleck in
  // eight voxels.
  VoxelModel flint = Ore(0x3A3A40, 0x24242A, 0x6A6A74, 0x9A9AA4, 12);
  out.Save("materials/flint", flint);
  struct GemDef {
    const char* id;
    uint32_t main, light, dark;
    uint8_t glow;
  };
  const GemDef gems[] = {
      {"amber", 0xE89A2A, 0xFFD070, 0xA86A1A, 40},     {"emerald", 0x2EC860, 0x90FFB0, 0x1A7A3A, 60},
      {"topaz", 0xF0C040, 0xFFF0A0, 0xB08820, 60},     {"lapis", 0x2A4AC8, 0x6A8AFF, 0x1A2A7A, 30},
      {"turquoise", 0x40D0C0, 0xA0FFF0, 0x208A80, 40}, {"milky_quartz", 0xF0ECE8, 0xFFFFFF, 0xC8C4C0, 20},
      {"jade", 0x4AA870, 0x90E0B0, 0x2A6A44, 30}};
  for (const GemDef& g : gems) out.Save(std::string("materials/") + g.id, Gem(g.main, g.light, g.dark, g.glow));
  struct FishDef {
    const char* id;
    uint32_t body, belly, fin, spots;
    // Length is the model's size along z; the eyes and the back fin are placed from it.
    int32_t length;
    bool puffer;
  };
  const FishDef fish[] = {{"trout", 0x7A8A6A, 0xE8D8C0, 0x5A6A4A, 0xC86A6A, 14, false},
                          {"carp", 0xB8903A, 0xE8D090, 0x8A6A2A, 0x8A6A2A, 14, false},
                          {"salmon", 0x8A9AA8, 0xF0A080, 0x5A6A78, 0x3A4A58, 15, false},
                          {"cod", 0x9A9070, 0xE8E0C8, 0x7A7050, 0x5A5040, 15, false},
                          {"catfish", 0x5A5040, 0xC8B890, 0x3A3428, 0x2A2420, 16, false},
                          {"pufferfish", 0xE8C850, 0xF0E8C0, 0xC8A030, 0x8A6A20, 10, true},
                          {"golden_koi", 0xF0A020, 0xFFF0D0, 0xF0E0A0, 0xE83A2E, 14, false},
                          {"ice_char", 0x8AB8D8, 0xF0F8FF, 0x5A88A8, 0xE86A6A, 14, false}};
  for (const FishDef& f : fish) {
    out.Save(std::string("materials/") + f.id, Fish(f.body, f.belly, f.fin, f.spots, f.length, f.puffer));
  }
  out.Save("materials/raw_fish", Fish(0xE89A8A, 0xF8D0C0, 0xC87A6A, 0xF0B8A8, 12, false));
  out.Save("materials/cooked_fish", Fish(0xB8703A, 0xE8B070, 0x8A4A24, 0x5A2A14, 12, false));
  out.Save("materials/cooked_meat", CookedMeat());
  out.Save("materials/bread", Bread());
  out.Save("materials/carrot", Root(0xF08A2A, 0xC86A1A, true));
  out.Save("materials/potato", Root(0xC8A060, 0x9A7A48, false));
  out.Save("materials/mushroom_stew", Bowl(0xB8885A, 0xD02828));
  out.Save("materials/fish_soup", Bowl(0xE8D8B0, 0xE89A8A));
  out.Save("materials/hunter_stew", Bowl(0x8A4A24, 0xF08A2A));
  out.Save("materials/berry_pie", Pie());
  out.Save("materials/health_potion", Potion(0xE02838, 0xFF8A90, 90));
  out.Save("materials/mana_potion", Potion(0x3A5AE8, 0x90B0FF, 120));
  out.Save("materials/feather", Feather());
  out.Save("materials/wool", Bundle(0xF2EEE6, 0xD8D2C8, true));
  out.Save("materials/thread", Bundle(0xE8E0D0, 0xC0B8A8, true));
  out.Save("materials/cloth", Bundle(0xB03A2E, 0x7A2218, false));
  out.Save("materials/raw_hide", Bundle(0xB8844E, 0x8A5A30, false));
  out.Save("materials/wheat", Sheaf());
  out.Save("materials/wheat_seeds", Seeds(0xD8B850, 0x9A7A30));
  out.Save("materials/carrot_seeds", Seeds(0xC89A5A, 0x8A6A3A));
  out.Save("materials/potato_seeds", Seeds(0xB8A070, 0x7A6A48));
  out.Save("materials/flour", Sack(0xE8DCC0, 0xFFFFFF));
  out.Save("materials/glass_bottle", Bottle());
}

}  // namespace authoring

// Worn items: helmets, chest pieces, leg pieces and boots of every
// material, sized to hang on the hero's rig the way the built-in iron set
// does (helmet 14 x 13 x 13 over the head, chest 13 x 8 x 8 and legs
// 13 x 6 x 8 around the body, boots 6 x 6 x 7, the left one mirrored); the
// feathered wings, the hang glider and the tower shield.

#include <string>
#include <utility>

#include "authoring.h"

namespace authoring {

namespace {

using namespace game;

// 1 main, 2 dark, 3 light, 4 trim, 5 accent.
struct ArmourSet {
  const char* name;
  uint32_t main, dark, light, trim, accent;
  uint8_t accentGlow;
  bool leather;
};

constexpr ArmourSet kSets[] = {
    {"leather", 0x9A6434, 0x6E4422, 0xB8844E, 0x4A2E18, 0xC8A060, 0, true},
    {"bronze", 0xC88A44, 0x8A5A24, 0xE8B070, 0x6A4222, 0x3A8A7A, 0, false},
    {"iron", 0x8A92A0, 0x586070, 0xC4CBD8, 0xD4A030, 0x5A3820, 0, false},
    {"mithril", 0x9FE0F0, 0x5AA8C8, 0xDAF6FF, 0xE8E8F0, 0x40F0FF, 180, false},
    {"adamantite", 0x6A2A8A, 0x3C1452, 0xA050C8, 0x2A2A30, 0xFF40A0, 200, false},
    {"astral", 0xE8D8FF, 0xA888E8, 0xFFFFFF, 0xF0C850, 0x80E8FF, 255, false},
};

VoxelModel Start(int32_t x, int32_t y, int32_t z, const ArmourSet& s) {
  VoxelModel m = New(x, y, z, {s.main, s.dark, s.light, s.trim, s.accent});
  m.emissive[5] = s.accentGlow;
  return m;
}

VoxelModel Helmet(const ArmourSet& s) {
  VoxelModel m = Start(14, 13, 13, s);
  if (s.leather) {
    // A cap with ear flaps, stitched along its crown.
    FillChamferedBox(m, 0, 6, 0, 13, 11, 12, 1);
    ClearLayerRim(m, 0, 11, 0, 13, 12);
    ClearBox(m, 1, 5, 1, 12, 10, 11);
    FillBox(m, 0, 2, 4, 0, 6, 8, 2);
    FillBox(m, 13, 2, 4, 13, 6, 8, 2);
    RecolourBox(m, 6, 11, 0, 7, 11, 12, 4);
    RecolourBox(m, 0, 6, 0, 13, 6, 12, 3);
    return m;
  }
  FillChamferedBox(m, 0, 1, 0, 13, 11, 12, 1);
  ClearLayerRim(m, 0, 11, 0, 13, 12);
  ClearBox(m, 1, 0, 1, 12, 10, 11);
  // An open face: eyes and mouth show through.
  ClearBox(m, 3, 1, 12, 10, 7, 12);
  FillBox(m, 6, 1, 12, 7, 6, 12, 2);  // nose guard
  RecolourBox(m, 0, 8, 0, 13, 8, 12, 4);
  FillBox(m, 6, 11, 1, 7, 12, 11, 3);  // crest
  if (std::string(s.name) == "mithril") {
    for (int32_t side : {0, 12}) FillBox(m, side, 8, 2, side + 1, 12, 6, 3);  // wings
  } else if (std::string(s.name) == "adamantite") {
    for (int32_t side : {1, 11}) {
      for (int32_t k = 0; k < 4; ++k) FillBox(m, side, 8 + k, 5 - k, side + 1, 8 + k, 6 - k, 2);
      m.Set(side, 12, 1, 5);
    }
  } else if (std::string(s.name) == "astral") {
    FillBox(m, 5, 12, 4, 8, 12, 8, 5);  // a glowing crown
  } else if (std::string(s.name) == "bronze") {
    RecolourBox(m, 6, 12, 1, 7, 12, 11, 5);
  }
  return m;
}

VoxelModel Chest(const ArmourSet& s) {
  VoxelModel m = Start(13, 8, 8, s);
  FillChamferedBox(m, 2, 0, 5, 10, 6, 7, 1);
  FillChamferedBox(m, 3, 1, 0, 9, 6, 2, 2);
  FillBox(m, 2, 1, 3, 2, 6, 4, 1);
  FillBox(m, 10, 1, 3, 10, 6, 4, 1);
  if (s.leather) {
    // A laced vest: no pads, a belt and lacing down the front.
    RecolourBox(m, 2, 0, 5, 10, 0, 7, 4);
    for (int32_t y = 2; y <= 6; y += 2) m.Set(6, y, 7, 3);
    FillBox(m, 1, 5, 2, 2, 7, 5, 2);
    FillBox(m, 10, 5, 2, 11, 7, 5, 2);
    return m;
  }
  FillChamferedBox(m, 0, 4, 1, 3, 7, 6, 1);
  FillChamferedBox(m, 9, 4, 1, 12, 7, 6, 1);
  RecolourBox(m, 0, 7, 2, 3, 7, 5, 3);
  RecolourBox(m, 9, 7, 2, 12, 7, 5, 3);
  RecolourBox(m, 3, 0, 7, 9, 1, 7, 4);
  RecolourBox(m, 5, 3, 7, 7, 5, 7, 3);
  m.Set(6, 4, 7, 5);
  return m;
}

VoxelModel Legs(const ArmourSet& s) {
  VoxelModel m = Start(13, 6, 8, s);
  FillBox(m, 2, 4, 1, 10, 5, 6, 4);  // the belt
  m.Set(6, 4, 6, 5);
  for (int32_t x0 : {2, 7}) {
    FillChamferedBox(m, x0, 0, 2, x0 + 3, 4, 5, 1);
    RecolourBox(m, x0, 0, 2, x0 + 3, 0, 5, 2);
    if (!s.leather) RecolourBox(m, x0 + 1, 2, 5, x0 + 2, 2, 5, 3);  // knee plates
  }
  if (!s.leather) {
    FillBox(m, 1, 2, 2, 1, 4, 5, 1);  // tassets
    FillBox(m, 11, 2, 2, 11, 4, 5, 1);
  }
  return m;
}

VoxelModel Boots(const ArmourSet& s) {
  VoxelModel m = Start(6, 6, 7, s);
  FillChamferedBox(m, 0, 0, 0, 5, 3, 6, 1);
  ClearBox(m, 0, 3, 5, 5, 3, 6);
  FillBox(m, 1, 3, 2, 4, 5, 4, s.leather ? 1 : 2);
  RecolourBox(m, 0, 0, 0, 5, 0, 6, s.leather ? 4 : 2);
  RecolourBox(m, 1, 5, 2, 4, 5, 4, s.leather ? 3 : 4);
  if (!s.leather) FillBox(m, 1, 3, 5, 4, 5, 5, 3);
  return m;
}

VoxelModel FeatherWings() {
  VoxelModel m = New(18, 22, 3, {0x8A6A4A, 0x5A4030, 0xF4F0E8, 0xC8C0B4, 0x9A8E80});
  for (int32_t y = 8; y <= 18; ++y) {
    const int32_t a = (y - 8) * 4 / 10;
    FillBox(m, a + 1, y, 1, a + 2, y, 2, 1);
  }
  FillBox(m, 5, 18, 1, 14, 20, 2, 1);
  // Rows of feathers hanging from the arm, longest at the tip.
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t x0 = 3 + k * 2;
    const int32_t top = 17 - k / 3;
    const int32_t bottom = 9 - k * 2 < 0 ? 0 : 9 - k * 2;
    FillBox(m, x0, bottom, 1, x0 + 1, top, 1, k % 2 == 0 ? 3 : 4);
    m.Set(x0, bottom, 1, 5);
  }
  FillBox(m, 15, 19, 1, 17, 21, 2, 3);
  return m;
}

// The sail of a hang glider seen from above: a delta of cloth on a frame.
VoxelModel HangGlider() {
  VoxelModel m = New(30, 3, 15, {0xC83A2E, 0x8E2418, 0x6E5030, 0xE8E0D0});
  for (int32_t z = 0; z < 15; ++z) {
    const int32_t half = (15 - z) * 15 / 15;
    FillBox(m, 15 - half, 1, z, 14 + half, 1, z, z % 4 == 1 ? 2 : 1);
  }
  FillBox(m, 14, 2, 0, 15, 2, 14, 3);  // the keel
  for (int32_t z = 0; z < 15; ++z) {
    const int32_t half = (15 - z) * 15 / 15;
    m.Set(15 - half, 2, z, 3);
    m.Set(14 + half, 2, z, 3);
  }
  FillBox(m, 8, 0, 6, 21, 0, 6, 4);  // the control bar
  return m;
}

VoxelModel TowerShield() {
  VoxelModel m = New(13, 22, 3, {0x7A8290, 0x4A505C, 0xB0B8C4, 0x8E2418, 0xD4A030});
  FillChamferedBox(m, 0, 0, 0, 12, 21, 1, 1);
  FillBox(m, 0, 0, 1, 12, 0, 1, 3);
  FillBox(m, 0, 21, 1, 12, 21, 1, 3);
  FillBox(m, 0, 0, 1, 0, 21, 1, 3);
  FillBox(m, 12, 0, 1, 12, 21, 1, 3);
  FillBox(m, 3, 5, 1, 9, 16, 1, 4);
  FillBox(m, 6, 3, 1, 6, 18, 2, 5);
  FillBox(m, 3, 12, 1, 9, 12, 2, 5);
  return m;
}

Hold Worn() { return Hold{}; }

Hold ShieldHold(float x, float y) {
  Hold h;
  h.grip[0] = x;
  h.grip[1] = y;
  return h;
}

}  // namespace

void MakeArmourModels(Output& out) {
  for (const ArmourSet& s : kSets) {
    const std::string base = std::string("armor/") + s.name;
    // The iron helmet, chest piece and boots are built in.
    if (std::string(s.name) != "iron") {
      out.SaveHeld(base + "_helmet", Helmet(s), Worn());
      out.SaveHeld(base + "_chest", Chest(s), Worn());
      out.SaveHeld(base + "_boots", Boots(s), Worn());
    }
    out.SaveHeld(base + "_legs", Legs(s), Worn());
  }
  out.SaveHeld("wings/feather_wings", FeatherWings(), Worn());
  out.SaveHeld("wings/hang_glider", HangGlider(), Worn());
  out.SaveHeld("shields/tower_shield", TowerShield(), ShieldHold(6.5f, 11));
  out.holds["items/round_shield"] = ShieldHold(6.5f, 6.5f);
  out.holds["items/kite_shield"] = ShieldHold(5.5f, 11);
  // The built-in dragon shield has the kite outline: the same grip.
  out.holds["armor/dragon_shield"] = ShieldHold(5.5f, 11);
}

}  // namespace authoring

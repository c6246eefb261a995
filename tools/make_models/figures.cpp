/*
 * Builds the voxel parts of a biped (head, body, hand and foot) and a folded wing, by filling
 * boxes with palette slots and then repainting parts of them. Each builder sizes its own grid and
 * paints in layers, so a later call hides an earlier one and the order of calls shapes the result.
 * SaveHumanoid stores the four parts under one folder and returns the sizes that HumanoidRig needs
 * for its pivots and positions. PartsJson writes such a part list as JSON. The rig derives its
 * model names from the folder string, so it must be given the same one that was saved to.
 */
#include "figures.h"

#include <span>

namespace authoring {

namespace {

using namespace game;

// Entry 0 is zeroed after the colours are loaded, so it ends as zero whatever the load put there.
// Keep that order.
VoxelModel Start(int32_t x, int32_t y, int32_t z, const Palette16& colours) {
  VoxelModel m;
  m.Init(x, y, z);
  SetPaletteColours(m, std::span<const uint32_t>(colours.data(), colours.size()));
  m.palette[0] = 0;
  return m;
}

// Ears other than Round stand two columns out on each side, which takes the ten-wide skull to 14.
int32_t HeadWidth(const HeadStyle& s) { return s.ears == Ears::Round ? 10 : 14; }
// The skull fills z 0 to 8. A beard or tusks add layer 9, a beak adds 9, 10 and 11; a face that
// reaches further needs a larger number here.
int32_t HeadDepth(const HeadStyle& s) {
  return s.face == Face::Beak ? 12 : (s.face == Face::Beard || s.face == Face::Tusks) ? 10 : 9;
}
// Skull and ordinary hair stay in rows 0 to 9, while the straw hat's crown and the turban go on
// into rows 10 and 11.
int32_t HeadHeight(const HeadStyle& s) { return s.hair == Hair::StrawHat || s.hair == Hair::Turban ? 12 : 10; }

}  // namespace

// Paints skull, features, ears, hair and then whatever projects from the face, in that order, so
// headwear can hide features and a beard can lie over a hood. Positions are offsets from x0 and
// x1, the skull's outer columns. With Round ears w is 10 and the skull spans 0 to 9; otherwise w
// is 14, o is 2 and it spans 2 to 11. The front is the plane z 8.
VoxelModel HumanoidHead(const Palette16& colours, const HeadStyle& s) {
  const int32_t w = HeadWidth(s), o = (w - 10) / 2;
  VoxelModel m = Start(w, HeadHeight(s), HeadDepth(s), colours);
  const int32_t x0 = o, x1 = o + 9;
  if (s.face == Face::Stone) {
    FillBox(m, x0, 0, 0, x1, 8, 8, 1);
    RecolourBox(m, x0, 4, 0, x1, 4, 8, 2);
    RecolourBox(m, x0 + 4, 0, 0, x0 + 5, 8, 8, 2);
  } else {
    FillChamferedBox(m, x0, 0, 0, x1, 8, 8, 1);
    RecolourBox(m, x0, 0, 0, x1, 0, 8, 2);
  }
  // Eyes, nose and mouth on the front.
  if (s.face == Face::Stone) {
    FillBox(m, x0 + 2, 5, 8, x0 + 3, 5, 8, 6);
    FillBox(m, x0 + 6, 5, 8, x0 + 7, 5, 8, 6);
    FillBox(m, x0 + 3, 2, 8, x0 + 6, 2, 8, 2);
  } else if (s.face == Face::Skull) {
    FillBox(m, x0 + 2, 4, 8, x0 + 3, 5, 8, 9);
    FillBox(m, x0 + 6, 4, 8, x0 + 7, 5, 8, 9);
    // The inner lower voxel of each two by two socket becomes the eye, so this must follow the
    // socket fill.
    m.Set(x0 + 3, 4, 8, 6);
    m.Set(x0 + 6, 4, 8, 6);
    m.Set(x0 + 4, 3, 8, 9);
    m.Set(x0 + 5, 3, 8, 9);
    // Teeth alternate by column parity. x0 is 0 or 2, both even, so the pattern is 16, 9, 16, 9
    // for either head width.
    for (int32_t x = x0 + 3; x <= x0 + 6; ++x) m.Set(x, 1, 8, x % 2 ? 16 : 9);
  } else {
    // These voxels already belong to the skull's front, so the features are painted flat: white in
    // the outer column of each eye, the pupil in the inner one.
    RecolourBox(m, x0 + 2, 4, 8, x0 + 2, 5, 8, 5);
    RecolourBox(m, x0 + 7, 4, 8, x0 + 7, 5, 8, 5);
    RecolourBox(m, x0 + 3, 4, 8, x0 + 3, 5, 8, 6);
    RecolourBox(m, x0 + 6, 4, 8, x0 + 6, 5, 8, 6);
    RecolourBox(m, x0 + 4, 3, 8, x0 + 5, 3, 8, 2);
    RecolourBox(m, x0 + 4, 1, 8, x0 + 5, 1, 8, 7);
  }
  // Ears.
  if (s.ears == Ears::Round) {
    // Round ears are just shading on the skull's side columns, which is why this style needs no
    // extra width.
    RecolourBox(m, x0, 3, 4, x0, 4, 5, 2);
    RecolourBox(m, x1, 3, 4, x1, 4, 5, 2);
  } else if (s.ears == Ears::Pointed) {
    for (int32_t side : {-1, 1}) {
      // With the skull at 2 to 11, x is column 1 or 12 and far is 0 or 13, so the ears end exactly
      // at the edges of the 14-wide grid.
      const int32_t x = side < 0 ? x0 - 1 : x1 + 1, far = side < 0 ? x0 - 2 : x1 + 2;
      FillBox(m, x, 3, 4, x, 5, 5, 1);
      FillBox(m, far, 5, 3, far, 6, 4, 1);
      m.Set(far, 7, 3, 2);
    }
  } else {
    for (int32_t side : {-1, 1}) {
      const int32_t x = side < 0 ? x0 - 1 : x1 + 1, far = side < 0 ? x0 - 2 : x1 + 2;
      FillBox(m, x, 2, 3, x, 6, 6, 1);
      FillBox(m, far, 3, 3, far, 7, 5, 1);
      RecolourBox(m, x, 3, 4, x, 5, 5, 7);
    }
  }
  // Hair and headwear.
  switch (s.hair) {
    case Hair::Bald:
      break;
    case Hair::Short:
    case Hair::Long:
      FillChamferedBox(m, x0, 7, 0, x1, 9, 8, 3);
      ClearLayerRim(m, x0, 9, 0, x1, 8);
      // Long hair hangs to row 0 at the back, short hair stops at row 2. The side locks below
      // start at row 5, just above the round ears in rows 3 and 4.
      FillBox(m, x0, s.hair == Hair::Long ? 0 : 2, 0, x1, 8, 1, 3);
      FillBox(m, x0, 5, 1, x0, 8, 5, 3);
      FillBox(m, x1, 5, 1, x1, 8, 5, 3);
      if (s.hair == Hair::Long) {
        FillBox(m, x0, 1, 1, x0, 5, 4, 3);
        FillBox(m, x1, 1, 1, x1, 5, 4, 3);
      }
      // The hair block covers the front of row 7 too. It is turned back to skin here, then two
      // three-wide locks are repainted, leaving a parting at x0 + 4 and x0 + 5.
      RecolourBox(m, x0, 7, 8, x1, 7, 8, 1);
      RecolourBox(m, x0 + 1, 7, 8, x0 + 3, 7, 8, 3);
      RecolourBox(m, x0 + 6, 7, 8, x0 + 8, 7, 8, 3);
      RecolourBox(m, x0, 9, 0, x1, 9, 8, 4);
      break;
    case Hair::Crest:
      FillBox(m, x0 + 1, 8, 1, x1 - 1, 9, 7, 3);
      for (int32_t z = 1; z <= 7; z += 2) FillBox(m, x0 + 3, 9, z, x0 + 6, 9, z, 4);
      // Runs over the middle of the cross stripes painted just before, so their slot 4 survives
      // only at x0 + 3 and x0 + 6.
      FillBox(m, x0 + 4, 9, 0, x0 + 5, 9, 8, 3);
      FillBox(m, x0, 3, 0, x1, 7, 0, 3);
      break;
    case Hair::Hood:
    case Hair::Helmet:
      // The shell stops at z 7. On the face plane only the two side columns and rows 8 and 9 are
      // filled, which leaves the eyes in rows 4 and 5 open.
      FillChamferedBox(m, x0, 2, 0, x1, 9, 7, 15);
      ClearLayerRim(m, x0, 9, 0, x1, 7);
      FillBox(m, x0, 2, 8, x0, 9, 8, 15);
      FillBox(m, x1, 2, 8, x1, 9, 8, 15);
      FillBox(m, x0, 8, 8, x1, 9, 8, 15);
      if (s.hair == Hair::Helmet) {
        FillBox(m, x0 + 4, 3, 8, x0 + 5, 8, 8, 15);  // nose guard
        RecolourBox(m, x0, 6, 0, x1, 6, 8, 16);
      } else {
        FillBox(m, x0 + 2, 0, 0, x1 - 2, 3, 1, 15);  // the hood's fall
      }
      break;
    case Hair::StrawHat:
      // The brim uses the grid's full width and depth, so it also shades ears and beaks: 14 by 12
      // for pointed ears with a beak.
      FillBox(m, 0, 9, 0, w - 1, 9, HeadDepth(s) - 1, 15);
      ClearLayerRim(m, 0, 9, 0, w - 1, HeadDepth(s) - 1);
      FillBox(m, x0 + 1, 10, 1, x1 - 1, 11, 7, 15);
      RecolourBox(m, x0 + 1, 10, 1, x1 - 1, 10, 7, 16);
      FillBox(m, x0, 7, 0, x1, 8, 1, 3);
      break;
    case Hair::Bandana:
      FillBox(m, x0, 6, 0, x1, 7, 8, 15);
      FillBox(m, x0 + 1, 1, 8, x1 - 1, 3, 8, 15);  // the mask over the mouth
      FillBox(m, x0 + 4, 3, 0, x0 + 5, 5, 0, 15);  // the knot
      FillChamferedBox(m, x0, 8, 0, x1, 9, 8, 3);
      ClearLayerRim(m, x0, 9, 0, x1, 8);
      break;
    case Hair::Cap:
      FillChamferedBox(m, x0, 8, 0, x1, 9, 8, 15);
      ClearLayerRim(m, x0, 9, 0, x1, 8);
      // The peak is painted on the face plane itself, because a plain head has no layer beyond z
      // 8.
      FillBox(m, x0 + 2, 8, 8, x1 - 2, 8, 8, 16);
      break;
    case Hair::Moss:
      // One hash per cell decides both cover and colour. A multiple of 3 leaves the cell as it
      // was; otherwise odd gives slot 3 and even slot 4, so 5 gives 3, 4 gives 4 and 6 is skipped.
      for (int32_t z = 0; z <= 8; ++z)
        for (int32_t x = x0; x <= x1; ++x)
          if (VoxelHash(x, 9, z) % 3 != 0) m.Set(x, 9, z, VoxelHash(x, 9, z) % 2 ? 3 : 4);
      break;
    case Hair::Turban:
      FillDome(m, x0, 8, 0, x1, 11, 8, 15);
      for (int32_t y = 8; y <= 11; y += 2) RecolourBox(m, x0, y, 0, x1, y, 8, 16);
      m.Set(x0 + 4, 10, 8, 11);
      break;
  }
  // What sticks out of the face.
  switch (s.face) {
    case Face::Beard:
      // Layer 9 exists because HeadDepth returns 10 for a beard.
      FillBox(m, x0 + 1, 0, 9, x1 - 1, 3, 9, 3);
      FillBox(m, x0 + 1, 0, 8, x1 - 1, 2, 8, 3);
      FillBox(m, x0, 2, 8, x0, 5, 8, 3);
      FillBox(m, x1, 2, 8, x1, 5, 8, 3);
      RecolourBox(m, x0 + 3, 3, 8, x0 + 6, 3, 9, 4);  // moustache
      m.Set(x0 + 4, 0, 9, 11);                        // a bead in the braid
      m.Set(x0 + 5, 0, 9, 11);
      break;
    case Face::Tusks:
      FillBox(m, x0 + 2, 0, 9, x0 + 2, 2, 9, 16);
      FillBox(m, x1 - 2, 0, 9, x1 - 2, 2, 9, 16);
      RecolourBox(m, x0 + 1, 6, 8, x1 - 1, 6, 8, 2);  // a heavy brow
      break;
    case Face::Beak:
      // The beak narrows over three layers: four wide and three high, then two by two, then a
      // two-voxel tip at z 11, the last layer of a 12-deep head.
      FillBox(m, x0 + 3, 2, 9, x0 + 6, 4, 9, 15);
      FillBox(m, x0 + 4, 2, 10, x0 + 5, 3, 10, 15);
      m.Set(x0 + 4, 2, 11, 16);
      m.Set(x0 + 5, 2, 11, 16);
      break;
    default:
      break;
  }
  return m;
}

// Dresses the body in default clothes first (trousers in rows 0 and 1, belt in row 2, shirt in
// rows 3 to 5), then lets the garb repaint what differs. For width 9, x1 is 8 and mid is 4; an
// even width has no true middle column, so mid falls just right of centre.
VoxelModel HumanoidBody(const Palette16& colours, Garb garb, int32_t width) {
  VoxelModel m = Start(width, 6, 6, colours);
  const int32_t x1 = width - 1, mid = width / 2;
  FillChamferedBox(m, 0, 0, 0, x1, 1, 5, 12);
  FillChamferedBox(m, 0, 2, 0, x1, 2, 5, 10);
  FillChamferedBox(m, 0, 3, 0, x1, 5, 5, 8);
  // Emptying both end columns of the top row gives the shoulders their slope.
  ClearBox(m, 0, 5, 0, 0, 5, 5);
  ClearBox(m, x1, 5, 0, x1, 5, 5);
  RecolourBox(m, 0, 3, 0, x1, 3, 5, 9);
  RecolourFarVoxel(m, mid, 2, 11);
  for (int32_t x = mid - 1; x <= mid + 1; ++x) RecolourFarVoxel(m, x, 5, 1);
  switch (garb) {
    case Garb::Shirt:
      // Draws a diagonal sash; for width 9 it passes (5, 3), (4, 4) and (3, 5), the last replacing
      // a neck voxel.
      for (int32_t k = 0; k < 3; ++k) RecolourFarVoxel(m, mid + 1 - k, 3 + k, 15);
      break;
    case Garb::Robe:
      RecolourBox(m, 0, 0, 0, x1, 1, 5, 8);
      RecolourBox(m, 0, 0, 0, x1, 0, 5, 9);
      RecolourBox(m, mid, 0, 5, mid, 4, 5, 15);
      break;
    case Garb::Vest:
      RecolourBox(m, mid - 1, 3, 5, mid + 1, 4, 5, 1);
      RecolourBox(m, 0, 3, 0, x1, 5, 5, 15);
      RecolourBox(m, mid - 1, 3, 5, mid + 1, 5, 5, 16);
      break;
    case Garb::Plate:
      RecolourBox(m, 1, 3, 5, x1 - 1, 5, 5, 15);
      RecolourBox(m, 0, 5, 1, x1, 5, 4, 15);
      RecolourBox(m, mid, 3, 5, mid, 4, 5, 16);
      break;
    case Garb::Apron:
      RecolourBox(m, 1, 0, 5, x1 - 1, 4, 5, 16);
      RecolourBox(m, 2, 5, 5, x1 - 2, 5, 5, 16);
      break;
    case Garb::Ribs:
      RecolourBox(m, 2, 3, 5, x1 - 2, 4, 5, 1);
      for (int32_t y = 3; y <= 4; ++y) RecolourBox(m, 2, y, 5, x1 - 2, y, 5, y % 2 ? 16 : 2);
      RecolourBox(m, mid, 2, 5, mid, 5, 5, 16);
      break;
    case Garb::Bark:
      RecolourBox(m, 0, 0, 0, x1, 5, 5, 1);
      for (int32_t x = 0; x <= x1; x += 2) RecolourBox(m, x, 0, 0, x, 5, 5, 2);
      RecolourBox(m, 1, 4, 5, x1 - 1, 5, 5, 3);
      RecolourBox(m, 0, 5, 0, x1, 5, 5, 4);
      break;
    case Garb::Stone:
      // A full box, not a repaint, because it must also restore the corners and shoulders removed
      // above.
      FillBox(m, 0, 0, 0, x1, 5, 5, 1);
      RecolourBox(m, 0, 2, 0, x1, 2, 5, 2);
      RecolourBox(m, mid - 1, 3, 5, mid + 1, 4, 5, 6);  // a glowing rune
      RecolourBox(m, 0, 5, 0, x1, 5, 5, 3);
      break;
    case Garb::Feathers:
      RecolourBox(m, 0, 4, 0, x1, 5, 5, 1);
      for (int32_t x = 0; x <= x1; x += 2) RecolourBox(m, x, 4, 0, x, 4, 5, 2);
      break;
    case Garb::Rags:
      RecolourBox(m, mid - 1, 3, 5, mid + 1, 4, 5, 1);
      // Bares every third column of the hem, 0, 3 and 6 for width 9, so the trousers look torn.
      for (int32_t x = 0; x <= x1; x += 3) RecolourBox(m, x, 0, 0, x, 0, 5, 1);
      RecolourBox(m, 0, 2, 0, x1, 2, 5, 9);
      break;
  }
  return m;
}

VoxelModel HumanoidHand(const Palette16& colours, bool gloved) {
  VoxelModel m = Start(3, 3, 3, colours);
  FillBox(m, 0, 0, 0, 2, 2, 2, gloved ? 15 : 1);
  RecolourBox(m, 0, 0, 0, 2, 0, 2, gloved ? 16 : 2);
  return m;
}

VoxelModel HumanoidFoot(const Palette16& colours, bool bare) {
  VoxelModel m = Start(4, 3, 5, colours);
  FillChamferedBox(m, 0, 0, 0, 3, 2, 4, bare ? 1 : 13);
  // Lowers the toe by emptying the top row of the front layer.
  ClearBox(m, 0, 2, 4, 3, 2, 4);
  RecolourBox(m, 0, 0, 0, 3, 0, 4, bare ? 2 : 14);
  if (bare) {
    for (int32_t x : {0, 2}) m.Set(x, 0, 4, 2);
  } else {
    RecolourBox(m, 0, 2, 0, 3, 2, 1, 12);
  }
  return m;
}

// Wings kept folded on the back of a winged race: a fan of feathers.
VoxelModel FoldedWing(const Palette16& colours) {
  VoxelModel m = Start(4, 9, 3, colours);
  for (int32_t y = 0; y < 9; ++y) {
    // w is the last column, not a count: rows 0 to 2 are two wide, rows 3 to 6 four wide, rows 7
    // and 8 three wide.
    const int32_t w = y < 3 ? 1 : y < 7 ? 3 : 2;
    FillBox(m, 0, y, 1, w, y, 1, y % 3 == 0 ? 2 : 1);
  }
  FillBox(m, 0, 6, 2, 1, 8, 2, 15);
  return m;
}

// Optional keys are written only when they are set, so a missing key stands for false, no parent
// or no pivot. The PartSpec constructor takes neither parent nor saddle; assign them to the part
// before calling this.
data::JsonValue PartsJson(const std::vector<PartSpec>& parts) {
  data::JsonValue list = Arr({});
  for (const PartSpec& p : parts) {
    data::JsonValue part = Obj({{"bone", Str(p.bone)}});
    if (p.saddle) Set(part, "saddle", Bool(true));
    if (!p.parent.empty()) Set(part, "parent", Str(p.parent));
    if (p.mirror) Set(part, "mirror", Bool(true));
    Set(part, "model", Str(p.model));
    if (p.hasPivot) Set(part, "pivot", Vec(p.pivot[0], p.pivot[1], p.pivot[2]));
    Set(part, "at", Vec(p.at[0], p.at[1], p.at[2]));
    list.items.push_back(std::move(part));
  }
  return list;
}

std::vector<PartSpec> HumanoidRig(const std::string& folder, int32_t bodyWidth, int32_t headWidth, int32_t) {
  const float bw = static_cast<float>(bodyWidth), hw = static_cast<float>(headWidth);
  // Half the body plus half of a three-voxel hand: 4.5 + 1.5 = 6 for width 9.
  const float handX = bw / 2 + 1.5f;
  std::vector<PartSpec> rig;
  rig.push_back({"body", folder + "/body", {0, 4, 0}, false, true, {bw / 2, 0, 3}});
  // The body stands at height 4 and has six rows, hence 10. Ears widen both sides equally, so hw /
  // 2 remains the skull's middle, and 4.5 is half the nine-layer skull even when a beard or beak
  // deepens the model.
  rig.push_back({"head", folder + "/head", {0, 10, 0}, false, true, {hw / 2, 0, 4.5f}});
  rig.push_back({"hand_r", folder + "/hand", {-handX, 6.5f, 0}});
  // Both hands share one model, as do both feet; the left one sets the mirror flag.
  rig.push_back({"hand_l", folder + "/hand", {handX, 6.5f, 0}, true});
  rig.push_back({"foot_r", folder + "/foot", {-2.5f, 1, 0}, false, true, {2, 1, 2.5f}});
  rig.push_back({"foot_l", folder + "/foot", {2.5f, 1, 0}, true, true, {2, 1, 2.5f}});
  return rig;
}

HumanoidSizes SaveHumanoid(Output& out, const std::string& folder, const Palette16& colours, const HeadStyle& head,
                           Garb garb, bool gloved, bool bare, int32_t bodyWidth) {
  // Kept in a local because its dimensions are read again for the returned sizes.
  const VoxelModel h = HumanoidHead(colours, head);
  out.Save(folder + "/head", h);
  out.Save(folder + "/body", HumanoidBody(colours, garb, bodyWidth));
  out.Save(folder + "/hand", HumanoidHand(colours, gloved));
  out.Save(folder + "/foot", HumanoidFoot(colours, bare));
  return HumanoidSizes{bodyWidth, h.d0, h.d2};
}

}  // namespace authoring
